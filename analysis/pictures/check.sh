#!/usr/bin/env bash
# Writes the pictures of a few cases (with names and without), checks each with xmllint and renders
# it with rsvg-convert. Exit 77 (skipped) where either tool is missing.
set -u
writer=$1
folder=$2
for tool in xmllint rsvg-convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: skipped"; exit 77; }
done
rm -rf "$folder" && mkdir -p "$folder" || exit 1
"$writer" "$folder" || exit 1
status=0
for svg in "$folder"/{ekman,aromas,many}.{scale,cluster,heatmap}.svg "$folder"/{large,image}.heatmap.svg \
           "$folder"/{named,many}.consensus.svg; do
  [ -s "$svg" ] || { echo "$svg was not written"; status=1; continue; }
  xmllint --noout "$svg" || { echo "$svg: not well-formed XML"; status=1; }
  rsvg-convert "$svg" -o "${svg%.svg}.png" || { echo "$svg: the renderer failed"; status=1; }
  [ -s "${svg%.svg}.png" ] || { echo "$svg: no picture rendered"; status=1; }
done
exit $status
