#!/bin/bash
# Bench/compare.sh -- the README's benchmark figures, and Chromium B.S.U. (Debian's top-down
# shooter on OpenGL) measured in the same run on the same virtual display, with the ratios.
#
#   bash Bench/compare.sh            builds Release into build/bench, installs chromium-bsu (and
#                                    GNU time) when missing, runs everything under one Xvfb
#   RUNS=5 bash Bench/compare.sh     runs per figure (the median is shown; default 3)
#
# Trivorn: frames per second of play (bench_GameBench, 600 frames of one tick each, vertical
# sync off), the empty screen loop, the game's logic per frame, effects with full pools, peak
# RSS of a game from level 1 to 10, time from exec to the first presented title frame and to
# the window being shown, the title screen's CPU load with vertical sync on (paced).
# Chromium B.S.U.: time from exec to its window being shown, frames per second in a game
# (Mesa's GALLIUM_HUD frame counter, the same one read for Trivorn's title), peak RSS.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TRIVORN_BENCH_BUILD:-$root/build/bench}
runs=${RUNS:-3}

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
  for tool in xvfb-run xdotool; do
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
# Frames per second from a GALLIUM_HUD dump, samples after the first skip ones.
hud_fps() { awk -v s="$2" 'NR > s { print $1 }' "$1" | median; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

# ---- Trivorn: the program itself (start-up, title screen, its memory there)
game="$scratch/game"
mkdir -p "$game/data"
cp "$build/game/trivorn" "$game/"
for f in "$build"/game/data/*; do ln -s "$f" "$game/data/"; done
rm "$game/data/dev.cfg" && cp "$build/game/data/dev.cfg" "$game/data/dev.cfg"
: > "$scratch/t-first"; : > "$scratch/t-window"; : > "$scratch/t-cores"
for _ in $(seq 1 "$runs"); do
  rm -f "$scratch/first" "$scratch/hud"/* 2> /dev/null
  start=$(now)
  ( cd "$game" && TRIVORN_FIRST_FRAME_FILE="$scratch/first" exec ./trivorn ) > /dev/null 2>&1 &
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

# ---- Trivorn: the benchmark programs
"$bench/bench_GameBench" --benchmark_filter='BM_GamePlay|BM_GameLogic' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$scratch/game.csv" 2> /dev/null
"$bench/bench_ScreenLoopBench" --benchmark_filter='BM_ScreenLoop/' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$scratch/loop.csv" 2> /dev/null
"$bench/bench_ParticleBench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv > "$scratch/particles.csv" 2> /dev/null
: > "$scratch/t-rss"
for _ in $(seq 1 "$runs"); do
  /usr/bin/time -f "%M" -o "$scratch/rss" "$bench/bench_GameBench" --benchmark_filter='BM_GameToLevel10' > /dev/null 2>&1
  calc "$(tail -1 "$scratch/rss") / 1024" >> "$scratch/t-rss"
done
# a median row's column: name pattern, column name
column() {
  awk -F, -v pat="$2" -v col="$3" 'NR == 1 { for ( i = 1; i <= NF; i++ ) h[$i] = i; next }
    $1 ~ pat && ( $1 ~ /_median/ || $1 !~ /_(mean|stddev|cv)/ ) { v = $h[col]; gsub( /"/, "", v ); last = v; if ( $1 ~ /_median/ ) { print v; done = 1; exit } }
    END { if ( !done ) print last }' "$1"
}
fps() { column "$scratch/game.csv" "BM_GamePlay/$1/$2/$3/" '"fps"'; }

# ---- Chromium B.S.U.: start-up, frames per second in a game, memory
export HOME="$scratch/bsu-home"
mkdir -p "$HOME"
: > "$scratch/b-window"; : > "$scratch/b-fps-1024"; : > "$scratch/b-fps-1280"; : > "$scratch/b-rss"
for mode in 3 4; do
  for _ in $(seq 1 "$runs"); do
    mkdir -p "$scratch/hud"; rm -f "$scratch/hud"/*
    start=$(now)
    GALLIUM_HUD_VISIBLE=false GALLIUM_HUD=fps GALLIUM_HUD_PERIOD=1 GALLIUM_HUD_DUMP_DIR="$scratch/hud" \
      /usr/bin/time -f "%M" -o "$scratch/bsu-rss" "$bsu" -w -na -v $mode > /dev/null 2>&1 &
    tpid=$!
    shown=$(window_shown chromium)
    [ -n "$shown" ] && [ $mode = 3 ] && calc "$shown - $start" >> "$scratch/b-window"
    sleep 2
    xdotool key Return; sleep 0.5; xdotool key Return  # the menu's first entry: a new game
    sleep 12
    kill $(pgrep -P $tpid) 2> /dev/null; wait $tpid 2> /dev/null
    # the samples of the game (after the menu's seconds)
    [ -s "$scratch/hud/fps" ] && hud_fps "$scratch/hud/fps" 6 >> "$scratch/b-fps-$( [ $mode = 3 ] && echo 1024 || echo 1280 )"
    [ -s "$scratch/bsu-rss" ] && calc "$(tail -1 "$scratch/bsu-rss") / 1024" >> "$scratch/b-rss"
  done
done

echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo
printf '%-58s %s\n' "Trivorn (medians of $runs runs)" "figure"
for size in "1024 768" "1280 1024"; do
  set -- $size
  for level in 1 10 20 36; do
    printf '%-58s %.0f frames/s\n' "play at ${1}x${2}, level $level" "$(fps $1 $2 $level)"
  done
done
for size in "1024/768" "1280/1024"; do
  printf '%-58s %.0f frames/s\n' "empty screen loop ${size/\//x}" \
    "$(column "$scratch/loop.csv" "BM_ScreenLoop/$size/" '"fps"')"
done
printf '%-58s %.1f us\n' "game logic per frame, level 36, headless" "$(column "$scratch/game.csv" 'BM_GameLogic/36/' 'cpu_time')"
printf '%-58s %.1f us\n' "effects with full pools over a level-36 field, headless" "$(column "$scratch/particles.csv" 'BM_' 'cpu_time')"
printf '%-58s %.2f s\n' "exec to first presented title frame" "$(median < "$scratch/t-first")"
printf '%-58s %.2f s\n' "exec to window shown" "$(median < "$scratch/t-window")"
printf '%-58s %.2f cores\n' "title screen, paced (vertical sync on)" "$(median < "$scratch/t-cores")"
printf '%-58s %.0f MB\n' "peak RSS, a game from level 1 to 10 at 1024x768" "$(median < "$scratch/t-rss")"
echo
printf '%-58s %s\n' "Chromium B.S.U. (same display, same run)" "figure"
printf '%-58s %.0f frames/s\n' "game at 1024x768" "$(median < "$scratch/b-fps-1024")"
printf '%-58s %.0f frames/s\n' "game at 1280x960" "$(median < "$scratch/b-fps-1280")"
printf '%-58s %.2f s\n' "exec to window shown" "$(median < "$scratch/b-window")"
printf '%-58s %.0f MB\n' "peak RSS in a game" "$(median < "$scratch/b-rss")"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if ( a != "" && b + 0 > 0 ) printf "%.2f", a / b; else printf "-" }'; }
b1024=$(median < "$scratch/b-fps-1024"); b1280=$(median < "$scratch/b-fps-1280")
printf '%-58s %s\n' "Trivorn / Chromium B.S.U." "ratio"
printf '%-58s %s\n' "frames/s, level 10 at 1024x768 / B.S.U. at 1024x768" "$(ratio "$(fps 1024 768 10)" "$b1024")"
printf '%-58s %s\n' "frames/s, level 10 at 1280x1024 / B.S.U. at 1280x960" "$(ratio "$(fps 1280 1024 10)" "$b1280")"
printf '%-58s %s\n' "window shown (lower is better)" "$(ratio "$(median < "$scratch/t-window")" "$(median < "$scratch/b-window")")"
printf '%-58s %s\n' "peak RSS (lower is better)" "$(ratio "$(median < "$scratch/t-rss")" "$(median < "$scratch/b-rss")")"
