#!/usr/bin/env bash
# Runs the libFuzzer targets built by the fuzz preset (build/fuzz) one after the
# other and prints, per target, the executions, the coverage reached and what was
# found. Exit status is non-zero when any target found a crash.
#
#   scripts/fuzz.sh [--smoke] [--seconds N] [target...]
#
# A normal run grows fuzz/corpus-work/<target> (not in git) from the seeds in
# fuzz/corpus/<target> and replays fuzz/regressions/<target> first. --smoke runs
# a few seconds per target in a scratch corpus, as `make test` does. Crash inputs
# land in build/fuzz/findings/<target>/; once fixed, move them to
# fuzz/regressions/<target>/ so every later run replays them.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
smoke=0
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        --smoke) smoke=1; seconds=${FUZZ_SMOKE_SECONDS:-3} ;;
        --seconds) seconds=$2; shift ;;
        *) targets+=("$1") ;;
    esac
    shift
done
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

bin=build/fuzz/fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

printf '%-16s %8s %12s %9s %7s %7s %8s  %s\n' target seconds executions exec/s cov features corpus findings
failed=0
for target in "${targets[@]}"; do
    exe=$bin/fuzz_$target
    if [ ! -x "$exe" ]; then echo "$target: $exe is not built (make fuzz builds it)" >&2; failed=1; continue; fi
    if [ $smoke -eq 1 ]; then work=$scratch/$target; else work=fuzz/corpus-work/$target; fi
    findings=build/fuzz/findings/$target
    mkdir -p "$work" "$findings"
    log=$scratch/$target.log
    inputs=("$work" "fuzz/corpus/$target")
    [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
    options=()
    # The extension keeps caches (images, the renderer's) from one storm to the next,
    # so libFuzzer's leak check after each input would scan the heap every time, at
    # five times the cost of the storm itself. LeakSanitizer still checks at exit.
    [ "$target" = input_storm ] && options+=(-detect_leaks=0)
    status=0
    # Niced so that builds and tests running beside a long session keep their CPU.
    nice -n "${FUZZ_NICE:-19}" "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
        -print_final_stats=1 -close_fd_mask=1 "${options[@]}" -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    runs=${runs:-$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")}
    result=none
    if [ $status -ne 0 ]; then
        failed=1
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
        result="CRASH ${artifact:-(see log)}"
        cp "$log" "$findings/last.log"
    fi
    printf '%-16s %8s %12s %9s %7s %7s %8s  %s\n' "$target" "$seconds" "${runs:-?}" \
        "$(( ${runs:-0} / (seconds > 0 ? seconds : 1) ))" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
    if [ $status -ne 0 ]; then
        grep -E 'ERROR|SUMMARY|runtime error|deadly signal' "$log" | head -5 | sed 's/^/    /'
        echo "    full log: $findings/last.log"
    fi
done
exit $failed
