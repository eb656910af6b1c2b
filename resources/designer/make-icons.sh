#!/usr/bin/env bash
# Draws the designer's tool-bar icons (24 x 24) and program icon (48 x 48) with ImageMagick.
# The PNGs are committed; run this again only after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")"
C=/usr/bin/convert
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf
[ -f "$FONT" ] || FONT=DejaVu-Sans-Bold
BLUE='#1F5FA8'; DARK='#24313F'; GREEN='#2E8B57'; ORANGE='#D9822B'; RED='#C0392B'
icon() { local name=$1; shift; $C -size 24x24 xc:none "$@" "$name.png"; }
# Plot icons sit on a sheet of paper, so that they read on the dark look as well as on the light ones.
paper=(-stroke '#8A96A4' -strokewidth 1 -fill '#FBFCFE' -draw "roundrectangle 0.5,0.5 23.5,23.5 3,3")
axes=("${paper[@]}" -stroke '#7A8694' -strokewidth 1 -fill none -draw "line 3,3 3,21" -draw "line 3,21 22,21")
mag=("${paper[@]}" -stroke "$DARK" -strokewidth 2 -fill '#FFFFFFB0' -draw "circle 9,9 9,3" -strokewidth 3 -draw "line 13,13 21,21")

icon open -stroke '#8A6A1A' -strokewidth 1 -fill '#E8B84A' -draw "polygon 2,5 9,5 11,7 20,7 20,19 2,19" \
  -fill '#F7D46E' -draw "polygon 2,19 5,11 23,11 20,19"
icon save -stroke '#1B3F6E' -strokewidth 1 -fill '#3C6FB0' -draw "roundrectangle 2,2 21,21 2,2" \
  -fill white -draw "rectangle 6,2 17,8" -fill '#1B3F6E' -draw "rectangle 13,3 15,7" \
  -fill '#DDE6F2' -draw "rectangle 5,12 18,21"
icon about -stroke none -fill '#2E7BCF' -draw "circle 12,12 12,2" -fill white \
  -draw "rectangle 10.5,10 13.5,18" -draw "circle 12,6.5 12,8.3"
icon export "${paper[@]}" -stroke "$BLUE" -strokewidth 1 -draw "line 5,6 13,6" -draw "line 5,10 11,10" \
  -draw "line 5,14 9,14" -draw "line 5,18 11,18" -stroke none -fill "$GREEN" -draw "polygon 23,13 16,7 16,10 10,10 10,16 16,16 16,19"
badge() { icon "$1" -stroke none -fill "$2" -draw "roundrectangle 1,4 22,19 3,3" -fill white -font "$FONT" \
  -pointsize "$3" -gravity center -annotate +0+0 "$4"; }
badge design-fir "$BLUE" 10 FIR
badge design-iir "$GREEN" 10 IIR
icon design-analog -stroke none -fill "$ORANGE" -draw "roundrectangle 1,4 22,19 3,3" -stroke white -strokewidth 2 \
  -fill none -draw "bezier 3,15 7,4 11,4 12,11 13,18 17,18 21,8"
icon view-magnitude "${axes[@]}" -stroke "$BLUE" -strokewidth 2 -draw "polyline 4,6 11,6 14,9 16,15 19,19 22,20"
icon view-magnitude-db "${axes[@]}" -stroke "$BLUE" -strokewidth 2 -draw "polyline 4,5 10,5 13,8 15,18" \
  -strokewidth 1 -draw "polyline 15,18 17,13 18,18 20,15 21,19" -stroke none -fill "$RED" -font "$FONT" \
  -pointsize 8 -annotate +13+9 dB
icon view-phase "${axes[@]}" -stroke "$GREEN" -strokewidth 2 -draw "polyline 4,5 10,17" -draw "polyline 10,5 16,17" \
  -draw "polyline 16,5 21,15"
icon view-impulse "${axes[@]}" -stroke "$BLUE" -strokewidth 2 -draw "line 6,21 6,18" -draw "line 9,21 9,14" \
  -draw "line 12,21 12,5" -draw "line 15,21 15,14" -draw "line 18,21 18,18" -stroke none -fill "$BLUE" \
  -draw "circle 12,5 12,7" -draw "circle 9,14 9,15.6" -draw "circle 15,14 15,15.6"
icon view-step "${axes[@]}" -stroke "$BLUE" -strokewidth 2 -draw "polyline 4,19 7,19 9,5 11,9 13,6 16,8 22,7"
icon view-group-delay "${axes[@]}" -stroke "$ORANGE" -strokewidth 2 -draw "line 4,11 22,11" -stroke "$DARK" \
  -strokewidth 1 -draw "line 12,5 12,17" -draw "polyline 10,7 12,5 14,7" -draw "polyline 10,15 12,17 14,15"
icon view-pole-zero "${paper[@]}" -stroke '#7A8694' -strokewidth 1 -fill none -draw "line 1,12 23,12" -draw "line 12,1 12,23" \
  -stroke "$BLUE" -draw "circle 12,12 12,3" -stroke "$RED" -strokewidth 2 -draw "line 14,6 18,10" \
  -draw "line 18,6 14,10" -draw "line 14,14 18,18" -draw "line 18,14 14,18" -stroke "$GREEN" -strokewidth 1.5 \
  -draw "circle 6,12 6,14.5"
win() { echo "-fill white -stroke $DARK -strokewidth 1 -draw \"rectangle $1\" -fill $BLUE -draw \"rectangle ${2}\""; }
icon cascade -stroke "$DARK" -strokewidth 1 -fill white -draw "rectangle 2,2 14,12" -fill "$BLUE" -draw "rectangle 2,2 14,4" \
  -fill white -draw "rectangle 6,6 18,16" -fill "$BLUE" -draw "rectangle 6,6 18,8" \
  -fill white -draw "rectangle 10,10 22,21" -fill "$BLUE" -draw "rectangle 10,10 22,12"
icon tile-rows -stroke "$DARK" -strokewidth 1 -fill white -draw "rectangle 2,2 21,11" -draw "rectangle 2,12 21,21" \
  -fill "$BLUE" -draw "rectangle 2,2 21,4" -draw "rectangle 2,12 21,14"
icon tile-columns -stroke "$DARK" -strokewidth 1 -fill white -draw "rectangle 2,2 11,21" -draw "rectangle 12,2 21,21" \
  -fill "$BLUE" -draw "rectangle 2,2 11,4" -draw "rectangle 12,2 21,4"
icon parameters -stroke "$DARK" -strokewidth 1 -fill '#FFF8DC' -draw "rectangle 3,2 20,21" -stroke "$BLUE" \
  -draw "line 6,6 17,6" -draw "line 6,10 15,10" -draw "line 6,14 17,14" -draw "line 6,18 13,18"
icon zoom-area "${mag[@]}" -stroke "$RED" -strokewidth 1 -fill none -draw "rectangle 6,6 12,12"
icon zoom-x-in "${mag[@]}" -stroke "$BLUE" -strokewidth 1.5 -draw "line 5,9 13,9" -draw "polyline 7,7 5,9 7,11" \
  -draw "polyline 11,7 13,9 11,11"
icon zoom-x-out "${mag[@]}" -stroke "$BLUE" -strokewidth 1.5 -draw "line 5,9 13,9" -draw "polyline 7,7 9,9 7,11" \
  -draw "polyline 11,7 9,9 11,11"
icon zoom-y-in "${mag[@]}" -stroke "$GREEN" -strokewidth 1.5 -draw "line 9,5 9,13" -draw "polyline 7,7 9,5 11,7" \
  -draw "polyline 7,11 9,13 11,11"
icon zoom-y-out "${mag[@]}" -stroke "$GREEN" -strokewidth 1.5 -draw "line 9,5 9,13" -draw "polyline 7,7 9,9 11,7" \
  -draw "polyline 7,11 9,9 11,11"
arrow() { icon "$1" -stroke none -fill "$BLUE" -draw "polygon $2"; }
arrow move-left "3,12 11,4 11,9 21,9 21,15 11,15 11,20"
arrow move-right "21,12 13,4 13,9 3,9 3,15 13,15 13,20"
arrow move-up "12,3 4,11 9,11 9,21 15,21 15,11 20,11"
arrow move-down "12,21 4,13 9,13 9,3 15,3 15,13 20,13"
icon tracking "${paper[@]}" -stroke "$DARK" -strokewidth 1 -fill none -draw "circle 12,12 12,5" -draw "line 12,1 12,9" \
  -draw "line 12,15 12,23" -draw "line 1,12 9,12" -draw "line 15,12 23,12" -stroke none -fill "$RED" \
  -draw "circle 12,12 12,13.6"
icon selection "${paper[@]}" -stroke none -fill '#2E8B5766' -draw "rectangle 7,3 17,21" -stroke "$DARK" -strokewidth 1.5 \
  -draw "line 7,3 7,21" -draw "line 17,3 17,21" -stroke none -fill "$DARK" -draw "polygon 4,3 10,3 7,6" \
  -draw "polygon 14,3 20,3 17,6"
$C -size 48x48 xc:none -stroke none -fill '#1F5FA8' -draw "roundrectangle 1,1 46,46 9,9" \
  -fill '#3D86D6' -draw "roundrectangle 3,3 44,24 8,8" -stroke '#FFFFFF80' -strokewidth 1 -fill none \
  -draw "line 8,10 8,40" -draw "line 8,40 42,40" -stroke white -strokewidth 3 \
  -draw "polyline 9,14 22,14 27,18 31,30 36,38 41,39" -stroke '#FFD34E' -strokewidth 2 \
  -draw "polyline 9,38 14,38 14,22 18,28 22,24 26,26 41,25" sorvane.png
