#!/usr/bin/env bash
# Runs the model test of everything that changes files (tests/tst_modelcheck) with a large step
# budget, over several seeds and volumes, and prints the figures. Builds nothing: build first
# (tools/build.sh).
#
#   tools/model-campaign.sh [MINUTES] [SEED]
#
# MINUTES (default 15) is shared out evenly over the rounds: one round per volume (the machine's
# temporary folder, a FAT image and an ext2 image through FUSE, which need root, /dev/fuse,
# fusefat and fuse2fs) for each of three seeds drawn from SEED. A failing round prints its
# seed and the command that replays it; the campaign goes on and exits with 1 at the end.
# ORVEN_BUILD_DIR names another build folder (default build/), e.g. a copy of build/app and
# build/tests, so that a build going on at the same time does not change the program under test.
set -uo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-15}
seed=${2:-$(date +%s)}
build=$(realpath "${ORVEN_BUILD_DIR:-build}")
binary=$build/tests/tst_modelcheck
[ -x "$binary" ] && [ -x "$build/app/ORVENFR" ] || {
    echo "Build first: tools/build.sh" >&2
    exit 2
}
command -v strace >/dev/null || { echo "strace is missing (tools/install-deps.sh)" >&2; exit 2; }

volumes=(tmp fat ext2)
seeds=("$seed" "$((seed + 1))" "$((seed + 2))")
rounds=$((${#volumes[@]} * ${#seeds[@]}))
seconds=$((minutes * 60 / rounds))
[ "$seconds" -ge 5 ] || seconds=5
echo "seed $seed: $rounds rounds of $seconds s (replay: tools/model-campaign.sh $minutes $seed)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
total_steps=0 total_kills=0 total_recoveries=0 total_hand=0 total_concurrent=0
total_files=0 total_leftovers=0 total_unrecorded=0 failed=0 ran_volumes=()
for volume in "${volumes[@]}"; do
    for s in "${seeds[@]}"; do
        log=$work/$volume-$s.log
        ORVEN_MODEL_SEED=$s ORVEN_MODEL_VOLUME=$volume ORVEN_MODEL_SECONDS=$seconds \
            ORVEN_MODEL_STEPS=${ORVEN_MODEL_STEPS:-1000000} TMPDIR=${TMPDIR:-/tmp} \
            sh tests/isolated-home.sh "$binary" -maxwarnings 0 >"$log" 2>&1
        code=$?
        figures=$(grep -o 'model figures:.*' "$log" | tail -1)
        if [ "$code" -ne 0 ]; then
            failed=$((failed + 1))
            echo "FAULT on $volume, seed $s:"
            grep -A16 'FAIL!' "$log" | sed 's/^/    /'
            echo "    replay: ORVEN_MODEL_SEED=$s ORVEN_MODEL_VOLUME=$volume $binary"
        elif grep -q 'SKIP' "$log"; then
            echo "$volume, seed $s: skipped: $(grep -A1 SKIP "$log" | tail -1 | sed 's/^ *//')"
            continue
        fi
        [ -n "$figures" ] || continue
        echo "$volume, seed $s: ${figures#model figures: }"
        ran_volumes+=("$volume")
        read -r steps kills recoveries hand concurrent files leftovers unrecorded < <(
            echo "$figures" | sed -E 's/.*steps ([0-9]+) kills ([0-9]+) recoveries ([0-9]+) hand ([0-9]+) concurrent ([0-9]+) files-checked ([0-9]+) kill-leftovers ([0-9]+) unrecorded-after-kill ([0-9]+).*/\1 \2 \3 \4 \5 \6 \7 \8/')
        total_steps=$((total_steps + steps)) total_kills=$((total_kills + kills))
        total_recoveries=$((total_recoveries + recoveries)) total_hand=$((total_hand + hand))
        total_concurrent=$((total_concurrent + concurrent)) total_files=$((total_files + files))
        total_leftovers=$((total_leftovers + leftovers))
        total_unrecorded=$((total_unrecorded + unrecorded))
    done
done
echo
echo "volumes: $(printf '%s\n' "${ran_volumes[@]}" | sort -u | tr '\n' ' ')"
echo "steps $total_steps, kills $total_kills, recoveries $total_recoveries," \
    "hand changes $total_hand, runs at once $total_concurrent, files checked $total_files"
echo "after kills: $total_leftovers program files left (each removed by the next run), $total_unrecorded undos left for the next undo to mark"
grep -ho 'a kill left \.orven[^ ]*' "$work"/*.log | sed -E 's/-[0-9a-f]+$/-*/' | sort | uniq -c |
    sed 's/^/    /'
echo "rounds failed: $failed of $rounds"
[ "$failed" -eq 0 ]
