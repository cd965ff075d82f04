#!/bin/bash
# Starts Pintavo in the staged program folder of a build (make run). When nothing
# listens on the service address of the shipped settings (127.0.0.1:21000), the
# development server is started first in the background: its state lives in
# <build>/devserver/, a sent order's picture is ready 20 s after the order, and the
# server ends by itself a minute after its last client left, so it outlives the
# restart through Refreno and ends after the last Pintavo.
#
#   scripts/run.sh BUILD        OFFLINE=1: no server; UPDATES=1: the server offers updates
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
host=127.0.0.1
port=21000

listening() {
    # A connection that is opened and closed at once; the server takes it for a client
    # that left before its handshake.
    (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null
}

if [ -z "${OFFLINE:-}" ] && ! listening; then
    state="$build/devserver"
    mkdir -p "$state"
    # The sets an UPDATES=1 run offers stay in a folder of their own, so a plain run after it
    # offers nothing.
    updates="$state/updates"
    [ -n "${UPDATES:-}" ] && updates="$state/offered-updates"
    args=(--host "$host" --port "$port" --samples "$root/data/Samples" --updates "$updates"
          --state "$state/state" --delay 20000 --until-idle --idle-exit 60000)
    if [ -n "${UPDATES:-}" ]; then
        args+=(--offer-updates --program-dir "$build/run" --devkey "$build/devkey" --data "$build/run")
    fi
    nohup "$build/bin/pintavo-devserver" "${args[@]}" >"$state/server.log" 2>&1 </dev/null &
    server=$!
    # Until it listens (it may also have ended at once: a bad option, or the port taken).
    for _ in $(seq 100); do
        listening && break
        kill -0 "$server" 2>/dev/null || { echo "the development server did not start: $state/server.log" >&2; break; }
        sleep 0.1
    done
    echo "development server on $host:$port, log in $state/server.log"
fi

cd "$build/run"
exec ./Pintavo
