#!/usr/bin/env bash
# net-tsan.sh ROOT -- the received-message queue, the peer session and the network game
# processor (against a second session on loopback) under ThreadSanitizer, in a build folder of
# their own (build/tsan). Exits non-zero on a failure or a reported race.
set -euo pipefail
root=${1:?usage: net-tsan.sh <project root>}
build=$root/build/tsan
targets=(test_EngineBase_NetworkQueueTest test_Platform_Peer_PeerSessionTest test_EngineBase_NetworkManTest
  test_Game_NetworkProcessorTest test_Game_NetworkProcessorEventsTest)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTRIVORN_TSAN=ON -DTRIVORN_SANITIZE=OFF \
  -DTRIVORN_BENCH=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"
status=0
for t in "${targets[@]}"; do
  echo "-- $t (ThreadSanitizer)"
  "$build/Tests/$t" --gtest_brief=1 || { echo "FAILED: $t"; status=1; }
done
exit $status
