#!/usr/bin/env bash
# Regenerates every picture of codecalc beside this script: the publisher's
# logo, the two upper banners and the two frames of the lower banner, each at
# 1x and at 2x (NAME@2x.bmp), and the program icon in seven sizes plus its SVG. The publisher, Ediciones Voltamar,
# is invented. Needs ImageMagick 6 (convert) and the Liberation fonts
# (fonts-liberation2). Output is byte-for-byte repeatable, so a re-run shows up
# in git only when a drawing changed.
#
# Shapes are written once in SVG coordinates (pixel i covers [i, i+1]) and
# rendered by drawing them 8 times larger without antialiasing and averaging
# down, which gives exact coverage; ImageMagick's own antialiasing bleeds about
# a quarter pixel past every edge and would blur the small icons. Text is set
# by FreeType at its final size.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source ../../scripts/picture-shapes.sh
# 24-bit bitmaps: no alpha, no palette even when few colours are used.
bmp24=(-alpha off -strip -type TrueColor)
bold=Liberation-Sans-Bold
regular=Liberation-Sans
# ellipse CX CY RX RY FILL STROKE WIDTH
ellipse() {
    local left right
    left=$(awk -v c="$1" -v r="$3" 'BEGIN { print c - r }')
    right=$(awk -v c="$1" -v r="$3" 'BEGIN { print c + r }')
    path "$5" "$6" "$7" "M$left,$2 A$3,$4 0 1 1 $right,$2 A$3,$4 0 1 1 $left,$2 Z"
}
# glyphs X Y COLOUR ROW...: a bitmap drawing, one rectangle per "X", one unit
# per character; each ROW is a string of "X" and ".".
glyphs() {
    local x0=$1 y=$2 colour=$3 row i
    shift 3
    for row in "$@"; do
        for ((i = 0; i < ${#row}; i++)); do
            [ "${row:i:1}" = X ] && rect $((x0 + i)) "$y" $((x0 + i + 1)) $((y + 1)) "$colour"
        done
        y=$((y + 1))
    done
}

# render WIDTH HEIGHT SCALE OUTPUT: draws the current shapes, designed on a
# WIDTH x HEIGHT grid, at SCALE (a whole number) pixels per unit onto a
# transparent picture.
render() {
    local width=$(($1 * $3)) height=$(($2 * $3)) scale=$(($3 * supersample)) output=$4
    # Pixel centres sit on whole coordinates in ImageMagick, at +0.5 in SVG.
    convert -size "$((width * supersample))x$((height * supersample))" xc:none +antialias \
        -draw "affine $scale,0,0,$scale,-0.5,-0.5 stroke-linecap round stroke-linejoin round $mvg" \
        -scale "${width}x${height}" "${png_options[@]}" "PNG32:$output"
}

# --- program icon: a ceramic disc capacitor marked "104" --------------------
body=#e8922e
body_edge=#8f4c10
body_light=#f7c27a
marking=#3a1c04
lead=#9da3a9
lead_edge=#6b7177

# 16 px: one pixel per unit, digits from a 3 x 5 font
reset_shapes
rect 5 11 6 16 "$lead"
rect 10 11 11 16 "$lead"
ellipse 8 6.5 7.5 6 "$body" "$body_edge" 1
glyphs 3 4 "$marking" \
    ".X.XXX.X.X" \
    "XX.X.X.X.X" \
    ".X.X.X.XXX" \
    ".X.X.X...X" \
    ".X.XXX...X"
render 16 16 1 icons/codecalc-16.png

# 24 and 48 px: a 24-unit grid, digits from a 4 x 7 font
reset_shapes
rect 7 17 9 24 "$lead"
rect 8 17 9 24 "$lead_edge"
rect 15 17 17 24 "$lead"
rect 16 17 17 24 "$lead_edge"
ellipse 12 10.5 11 9.5 "$body" "$body_edge" 1
path none "$body_light" 1.5 "M4.5,8 A8,6 0 0 1 11,3.5"
glyphs 5 7 "$marking" \
    "..X...XX.....X" \
    ".XX..X..X...XX" \
    "..X..X..X..X.X" \
    "..X..X..X.X..X" \
    "..X..X..X.XXXX" \
    "..X..X..X....X" \
    ".XXX..XX.....X"
render 24 24 1 icons/codecalc-24.png
render 24 24 2 icons/codecalc-48.png

# 32 px and up, and the SVG: a 32-unit grid, digits as strokes
reset_shapes
rect 10 22 12 32 "$lead"
rect 11 22 12 32 "$lead_edge"
rect 20 22 22 32 "$lead"
rect 21 22 22 32 "$lead_edge"
ellipse 16 13 14.5 12 "$body" "$body_edge" 1
path none "$body_light" 2 "M5,10.5 A11,8 0 0 1 14,4"
path none "$marking" 2 "M6.5,11 L8.5,9 V17"
ellipse 14.5 13 2 4 none "$marking" 2
path none "$marking" 2 "M24,17 V9 L20,14.5 H25.5"
for size in 32 64 128 256; do
    render 32 32 $((size / 32)) "icons/codecalc-$size.png"
done
{
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
    printf ' <g stroke-linecap="round" stroke-linejoin="round">\n'
    printf '%s' "$svg"
    printf ' </g>\n</svg>\n'
} >icons/codecalc.svg
# The Windows program icon: the same pictures in one multi-size file.
convert icons/codecalc-{16,24,32,48,64,128,256}.png icons/codecalc.ico

# The window's pictures are designed on their 1x pixel grid; these helpers
# turn its numbers into those of scale $s, and give back the 1x numbers
# unchanged at s=1.
# at N: N at scale s (for sizes, point sizes, kerning and stroke widths)
at() {
    awk -v n="$1" -v s="$s" 'BEGIN { print n * s }'
}
# to X Y: a text position "+X+Y"; the baseline stays on the pixel row's edge
to() {
    printf '+%s+%s' "$(at "$1")" "$(at "$2")"
}
# box X0 Y0 X1 Y1: ImageMagick's rectangle of whole pixels X0..X1, Y0..Y1
box() {
    printf 'rectangle %d,%d %d,%d' $(($1 * s)) $(($2 * s)) $((($3 + 1) * s - 1)) $((($4 + 1) * s - 1))
}
# rounded X0 Y0 X1 Y1 R: the same with corners of radius R
rounded() {
    printf 'roundrectangle %d,%d %d,%d %d,%d' $(($1 * s)) $(($2 * s)) $((($3 + 1) * s - 1)) \
        $((($4 + 1) * s - 1)) $(($5 * s)) $(($5 * s))
}
# centre C: pixel centre C at scale s, for outlines drawn along it
centre() {
    awk -v c="$1" -v s="$s" 'BEGIN { print (c + 0.5) * s - 0.5 }'
}
# suffix: the file name's scale suffix
suffix() {
    [ "$s" = 1 ] || printf '@%sx' "$s"
}

# --- publisher's logo, 193 x 65 ---------------------------------------------
# The window leaves out every pixel of the bottom-left pixel's colour, so the
# background is one key colour that the drawing itself never uses. Edges are
# blended with a light window grey where they are mostly covered and turned to
# the key where they are mostly not, so no pink fringe shows on the window.
key='#ff00ff'
window_grey='#f0f0f0'
navy=#1b3a5c
orange=#f29422
logo() {
    reset_shapes
    # a plate with a round right end, and a round emblem over its left end
    path "$navy" none 0 "M32,10 H170 A22,22 0 0 1 170,54 H32 Z"
    ellipse 32.5 32.5 31.5 31.5 "$orange" "$navy" 2
    ellipse 32.5 32.5 24 24 none '#ffffff' 1.5
    # the emblem: a capacitor's two plates and leads
    rect 12 30 27 35 "$navy"
    rect 38 30 53 35 "$navy"
    rect 26 17 31 48 '#ffffff'
    rect 34 17 39 48 '#ffffff'
    render 193 65 "$s" "$work/logo-shapes.png"
    convert "$work/logo-shapes.png" \
        -font "$bold" -fill "$orange" -pointsize "$(at 10)" -kerning "$(at 2.6)" \
        -annotate "$(to 72 27)" 'EDICIONES' \
        -font "$bold" -fill '#ffffff' -pointsize "$(at 20)" -kerning "$(at 0.5)" \
        -annotate "$(to 71 46)" 'VOLTAMAR' \
        "$work/logo-drawn.png"
    convert "$work/logo-drawn.png" -background "$window_grey" -alpha remove -alpha off \
        \( "$work/logo-drawn.png" -alpha extract -threshold 40% \) \
        -compose CopyOpacity -composite \
        -background "$key" -compose Over -alpha remove "${bmp24[@]}" BMP3:"logo$(suffix).bmp"
}

# --- banner A, 469 x 65: the capacitor handbook -------------------------------
banner_a() {
    convert -size "$(at 469)x$(at 65)" -define gradient:direction=East gradient:'#0f2d52-#1f5c96' \
        -fill '#ffffff' -stroke none -draw "$(box 0 63 468 64)" \
        -fill '#e88a1a' -draw "$(box 0 0 468 2)" \
        "$work/banner-a.png"
    # the book: cover, spine, pages and a capacitor on the cover
    reset_shapes
    rect 14 8 52 58 '#d9d4c7'
    rect 12 6 50 56 '#e8922e'
    rect 12 6 17 56 '#b0651a'
    rect 21 12 46 16 '#ffffff'
    rect 21 19 41 21 '#ffffff'
    rect 27 30 30 46 '#1b3a5c'
    rect 33 30 36 46 '#1b3a5c'
    rect 21 37 27 39 '#1b3a5c'
    rect 36 37 44 39 '#1b3a5c'
    render 469 65 "$s" "$work/book.png"
    convert "$work/banner-a.png" "$work/book.png" -composite \
        -font "$bold" -pointsize "$(at 20)" -fill '#ffffff' \
        -annotate "$(to 66 26)" 'Manual práctico de capacitores' \
        -font "$regular" -pointsize "$(at 12)" -fill '#cfe0f2' \
        -annotate "$(to 67 43)" 'Códigos, tipos, medición y reemplazo, con 120 ejemplos resueltos' \
        -font "$bold" -pointsize "$(at 11)" -fill '#f7c27a' \
        -annotate "$(to 67 57)" 'Ediciones Voltamar  •  www.example.com' \
        -fill '#ffd23f' -draw "$(rounded 392 10 459 30 5)" \
        -font "$bold" -pointsize "$(at 12)" -fill '#1b3a5c' -annotate "$(to 400 25)" '¡NUEVO!' \
        "${bmp24[@]}" BMP3:"banner-a$(suffix).bmp"
}

# --- banner B, 471 x 65: the power-supply repair course ----------------------
banner_b() {
    convert -size "$(at 471)x$(at 65)" -define gradient:direction=East gradient:'#123d2e-#1f7a55' \
        -fill '#ffffff' -stroke none -draw "$(box 0 63 470 64)" \
        -fill '#ffd23f' -draw "$(box 0 0 470 2)" \
        "$work/banner-b.png"
    # the CD: a silver disc with coloured reflections and a hole
    reset_shapes
    ellipse 33 33 26 26 '#c9ced4' '#7d848c' 1
    path none '#8fd3ff' 3 "M14,24 A21,21 0 0 1 26,13"
    path none '#f5a6d0' 3 "M52,42 A21,21 0 0 1 40,53"
    ellipse 33 33 9 9 '#e9ecef' '#7d848c' 1
    ellipse 33 33 3.5 3.5 '#1a5a42' '#7d848c' 1
    render 471 65 "$s" "$work/cd.png"
    convert "$work/banner-b.png" "$work/cd.png" -composite \
        -font "$bold" -pointsize "$(at 20)" -fill '#ffffff' \
        -annotate "$(to 70 26)" 'Curso de reparación de fuentes' \
        -font "$regular" -pointsize "$(at 12)" -fill '#d3efe2' \
        -annotate "$(to 71 43)" 'Lineales y conmutadas, paso a paso. Curso interactivo en CD-ROM' \
        -font "$bold" -pointsize "$(at 11)" -fill '#ffd23f' \
        -annotate "$(to 71 57)" 'Pídalo en www.example.com  •  info@example.com' \
        -fill '#e8922e' -draw "$(rounded 390 10 461 30 5)" \
        -font "$bold" -pointsize "$(at 12)" -fill '#ffffff' -annotate "$(to 397 25)" '¡OFERTA!' \
        "${bmp24[@]}" BMP3:"banner-b$(suffix).bmp"
}

# --- lower banner, 468 x 60, 16 colours, two frames of a marquee --------------
# One strip is drawn and both frames are cut from it; frame 2 shows the
# slogan moved 40 pixels further left, with the "NOVEDADES" tag standing
# still. The slogan is set small enough to read whole in both frames: the
# strip beside the tag is 368 pixels wide, the slogan about 310, and it stays
# some 7 pixels clear of the border in frame 1 and of the tag in frame 2.
shift_px=40
slogan='Libros y software para técnicos electrónicos'
# frame OFFSET OUTPUT: the tag at the left, the strip from OFFSET beside it
frame() {
    convert -size "$(at 468)x$(at 60)" xc:'#0d1f3c' \
        \( "$work/marquee.png" -crop "$(at 368)x$(at 60)+$(at "$1")+0" +repage \) \
        -geometry "$(to 100 0)" -composite \
        -fill '#c62828' -stroke none -draw "$(box 0 0 99 59)" \
        -fill '#ffffff' -draw "$(box 99 0 100 59)" \
        -font "$bold" -pointsize "$(at 13)" -fill '#ffffff' -annotate "$(to 10 28)" 'NOVEDADES' \
        -font "$bold" -pointsize "$(at 9)" -fill '#ffd7d7' -annotate "$(to 10 43)" 'Ed. Voltamar' \
        -fill none -stroke '#ffd23f' -strokewidth "$(at 2)" \
        -draw "rectangle $(centre 1),$(centre 1) $(centre 466),$(centre 58)" \
        "$2"
}
# Both frames are mapped onto one fixed palette of 16 colours: the strip's
# colours and the blends between them that the text's smooth edges need.
convert -size 7x1 gradient:'#0d1f3c-#ffd23f' -size 6x1 gradient:'#c62828-#ffffff' \
    -size 3x1 gradient:'#c62828-#ffd23f' -size 4x1 gradient:'#0d1f3c-#ffffff' \
    +append -unique-colors "$work/palette.png"
lower_banner() {
    # At 2x, 30 points set the slogan 14 pixels wider than twice its 1x width
    # (the hinting of 15 points is tighter), into the border; 29.5 do not.
    local size=15
    [ "$s" = 1 ] || size=29.5
    convert -size "$(at $((368 + shift_px)))x$(at 60)" xc:'#0d1f3c' \
        -font "$bold" -pointsize "$size" -fill '#ffd23f' -annotate "$(to 48 36)" "$slogan" \
        "$work/marquee.png"
    frame 0 "$work/lower-1.png"
    frame "$shift_px" "$work/lower-2.png"
    local n
    for n in 1 2; do
        convert "$work/lower-$n.png" -alpha off +dither -remap "$work/palette.png" -strip \
            -type Palette BMP3:"banner-lower-$n$(suffix).bmp"
    done
}

for s in 1 2; do
    logo
    banner_a
    banner_b
    lower_banner
done
