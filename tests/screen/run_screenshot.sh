#!/bin/sh
# Starts the program with its automatic screenshot variables and checks that it writes the PNGs
# and exits 0 by itself. Usage: run_screenshot.sh <program> <mode: single|burst>
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)
mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

png_size() {
    # Width and height from the IHDR chunk of a PNG file.
    python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n", "not a PNG"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

case "$mode" in
single)
    VX_SCREENSHOT="$work/out/shot.png" timeout 120 "$program"
    test -f "$work/out/shot.png" || { echo "no screenshot written"; exit 1; }
    size=$(png_size "$work/out/shot.png")
    [ "$size" = "1280x800" ] || { echo "unexpected size $size"; exit 1; }
    # The splash card covers the starting window: its dark card, its frame and a blue stripe.
    python3 "$here/png_probe.py" "$work/out/shot.png" 330,590=14,20,25 319,400=40,52,60~20 \
        800,560=38,132,244 100,100=100,100,100~60
    ;;
burst)
    VX_SCREENSHOT_BURST="$work/burst" VX_SCREENSHOT_BURST_COUNT=3 VX_SCREENSHOT_BURST_INTERVAL=+1 \
        VX_SCREENSHOT_BURST_START=5 timeout 120 "$program"
    for n in 0001 0002 0003; do
        test -f "$work/burst/burst_$n.png" || { echo "burst_$n.png missing"; exit 1; }
        [ "$(png_size "$work/burst/burst_$n.png")" = "1280x800" ] || { echo "burst_$n.png has the wrong size"; exit 1; }
    done
    test ! -e "$work/burst/burst_0004.png" || { echo "more shots than asked for"; exit 1; }
    ;;
shell)
    # After the splash: the docked panels in the Nord theme. The splash lasts 4.5 s of frame time and
    # Xvfb does not always pace frames, so the last of a few spaced shots is the one checked.
    VX_UI_THEME=Nord VX_SCREENSHOT_BURST="$work/shell" VX_SCREENSHOT_BURST_COUNT=4 VX_SCREENSHOT_BURST_INTERVAL=250 \
        VX_SCREENSHOT_BURST_START=400 APPDATA="$work/appdata" timeout 220 "$program"
    test -f "$work/shell/burst_0004.png" || { echo "no screenshot of the main window"; exit 1; }
    # Top bar and side panel in Nord's panel fill, the console strip, the light viewport above the
    # ground grid's horizon line.
    python3 "$here/png_probe.py" "$work/shell/burst_0004.png" 600,8=46,52,64~4 100,400=46,52,64~4 \
        800,780=8,9,11~4 800,300=240,242,247~8
    ;;
*)
    echo "unknown mode $mode"; exit 2 ;;
esac
echo "ok: $mode"
