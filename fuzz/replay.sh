#!/usr/bin/env bash
# Runs a fuzz target once over every file of the given folders (seeds and
# regression inputs) and fails on the first finding. Folders that do not exist
# are skipped; one that holds no input is fine.
#   replay.sh <fuzz binary> <folder>...
set -euo pipefail
target=$1
shift
files=()
for dir in "$@"; do
  [ -d "$dir" ] || continue
  while IFS= read -r -d '' f; do
    case "$(basename "$f")" in .keep | README*) continue ;; esac
    files+=("$f")
  done < <(find "$dir" -type f -print0 | sort -z)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "no inputs for $(basename "$target")"
  exit 0
fi
# One process for all inputs: each runs once, leaks are checked at the end;
# an input that runs longer than a minute counts as a hang.
exec "$target" -timeout=60 "${files[@]}"
