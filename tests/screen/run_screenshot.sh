#!/bin/sh
# Starts the program with its automatic screenshot variables and checks that it writes the PNGs
# and exits 0 by itself. Usage: run_screenshot.sh <program> <mode: single|first|burst|shell>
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

# Settings with the ground off. The lit ground plane fills half the view, and software rendering
# draws it slowly: the splash card (4.5 s of frame time) would end before the single shot's frame
# 30, and the shell's shots would come after its time limit. The ground has screen tests of its own.
settings_without_ground() {
    mkdir -p "$work/appdata/VelmorAndix"
    cat > "$work/appdata/VelmorAndix/settings.json" <<'JSON'
{"render_mode": "Solid", "model_color": [0.22, 0.75, 0.4], "bg_color": [0.086, 0.086, 0.094],
 "toolpath_color": [0.91, 0.64, 0.24], "toolpath_width": 0.3, "selected_sensor": 0, "selected_stylus": 0,
 "sensor_name": "TC50", "stylus_name": "", "stylus_length": 50, "stylus_diameter": 5, "ball_radius": 1.5,
 "show_ground": false}
JSON
}

case "$mode" in
single)
    settings_without_ground
    VX_SCREENSHOT="$work/out/shot.png" APPDATA="$work/appdata" timeout 120 "$program"
    test -f "$work/out/shot.png" || { echo "no screenshot written"; exit 1; }
    size=$(png_size "$work/out/shot.png")
    [ "$size" = "1280x800" ] || { echo "unexpected size $size"; exit 1; }
    # The splash card covers the starting window: its dark card, its frame and a blue stripe.
    python3 "$here/png_probe.py" "$work/out/shot.png" 330,590=14,20,25 319,400=40,52,60~20 \
        800,560=38,132,244 100,100=100,100,100~60
    ;;
first)
    # The very first frame the window shows already holds the splash card, not a black window
    # waiting for fonts, shaders or the model libraries.
    VX_SCREENSHOT_BURST="$work/first" VX_SCREENSHOT_BURST_COUNT=1 VX_SCREENSHOT_BURST_START=1 \
        APPDATA="$work/appdata" timeout 120 "$program"
    test -f "$work/first/burst_0001.png" || { echo "no screenshot of the first frame"; exit 1; }
    python3 "$here/png_probe.py" "$work/first/burst_0001.png" 330,590=14,20,25 319,400=40,52,60~20 \
        800,560=38,132,244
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
    settings_without_ground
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
