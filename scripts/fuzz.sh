#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (-DDEADLINE_FUZZ=ON) on its seed corpus for a while and
# sums up each run: executions, coverage in edges, and findings.
#   scripts/fuzz.sh [--dir build-fuzz] [--seconds 20] [--parallel 2] [--only NAME,NAME...]
# New inputs go to <dir>/fuzz-corpus/<target>/ (the seeds in fuzz/corpus stay as they are),
# findings to <dir>/fuzz-findings/<target>/, each run's log to <dir>/fuzz-logs/<target>.log.
# Exit status 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR=build-fuzz SECONDS_EACH=20 PARALLEL=2 ONLY=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) DIR=$2; shift 2 ;;
    --seconds) SECONDS_EACH=$2; shift 2 ;;
    --parallel) PARALLEL=$2; shift 2 ;;
    --only) ONLY=$2; shift 2 ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
LIST="$DIR/fuzz_targets.txt"
[ -f "$LIST" ] || { echo "fuzz.sh: $LIST is missing: configure $DIR with -DDEADLINE_FUZZ=ON" >&2; exit 2; }
mkdir -p "$DIR/fuzz-corpus" "$DIR/fuzz-findings" "$DIR/fuzz-logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

run_one() {
  local name=$1 seeds=$2
  local work="$DIR/fuzz-corpus/$name" found="$DIR/fuzz-findings/$name" log="$DIR/fuzz-logs/$name.log"
  rm -rf "$found"
  mkdir -p "$work" "$found"
  # The first folder takes new inputs; the seeds are only read.
  "$DIR/fuzz/$name" "$work" "$seeds" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$found/" >"$log" 2>&1 || true
}

pids=()
while read -r name seeds; do
  [ -n "$name" ] || continue
  [ -z "$ONLY" ] || [[ ",$ONLY," == *",$name,"* ]] || continue
  run_one "$name" "$seeds" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$PARALLEL" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done <"$LIST"
for p in "${pids[@]}"; do wait "$p"; done

status=0
printf '%-22s %12s %8s %8s  %s\n' target executions edges features findings
while read -r name seeds; do
  [ -n "$name" ] || continue
  [ -z "$ONLY" ] || [[ ",$ONLY," == *",$name,"* ]] || continue
  log="$DIR/fuzz-logs/$name.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  findings=$(find "$DIR/fuzz-findings/$name" -type f | wc -l)
  if [ "$findings" -gt 0 ] || grep -q 'ERROR: \|runtime error:\|deadly signal' "$log"; then
    status=1
    findings="$findings: $(grep -m1 'ERROR: \|runtime error:\|deadly signal' "$log" || echo "see $log")"
  fi
  printf '%-22s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$findings"
done <"$LIST"
exit $status
