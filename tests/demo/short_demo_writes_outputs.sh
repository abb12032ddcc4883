#!/bin/sh
# Runs the short demo into a fresh folder; passes when it exits 0 and every file it should have
# written is there and not empty, so a demo that reports success without outputs still fails.
#   short_demo_writes_outputs.sh DEMO SCRATCH_FOLDER
set -u
demo=$1 out=$2
rm -rf "$out"
"$demo" --short --no-setup --out "$out" || { echo "demo exited $?"; exit 1; }
missing=0
for plugin in Redavuva Rerevuri2; do
  for file in demo.audio.m4a demo.video.mp4 demo.mp4 "$plugin.log" demo.video.contact.png \
              demo.contact.png; do
    if [ ! -s "$out/$plugin/$file" ]; then
      echo "missing or empty: $out/$plugin/$file"
      missing=1
    fi
  done
done
exit $missing
