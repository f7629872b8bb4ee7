#!/usr/bin/env bash
# Regenerates every picture of unitcalc beside this script: the program icon in
# seven sizes plus its SVG, and the pointing-hand cursor of the site link at 1x
# and 2x (pointing-hand@2x.png, for screens above 100 %).
# Needs ImageMagick 6 (convert). Output is byte-for-byte repeatable, so a re-run
# shows up in git only when a drawing changed.
#
# Shapes are written once in SVG coordinates (pixel i covers [i, i+1]) and
# rendered by drawing them 8 times larger without antialiasing and averaging
# down, which gives exact coverage; ImageMagick's own antialiasing bleeds about
# a quarter pixel past every edge and would blur the small icons. The small
# sizes have their own drawings on their own pixel grid, so that they stay
# crisp instead of being shrunk from the large one.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons

source ../../scripts/picture-shapes.sh

# render GRID SIZE OUTPUT: draws the current shapes, designed on a GRID x GRID
# canvas, as a SIZE x SIZE PNG with alpha.
render() {
    local grid=$1 size=$2 output=$3
    local big=$((size * supersample))
    local scale
    scale=$(awk -v b="$big" -v g="$grid" 'BEGIN { printf "%.6f", b / g }')
    # Pixel centres sit on whole coordinates in ImageMagick, at +0.5 in SVG.
    convert -size "${big}x${big}" xc:none +antialias \
        -draw "affine $scale,0,0,$scale,-0.5,-0.5 stroke-linecap round stroke-linejoin round $mvg" \
        -scale "${size}x${size}" "${png_options[@]}" "PNG32:$output"
}

tile=#1d5ea8
tile_edge=#123f73
tile_light=#3b7cc4
symbol=#ffffff
arrow=#ffd23f

# --- 16 px: one pixel per unit ---------------------------------------------
reset_shapes
path "$tile" none 0 "M2,0 H14 A2,2 0 0 1 16,2 V14 A2,2 0 0 1 14,16 H2 A2,2 0 0 1 0,14 V2 A2,2 0 0 1 2,0 Z"
# capacitor: two plates with their leads
rect 6 1 7 8 "$symbol"
rect 9 1 10 8 "$symbol"
rect 2 4 6 5 "$symbol"
rect 10 4 14 5 "$symbol"
# right arrow, then left arrow, each with a chevron head
rect 2 10 13 11 "$arrow"
rect 10 8 11 9 "$arrow"
rect 11 9 12 10 "$arrow"
rect 11 11 12 12 "$arrow"
rect 10 12 11 13 "$arrow"
rect 3 13 14 14 "$arrow"
rect 5 11 6 12 "$arrow"
rect 4 12 5 13 "$arrow"
rect 4 14 5 15 "$arrow"
rect 5 15 6 16 "$arrow"
render 16 16 icons/unitcalc-16.png

# --- 24 and 48 px: a 24-unit grid ------------------------------------------
reset_shapes
path "$tile" "$tile_edge" 1 "M4,0.5 H20 A3.5,3.5 0 0 1 23.5,4 V20 A3.5,3.5 0 0 1 20,23.5 H4 A3.5,3.5 0 0 1 0.5,20 V4 A3.5,3.5 0 0 1 4,0.5 Z"
rect 2 1 22 2 "$tile_light"
rect 9 3 11 13 "$symbol"
rect 13 3 15 13 "$symbol"
rect 3 7 9 9 "$symbol"
rect 15 7 21 9 "$symbol"
path "$arrow" none 0 "M3,15 H16 V13 L20,16 L16,19 V17 H3 Z"
path "$arrow" none 0 "M21,19 H8 V17 L4,20 L8,23 V21 H21 Z"
render 24 24 icons/unitcalc-24.png
render 24 48 icons/unitcalc-48.png

# --- 32 px and up, and the SVG: a 32-unit grid -----------------------------
reset_shapes
path "$tile" "$tile_edge" 1 "M5.5,0.5 H26.5 A5,5 0 0 1 31.5,5.5 V26.5 A5,5 0 0 1 26.5,31.5 H5.5 A5,5 0 0 1 0.5,26.5 V5.5 A5,5 0 0 1 5.5,0.5 Z"
path "$tile_light" none 0 "M5.5,1 H26.5 A4.5,4.5 0 0 1 31,5.5 V6 H1 V5.5 A4.5,4.5 0 0 1 5.5,1 Z"
rect 12 4 14 18 "$symbol"
rect 18 4 20 18 "$symbol"
rect 4 10 12 12 "$symbol"
rect 20 10 28 12 "$symbol"
path "$arrow" none 0 "M4,20 H21 V17 L27,21 L21,25 V22 H4 Z"
path "$arrow" none 0 "M28,25 H11 V22 L5,26 L11,30 V27 H28 Z"
for size in 32 64 128 256; do
    render 32 "$size" "icons/unitcalc-$size.png"
done
{
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
    printf ' <g stroke-linecap="round" stroke-linejoin="round">\n'
    printf '%s' "$svg"
    printf ' </g>\n</svg>\n'
} >icons/unitcalc.svg
# The Windows program icon: the same pictures in one multi-size file.
convert icons/unitcalc-{16,24,32,48,64,128,256}.png icons/unitcalc.ico

# --- pointing-hand cursor: 32 x 32, hot spot (12, 1) at the fingertip -------
# Drawn pixel by pixel: a cursor must be sharp at its one size.
convert xpm:- "${png_options[@]}" PNG32:pointing-hand.png <<'EOF'
/* XPM */
static char *pointing_hand[] = {
"32 32 3 1",
". c None",
"X c #000000",
"o c #FFFFFF",
"................................",
"...........XXX..................",
"..........XoooX.................",
"..........XoooX.................",
"..........XoooX.................",
"..........XoooX.................",
"..........XoooX.................",
"..........XoooX.................",
"..........XoooXXX...............",
"..........XoooXooXXX............",
"..........XoooXooXooXX..........",
"..........XoooXooXooXoX.........",
".....XXX..XoooXooXooXooX........",
"....XoooX.XoooooooooooooX.......",
"....XooooXXoooooooooooooX.......",
".....XooooXoooooooooooooX.......",
".....XoooooooooooooooooX........",
"......XooooooooooooooooX........",
"......XooooooooooooooooX........",
".......XooooooooooooooX.........",
".......XooooooooooooooX.........",
"........XooooooooooooX..........",
"........XooooooooooooX..........",
".........XXXXXXXXXXXX...........",
"................................",
"................................",
"................................",
"................................",
"................................",
"................................",
"................................",
"................................"
};
EOF
# At 2x the same drawing with every pixel doubled, still sharp; the hot spot
# (12, 1) becomes (24, 2).
convert pointing-hand.png -scale 200% "${png_options[@]}" PNG32:pointing-hand@2x.png
