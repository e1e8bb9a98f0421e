#!/usr/bin/env bash
# net-fuzz.sh ROOT [SECONDS] -- fuzzes the reader of received two-player messages (the queue's
# check and copy, and every kind's field reader) with libFuzzer and AddressSanitizer for a
# bounded time (60 s unless given). Exits non-zero when the fuzzer finds a fault.
set -euo pipefail
root=${1:?usage: net-fuzz.sh <project root> [seconds]}
seconds=${2:-60}
out=$root/build/fuzz
mkdir -p "$out/corpus"

clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/Source/EngineBase" -I "$root/Platform/Engine" \
  "$root/Tests/Fuzz/NetMessageFuzz.cpp" \
  "$root/Source/EngineBase/NetMessage.cpp" \
  "$root/Source/EngineBase/NetworkQueue.cpp" \
  -o "$out/net-message-fuzz"

# A few real messages to start from: a quit, a ship state, an asteroid record, a spawn.
printf '\x01\x02' > "$out/corpus/quit"
printf '\x0c\x01\x00\x80\x22\x44\x00\x40\x4e\xc4\x00\x00\x87\x43\x00\x00\x00\x3f\x00\x00\xc0\xbf\x01\x00\x00\x00' > "$out/corpus/ship-state"
head -c 34 /dev/zero | tr '\0' '\1' | sed 's/^\x01/\x07/' > "$out/corpus/asteroid-record"
printf '\x1c\x00' > "$out/corpus/spawn" && head -c 28 /dev/zero >> "$out/corpus/spawn"

cd "$out"
./net-message-fuzz -max_total_time="$seconds" -max_len=128 -print_final_stats=1 corpus 2>&1 | tail -n 25
