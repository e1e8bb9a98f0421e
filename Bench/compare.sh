#!/bin/bash
# Bench/compare.sh -- the README's benchmark figures, and Chromium B.S.U. (Debian's top-down
# shooter on OpenGL) measured in the same run on the same virtual display, with the ratios.
#
#   bash Bench/compare.sh            builds Release into build/bench, installs chromium-bsu (and
#                                    GNU time) when missing, runs everything under one Xvfb
#   RUNS=5 bash Bench/compare.sh     runs per figure (the median is shown; default 3)
#   TWO_CORES=4-5                    the two cores of the two-core rows (default 0-1)
#   PLAY_SECONDS=20                  seconds of each real game measured (default 20)
#   ONLY=play / ONLY=bench           only the real games / only the rest
#
# Trivorn: frames per second of play (bench_GameBench, 600 frames of one tick each, vertical
# sync off) on all cores and on two (taskset), the empty screen loop, the game's logic per
# frame, effects with full pools, peak RSS of the benchmark's game from level 1 to 10, time from
# exec to the first presented title frame and to the window being shown, the title screen's CPU
# load with vertical sync on (paced).
# Real play against real play, at the same window sizes, in interleaved rounds (Trivorn,
# Chromium B.S.U., Trivorn, ...), on all cores and on two: the real program in a scripted game
# (a ship picked, New Game, firing, turning and thrusting; its first level cut short so that it
# goes on to the next) and Chromium B.S.U. in a game (firing, moving), each read with the same
# counter -- Mesa's GALLIUM_HUD frames per second -- and the processor time per frame of all
# the program's threads over the same seconds; the peak RSS of each whole run.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRIVORN_BENCH_BUILD:-$root/build/bench}
runs=${RUNS:-3}
two=${TWO_CORES:-0-1}
play=${PLAY_SECONDS:-20}

if [ "${1:-}" != "--inside" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null &&
    cmake --build "$build" -j 8 > /dev/null || { echo "compare.sh: the Release build failed" >&2; exit 1; }
  # what only this script needs: Chromium B.S.U. itself and GNU time (peak RSS)
  missing=()
  command -v chromium-bsu > /dev/null || [ -x /usr/games/chromium-bsu ] || missing+=(chromium-bsu)
  [ -x /usr/bin/time ] || missing+=(time)
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" != 0 ] && sudo=sudo
    $sudo apt-get install -y "${missing[@]}" > /dev/null || { echo "compare.sh: cannot install ${missing[*]}" >&2; exit 1; }
  fi
  for tool in xvfb-run xdotool python3 taskset; do
    command -v "$tool" > /dev/null || { echo "compare.sh: $tool is needed (bash scripts/setup.sh installs it)" >&2; exit 1; }
  done
  exec xvfb-run -a -s "-screen 0 1920x1200x24" bash "$0" --inside
fi

export ALSOFT_DRIVERS=null
bsu=$(command -v chromium-bsu || echo /usr/games/chromium-bsu)
scratch=$(mktemp -d /tmp/trivorn-compare.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
bench="$build/Bench"

median() { sort -g | awk '{ v[NR] = $1 } END { if ( NR == 0 ) print "-"; else if ( NR % 2 ) print v[( NR + 1 ) / 2]; else print ( v[NR / 2] + v[NR / 2 + 1] ) / 2 }'; }
now() { date +%s.%N; }
# Arithmetic on decimals: calc "1.5 - 0.25".
calc() { awk "BEGIN { print $* }"; }
# Polls until a visible window of the class is there (at most 15 s); prints the time then.
window_shown() {
  for _ in $(seq 1 1500); do
    if xdotool search --onlyvisible --class "$1" > /dev/null 2>&1; then now; return; fi
    sleep 0.01
  done
  echo ""
}
# CPU seconds (user + system) of a process and its threads so far.
cpu_seconds() { awk -v t="$(getconf CLK_TCK)" '{ print ( $14 + $15 ) / t }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The frames Mesa's counter saw in a GALLIUM_HUD dump (one sample a second), from sample
# first on for count samples: their sum.
hud_frames() { awk -v s="$2" -v n="$3" 'NR > s && NR <= s + n { f += $1 } END { print f + 0 }' "$1"; }
# "taskset -c <cores>" for the two-core rows, nothing for all cores.
pin() { [ "$1" = two ] && echo "taskset -c $two"; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# ---- Trivorn: the program itself (start-up, title screen)
game="$scratch/game"
mkdir -p "$game/data"
cp "$build/game/trivorn" "$game/"
for f in "$build"/game/data/*; do ln -s "$f" "$game/data/"; done
rm "$game/data/dev.cfg" && cp "$build/game/data/dev.cfg" "$game/data/dev.cfg"
: > "$scratch/t-first"; : > "$scratch/t-window"; : > "$scratch/t-cores"; : > "$scratch/t-rss"
[ "${ONLY:-}" = play ] && bench_runs=0 || bench_runs=$runs
[ "${ONLY:-}" = bench ] && play_runs=0 || play_runs=$runs
for _ in $(seq 1 "$bench_runs"); do
  rm -f "$scratch/first"
  start=$(now)
  ( cd "$game" && TRIVORN_TEST=1 TRIVORN_FIRST_FRAME_FILE="$scratch/first" exec ./trivorn ) > /dev/null 2>&1 &
  pid=$!
  shown=$(window_shown TrivornEngClass)
  for _ in $(seq 1 1000); do [ -s "$scratch/first" ] && break; sleep 0.01; done
  [ -n "$shown" ] && calc "$shown - $start" >> "$scratch/t-window"
  [ -s "$scratch/first" ] && calc "$(cat "$scratch/first") - $start" >> "$scratch/t-first"
  sleep 2
  c0=$(cpu_seconds $pid); t0=$(now)
  sleep 5
  c1=$(cpu_seconds $pid); t1=$(now)
  calc "( $c1 - $c0 ) / ( $t1 - $t0 )" >> "$scratch/t-cores"
  kill -KILL $pid 2> /dev/null; wait $pid 2> /dev/null
done

# ---- Trivorn: the benchmark programs (all cores, then the play on two)
[ "$bench_runs" -gt 0 ] && {
"$bench/bench_GameBench" --benchmark_filter='BM_GamePlay|BM_GameLogic' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$scratch/game.csv" 2> /dev/null
taskset -c "$two" "$bench/bench_GameBench" --benchmark_filter='BM_GamePlay/.*/(10|20|36)/' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$scratch/game2.csv" 2> /dev/null
"$bench/bench_ScreenLoopBench" --benchmark_filter='BM_ScreenLoop/' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$scratch/loop.csv" 2> /dev/null
"$bench/bench_ParticleBench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv > "$scratch/particles.csv" 2> /dev/null
for _ in $(seq 1 "$runs"); do
  /usr/bin/time -f "%M" -o "$scratch/rss" "$bench/bench_GameBench" --benchmark_filter='BM_GameToLevel10' > /dev/null 2>&1
  calc "$(tail -1 "$scratch/rss") / 1024" >> "$scratch/t-rss"
done
}
# a median row's column: file, name pattern, column name
column() {
  awk -F, -v pat="$2" -v col="$3" 'NR == 1 { for ( i = 1; i <= NF; i++ ) h[$i] = i; next }
    $1 ~ pat && ( $1 ~ /_median/ || $1 !~ /_(mean|stddev|cv)/ ) { v = $h[col]; gsub( /"/, "", v ); last = v; if ( $1 ~ /_median/ ) { print v; done = 1; exit } }
    END { if ( !done ) print last }' "$1"
}
fps() { [ -s "$scratch/${4:-game}.csv" ] || { echo 0; return; }; column "$scratch/${4:-game}.csv" "BM_GamePlay/$1/$2/$3/" '"fps"'; }

# ---- Real play: Trivorn's scripted game and Chromium B.S.U.'s game, in turns
report="$game/report.txt"
# The latest value of a report line: "gamescreen" -> title; "gamestats chosen" -> 1.
report_value() {
  if [ $# = 1 ]; then sed -n "s/^$1 //p" "$report" 2> /dev/null | tail -1
  else sed -n "s/^$1 .*\b$2 \(-\?[0-9]*\).*/\1/p" "$report" 2> /dev/null | tail -1; fi
}
wait_screen() { for _ in $(seq 1 $(( $2 * 10 ))); do [ "$(report_value gamescreen)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
# The game's pointer moved onto a spot of its 1280x1024 virtual screen (the game reads the mouse
# relatively: moved by the difference it reports).
point_at() {
  local x=$(( $1 * $3 / 1280 )) y=$(( $2 * $4 / 1024 )) m
  for _ in $(seq 1 20); do
    sleep 0.15
    m=$(sed -n 's/^mouse \(-\?[0-9]*\) \(-\?[0-9]*\) .*/\1 \2/p' "$report" 2> /dev/null | tail -1)
    [ -z "$m" ] && continue
    set -- $m
    [ "$1" = "$x" ] && [ "$2" = "$y" ] && return 0
    xdotool mousemove_relative -- $(( x - $1 )) $(( y - $2 ))
  done
  return 1
}
# dev.cfg of a window of that size, no music, automatic launch.
write_config() {
  python3 - "$1" "$2" "$3" << 'EOF'
import struct, sys
cfg = bytearray( 572 )
for offset, value in ( ( 0, 7 ), ( 32, 1 ), ( 36, 1 ), ( 40, int( sys.argv[2] ) ), ( 44, int( sys.argv[3] ) ), ( 48, 0 ), ( 564, 1 ) ):
    struct.pack_into( '<i', cfg, offset, value )
open( sys.argv[1], 'wb' ).write( cfg )
EOF
}
# One measured stretch of a game already under way: pid, its HUD dump, seconds since start;
# appends frames/s and processor ms a frame to the files named by $4 and $5.
measure() {
  local c0 t0 c1 t1 frames
  c0=$(cpu_seconds "$1"); t0=$(now)
  sleep "$play"
  c1=$(cpu_seconds "$1"); t1=$(now)
  # the dump's samples of those seconds (it writes one a second from the program's start)
  frames=$(hud_frames "$2" "$( calc "int( $t0 - $3 + 0.999 )" )" $(( play - 1 )))
  if [ "${frames%.*}" -gt 0 ] 2> /dev/null; then
    calc "$frames / ( $play - 1 )" >> "$4"
    calc "( $c1 - $c0 ) * 1000 * ( $play - 1 ) / ( $frames * ( $t1 - $t0 ) )" >> "$5"
  fi
}
trivorn_play() {  # width height all|two
  local tag="$1x$2-$3" start pid window
  write_config "$game/data/dev.cfg" "$1" "$2"
  rm -rf "$scratch/hud" "$report"; mkdir -p "$scratch/hud"
  start=$(now)
  ( cd "$game" && TRIVORN_TEST=1 TRIVORN_TEST_REPORT="$report" TRIVORN_TEST_LEVEL_TICKS=600 \
      GALLIUM_HUD_VISIBLE=false GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$scratch/hud" \
      exec /usr/bin/time -f "%M" -o "$scratch/rss" $(pin "$3") ./trivorn ) > /dev/null 2>&1 &
  local tpid=$!
  wait_screen title 20
  sleep 1
  pid=$(pgrep -P "$tpid" | head -1)
  window=$(xdotool search --onlyvisible --class TrivornEngClass | head -1)
  xdotool windowfocus "$window" 2> /dev/null
  for _ in 1 2 3 4 5 6; do  # the Nebula, then New Game
    [ "$(report_value gamestats chosen)" = 1 ] && break
    point_at 1150 650 "$1" "$2" && { xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; sleep 0.3; }
  done
  for _ in 1 2 3 4 5 6; do
    [ "$(report_value gamescreen)" = game ] && break
    point_at 1000 170 "$1" "$2" && { xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; }
    wait_screen game 3
  done
  if [ "$(report_value gamescreen)" = game ] && [ -n "$pid" ]; then
    xdotool key --window "$window" space; sleep 1
    xdotool keydown --window "$window" ctrl Left  # firing whenever the gun is ready, turning
    ( for _ in $(seq 1 $(( play / 2 + 2 ))); do xdotool keydown --window "$window" Up; sleep 0.4; xdotool keyup --window "$window" Up; sleep 1.6; done ) &
    measure "$pid" "$scratch/hud/fps" "$start" "$scratch/t-play-fps-$tag" "$scratch/t-play-ms-$tag"
    wait $! 2> /dev/null
    xdotool keyup --window "$window" ctrl Left
    echo "$(report_value gamestats level)" >> "$scratch/t-play-level"
  else
    echo "compare.sh: the scripted game did not start at $tag" >&2
  fi
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  wait 2> /dev/null
  [ -s "$scratch/rss" ] && calc "$(tail -1 "$scratch/rss") / 1024" >> "$scratch/t-play-rss"
}
export HOME="$scratch/bsu-home"
mkdir -p "$HOME"
bsu_play() {  # width height all|two
  local tag="$1x$2-$3" start pid window
  rm -rf "$scratch/hud"; mkdir -p "$scratch/hud"
  # its settings file holds the window's size (the -v modes are 4:3 only)
  printf 'full_screen 0\nscreenWidth %d\nscreenHeight %d\n' "$1" "$2" > "$HOME/.chromium-bsu"
  start=$(now)
  GALLIUM_HUD_VISIBLE=false GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$scratch/hud" \
    /usr/bin/time -f "%M" -o "$scratch/bsu-rss" $(pin "$3") "$bsu" -w -na > /dev/null 2>&1 &
  local tpid=$!
  shown=$(window_shown chromium)
  [ -n "$shown" ] && [ "$tag" = 1024x768-all ] && calc "$shown - $start" >> "$scratch/b-window"
  pid=$(pgrep -P "$tpid" | head -1)
  window=$(xdotool search --onlyvisible --class chromium | head -1)
  sleep 2
  xdotool key Return; sleep 0.5; xdotool key Return  # the menu's first entry: a new game
  sleep 2
  if [ -n "$pid" ]; then
    xdotool mousedown 1  # firing
    ( for _ in $(seq 1 $(( play / 2 + 2 ))); do xdotool mousemove_relative -- 40 0; sleep 1; xdotool mousemove_relative -- -40 0; sleep 1; done ) &
    measure "$pid" "$scratch/hud/fps" "$start" "$scratch/b-play-fps-$tag" "$scratch/b-play-ms-$tag"
    wait $! 2> /dev/null
    xdotool mouseup 1
    kill "$pid" 2> /dev/null
  fi
  wait 2> /dev/null
  [ -s "$scratch/bsu-rss" ] && calc "$(tail -1 "$scratch/bsu-rss") / 1024" >> "$scratch/b-rss"
}
: > "$scratch/b-window"; : > "$scratch/b-rss"; : > "$scratch/t-play-rss"; : > "$scratch/t-play-level"
for _ in $(seq 1 "$play_runs"); do
  for size in "1024 768" "1280 1024"; do
    for cores in all two; do
      trivorn_play $size $cores
      bsu_play $size $cores
    done
  done
done

echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo
med() { [ -s "$1" ] && median < "$1" | awk '{ printf ( $1 == "-" ? "-" : "%.1f" ), $1 }' || echo "-"; }
printf '%-64s %s\n' "Trivorn benchmarks (medians of $runs runs)" "figure"
for size in "1024 768" "1280 1024"; do
  set -- $size
  printf '%-64s %.0f / %.0f / %.0f / %.0f frames/s\n' "play at ${1}x${2}, level 1 / 10 / 20 / 36, all cores" \
    "$(fps $1 $2 1)" "$(fps $1 $2 10)" "$(fps $1 $2 20)" "$(fps $1 $2 36)"
  printf '%-64s %.0f / %.0f / %.0f frames/s\n' "play at ${1}x${2}, level 10 / 20 / 36, two cores ($two)" \
    "$(fps $1 $2 10 game2)" "$(fps $1 $2 20 game2)" "$(fps $1 $2 36 game2)"
done
for size in "1024/768" "1280/1024"; do
  printf '%-64s %.0f frames/s\n' "empty screen loop ${size/\//x}" \
    "$(column "$scratch/loop.csv" "BM_ScreenLoop/$size/" '"fps"')"
done
printf '%-64s %.1f us\n' "game logic per frame, level 36, headless" "$(column "$scratch/game.csv" 'BM_GameLogic/36/' 'cpu_time')"
printf '%-64s %.1f us\n' "effects with full pools over a level-36 field, headless" "$(column "$scratch/particles.csv" 'BM_' 'cpu_time')"
printf '%-64s %s s\n' "exec to first presented title frame" "$(median < "$scratch/t-first")"
printf '%-64s %s s\n' "exec to window shown" "$(median < "$scratch/t-window")"
printf '%-64s %s cores\n' "title screen, paced (vertical sync on)" "$(median < "$scratch/t-cores")"
printf '%-64s %s MB\n' "peak RSS, the benchmark's game from level 1 to 10 at 1024x768" "$(med "$scratch/t-rss")"
echo
printf '%-64s %s\n' "Real play, Mesa's frame counter (medians of $runs rounds)" "Trivorn | Chromium B.S.U."
for size in "1024 768" "1280 1024"; do
  for cores in all two; do
    set -- $size
    tag="$1x$2-$cores"
    label="at ${1}x${2}, $( [ $cores = all ] && echo "all $(nproc) cores" || echo "two cores ($two)" )"
    printf '%-64s %s | %s frames/s\n' "$label" "$(med "$scratch/t-play-fps-$tag")" "$(med "$scratch/b-play-fps-$tag")"
    printf '%-64s %s | %s ms\n' "  processor time per frame, all threads" "$(med "$scratch/t-play-ms-$tag")" "$(med "$scratch/b-play-ms-$tag")"
  done
done
printf '%-64s %s | %s MB\n' "peak RSS of a whole run (Trivorn: to level $(sort -g "$scratch/t-play-level" | tail -1), the scripted game's last)" \
  "$(sort -g "$scratch/t-play-rss" | tail -1)" "$(sort -g "$scratch/b-rss" | tail -1)"
printf '%-64s %s | %s s\n' "exec to window shown" "$(median < "$scratch/t-window")" "$(median < "$scratch/b-window")"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if ( a != "" && a != "-" && b + 0 > 0 ) printf "%.2f", a / b; else printf "-" }'; }
printf '%-64s %s\n' "Trivorn / Chromium B.S.U., real play" "ratio"
for size in "1024 768" "1280 1024"; do
  for cores in all two; do
    set -- $size
    tag="$1x$2-$cores"
    printf '%-64s %s\n' "processor time per frame at ${1}x${2}, $cores cores (lower is better)" \
      "$(ratio "$(med "$scratch/t-play-ms-$tag")" "$(med "$scratch/b-play-ms-$tag")")"
    printf '%-64s %s\n' "frames/s at ${1}x${2}, $cores cores" "$(ratio "$(med "$scratch/t-play-fps-$tag")" "$(med "$scratch/b-play-fps-$tag")")"
  done
done
printf '%-64s %s\n' "peak RSS (lower is better)" "$(ratio "$(sort -g "$scratch/t-play-rss" | tail -1)" "$(sort -g "$scratch/b-rss" | tail -1)")"
echo
echo "Chromium B.S.U. holds itself near 50 frames/s (and Trivorn's real game is paced to 60), so a"
echo "frame-rate ratio against it is bounded by those caps; the processor time per frame of all"
echo "threads is the fair figure. Xvfb itself is not pinned in the two-core rows."
