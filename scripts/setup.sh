#!/usr/bin/env bash
# setup.sh play|test -- installs what is missing, builds, lays out the game folder,
# then starts the game (play) or runs every test (test).
set -euo pipefail
mode=${1:-play}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libepoxy-dev libgl1-mesa-dri
  libopenal-dev libmpg123-dev libenet-dev libzip-dev libtinyobjloader-dev
  libfreetype-dev libstb-dev fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils sox libsox-fmt-mp3 lame clang libclang-rt-14-dev python3
  nftables iproute2 util-linux
)

install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing

case "$mode" in
  play)
    cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTRIVORN_TESTS=OFF -DTRIVORN_BENCH=OFF
    cmake --build "$root/build/release" -j "$jobs"
    cd "$root/build/release/game"
    exec ./trivorn
    ;;
  test)
    cmake -S "$root" -B "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug -DTRIVORN_SANITIZE=ON
    cmake --build "$root/build/debug" -j "$jobs"
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1
    export ALSOFT_DRIVERS=null
    status=0
    log="$root/build/debug/ctest-output.log"
    set -o pipefail
    xvfb-run -a -s "-screen 0 1920x1200x24" \
      ctest --test-dir "$root/build/debug" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2 2>&1 | tee "$log" || status=$?
    extras_failed=0
    for extra in "$root"/scripts/tests.d/*.sh; do
      [ -e "$extra" ] || continue
      echo "== $(basename "$extra")"
      bash "$extra" "$root" || { status=1; extras_failed=$((extras_failed + 1)); }
    done
    # One closing line for the whole run: the ctest cases plus each extra step as one test;
    # a case that skipped itself (no display, run as root...) is counted apart.
    total=$(sed -n 's/.*tests failed out of \([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
    failed=$(sed -n 's/.* \([0-9][0-9]*\) tests failed out of.*/\1/p' "$log" | tail -1)
    skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$log" | grep -c '(Skipped)$' || true)
    extras=$(ls "$root"/scripts/tests.d/*.sh 2>/dev/null | wc -l)
    total=${total:-0}; failed=${failed:-0}; skipped=${skipped:-0}
    echo "tests: $(( total - failed - skipped + extras - extras_failed )) passed, $(( failed + extras_failed )) failed, $skipped skipped"
    exit $status
    ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
