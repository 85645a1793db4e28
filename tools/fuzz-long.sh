#!/usr/bin/env bash
# Runs the libFuzzer targets of the test build (bash tools/build-and-test.sh builds them)
# for a given time each, one after another, on all cores: each target starts from its
# seeds and the corpus it grew before, kept under <build>/fuzz-corpus/<target>; what it
# finds (crash-*, timeout-*, oom-* and the logs) lands in <build>/fuzz-findings/<target>.
#
#   tools/fuzz-long.sh [--jobs N] [--build DIR] SECONDS [TARGET ...]
#
# TARGET is a fuzzer's name (wycodec_disc_fuzzer, ...); all of them by default.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-test"
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  sed -n '2,9p' "$0" >&2
  exit 2
fi
seconds="$1"
shift

seeds="$here/tests/wycodec/fuzz"
# target, seed folder, largest input
table=(
  "wycodec_info_fuzzer $seeds/seeds 16384"
  "wycodec_conv_fuzzer $seeds/conv_seeds 32768"
  "wycodec_disc_fuzzer $seeds/disc_seeds 262144"
  "wycodec_merge_fuzzer $seeds/merge_seeds 262144"
  "wycodec_player_fuzzer $seeds/player_seeds 262144"
  "tag_fuzzer $here/tests/tags/fuzz/seeds 65536"
)
wanted=("$@")

status=0
for row in "${table[@]}"; do
  read -r target seed maxlen <<<"$row"
  if [ ${#wanted[@]} -gt 0 ] && ! printf '%s\n' "${wanted[@]}" | grep -qx "$target"; then
    continue
  fi
  program="$build/bin/$target"
  if [ ! -x "$program" ]; then
    echo "$target: not built ($program)" >&2
    status=1
    continue
  fi
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "== $target: ${seconds} s on $jobs jobs, corpus $corpus"
  # Leaks inside FFmpeg and the disc libraries on damaged input are not ours to fix;
  # crashes, hangs and our own errors are found.
  if ! (cd "$findings" &&
        ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy \
        "$program" -fork="$jobs" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 \
          -max_len="$maxlen" -print_final_stats=1 -artifact_prefix="$findings/" \
          "$corpus" "$seed" >"$findings/run.log" 2>&1); then
    status=1
  fi
  tail -n 3 "$findings/run.log"
  found=$(find "$findings" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "$target: $(find "$corpus" -type f | wc -l) inputs in the corpus, $found findings in $findings"
  [ "$found" -eq 0 ] || status=1
done
exit $status
