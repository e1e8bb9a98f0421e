#!/usr/bin/env bash
# net-loss.sh ROOT -- the scripted two-copy game (test_Game_NetworkProcessorGameTest: two
# processes, several levels, a quit, equal statistics) inside a network namespace of its own
# whose loopback drops a fifth of all UDP datagrams, both ways, by an nftables rule. The
# namespace lives only as long as this step (unshare), so nothing is left behind. Skipped, with
# a message, where no namespace can be made. BUILD_DIR overrides build/debug.
set -euo pipefail
root=${1:?usage: net-loss.sh <project root>}
build=${BUILD_DIR:-$root/build/debug}
test=$build/Tests/test_Game_NetworkProcessorGameTest
[ -x "$test" ] || { echo "net-loss: $test is not built"; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
  enter=(unshare --net)
else
  enter=(unshare --user --map-root-user --net)
fi
if ! command -v nft > /dev/null || ! command -v ip > /dev/null ||
   ! "${enter[@]}" sh -c 'ip link set lo up && nft add table inet probe' > /dev/null 2>&1; then
  echo "net-loss: SKIPPED -- no network namespace with nftables can be made here (needs ip, nft and root or user namespaces)"
  exit 0
fi

export NET_LOSS_TEST=$test
# one frame every ~16 ms, as the game runs: the link timer then lasts its real 25 s
export NET_GAME_FRAME_MS=16
"${enter[@]}" bash -euo pipefail -c '
  ip link set lo up
  nft -f - <<EOF
table inet trvloss {
  chain out {
    type filter hook output priority 0; policy accept;
    meta l4proto udp numgen random mod 100 < 20 counter drop
  }
}
EOF
  status=0
  timeout 500 "$NET_LOSS_TEST" || status=1
  dropped=$(nft list chain inet trvloss out | sed -n "s/.*counter packets \([0-9]*\).*/\1/p")
  echo "net-loss: ${dropped:-0} datagrams dropped on the namespace loopback"
  if [ "${dropped:-0}" -eq 0 ]; then
    echo "net-loss: nothing was dropped: the rule did not act"
    status=1
  fi
  exit $status
'
