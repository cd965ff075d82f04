#!/bin/sh
# Renders one sample scene as photograph and mask and writes X.jpg, X.ms2 (or
# X.msk with --msk) and X.tbn into the output folder.
#   tools/scenes/render.sh wood_house data/Samples [--msk] [--preview]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
name=$1; out=$2; shift 2
fmt=ms2; w=1600; h=1200; aa="+A0.2 +AM2 +R2"
for a in "$@"; do
  case $a in
    --msk) fmt=msk ;;
    --preview) w=400; h=300; aa="+A0.3" ;;
  esac
done
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$here"
povray +I"$name.pov" +O"$tmp/photo.png" +W$w +H$h -D $aa +WT2 +FN Declare=MASK=0 -V -GA 2>"$tmp/log1" || { cat "$tmp/log1"; exit 1; }
povray +I"$name.pov" +O"$tmp/mask.png" +W$w +H$h -D -A +WT2 +FN File_Gamma=1.0 Declare=MASK=1 -V -GA 2>"$tmp/log2" || { cat "$tmp/log2"; exit 1; }
cd - >/dev/null
/usr/bin/python3 "$here/finish.py" "$tmp/photo.png" "$tmp/mask.png" "$out" "$name" "$fmt"
