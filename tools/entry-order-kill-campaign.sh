#!/usr/bin/env bash
# Kills entry-order runs at every point of every kind, ROUNDS times, and checks that finishing
# or rolling back from the journal leaves every entry in the folder with its content, the
# staging folder and the journal gone.
#
#   tools/entry-order-kill-campaign.sh [ROUNDS] [SEED]
#
# A round kills one run before each move out and each move back (the kernel's no-replace
# renames, through placeholders with every renameat2 refused by strace, and on a FAT image
# through FUSE, whose driver refuses them itself), before each placeholder file, staging
# folder or placeholder folder is made and before each sync; each kill is settled by finishing
# or rolling back as SEED draws, alternating from one round to the next, so two rounds settle
# every point both ways. 10 rounds (the default) make over 200 kills after moves
# out and back of each path. Needs strace and a build in build/ (tools/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-10}
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
test=$PWD/build/tests/tst_entryorderkill
[ -x "$test" ] || { echo "Build first: tools/build.sh" >&2; exit 2; }
command -v strace >/dev/null || { echo "strace is missing (tools/install-deps.sh)" >&2; exit 2; }

echo "seed $seed (replay: tools/entry-order-kill-campaign.sh $rounds $seed)"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ORVEN_ORDER_KILL_ROUNDS=$rounds ORVEN_KILL_SEED=$seed \
    sh tests/isolated-home.sh "$test" >"$log" 2>&1 || status=$?
grep -E "kills,|FAIL|Totals|Loc" "$log" || true
exit $status
