#!/usr/bin/env bash
# The frame rate of ./bin/Vireo in the level, in a real window on Xvfb (GL
# through Mesa), one run per screen size: Space pressed once a second through
# the title for the first PRESS seconds (xdotool), then the buffer swaps
# counted from FROM to TO seconds after the start by a preloaded shim.
# Usage: bench/game/vireo_frame_rate.sh [BUILD_FOLDER] [WIDTHxHEIGHT ...]
# Environment: PRESS (30), FROM (40), TO (60).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(960x540 1280x720 1920x1080)
press=${PRESS:-30} from=${FROM:-40} to=${TO:-60}
for tool in xvfb-run xdotool cc; do
    command -v "$tool" > /dev/null || { echo "vireo_frame_rate: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/libswaptimes.so" "$here/SwapTimes.c" -ldl

# One run in the display xvfb-run opened: the program, the key presses, then the end.
cat > "$work/run.sh" << 'RUN'
#!/usr/bin/env bash
cd "$1"
VIREO_SWAP_TIMES="$2" LD_PRELOAD="$3" ./bin/Vireo > "$4" 2>&1 &
program=$!
for ((second = 1; second <= $6; ++second)); do
    sleep 1
    if ((second <= $5)); then xdotool mousemove 10 10 key space 2> /dev/null || true; fi
done
kill "$program" 2> /dev/null || true
wait "$program" 2> /dev/null || true
RUN
chmod +x "$work/run.sh"

echo "vireo_frame_rate: machine load $(cut -d' ' -f1-3 /proc/loadavg)"
for size in "${sizes[@]}"; do
    times="$work/swaps-$size.txt"
    : > "$times"
    xvfb-run -a -s "-screen 0 ${size}x24" "$work/run.sh" "$build" "$times" "$work/libswaptimes.so" \
        "$work/out-$size.txt" "$press" "$to"
    # Frames a second over the window, and each second's count for the record.
    awk -v from="$from" -v to="$to" -v size="$size" '
        NR == 1 { start = $1 }
        { t = $1 - start; per[int(t)]++; if (t >= from && t < to) { if (!n) first = $1; last = $1; n++ } }
        END {
            line = ""
            for (s = 0; s < to; ++s) line = line " " (per[s] + 0)
            printf "  %-9s swaps each second:%s\n", size, line
            if (n > 1) printf "  %-9s %.2f frames a second from %d s to %d s (%d frames)\n", size, (n - 1) / (last - first), from, to, n
            else printf "  %-9s no frames between %d s and %d s\n", size, from, to
        }' "$times"
done
