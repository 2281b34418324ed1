#!/bin/bash
# The recipe of the committed icon pictures: data/icons/kestrelon.svg drawn
# at the hicolor theme's usual sizes into data/icons/png/kestrelon-SIZE.png.
# Needs rsvg-convert (Debian package librsvg2-bin). Run it after a change to
# the SVG and commit the pictures with it.
set -euo pipefail
cd "$(dirname "$0")/.."
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" data/icons/kestrelon.svg -o "data/icons/png/kestrelon-$size.png"
done
