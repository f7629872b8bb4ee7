# Sourced by the programs' make-pictures.sh: the shape list they draw from.
# A drawing is a list of shapes kept twice, as ImageMagick draw primitives
# ($mvg, rendered 8 times larger without antialiasing and averaged down) and
# as SVG elements ($svg, for the scalable icon).

supersample=8
png_options=(-strip -define 'png:exclude-chunks=date,time')

mvg=
svg=
reset_shapes() {
    mvg=
    svg=
}
# path FILL STROKE WIDTH DATA (FILL or STROKE may be "none")
path() {
    mvg+=" push graphic-context fill $1 stroke $2 stroke-width $3 path '$4' pop graphic-context"
    svg+="  <path fill=\"$1\" stroke=\"$2\" stroke-width=\"$3\" d=\"$4\"/>"$'\n'
}
# rect X0 Y0 X1 Y1 FILL
rect() {
    path "$5" none 0 "M$1,$2 H$3 V$4 H$1 Z"
}
