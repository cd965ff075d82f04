#!/bin/sh
# Renders every sample into data/Samples (about a minute each; not part of the build).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../data/Samples}
while read -r name fmt; do
  case $name in ''|'#'*) continue ;; esac
  rm -f "$out/$name.ms2" "$out/$name.msk"
  if [ "$fmt" = msk ]; then "$here/render.sh" "$name" "$out" --msk; else "$here/render.sh" "$name" "$out"; fi
done < "$here/samples.txt"
