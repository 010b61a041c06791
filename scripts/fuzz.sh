#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 600) on a copy of its seed corpus, one after the
# other, and prints each target's last status line (executions, coverage); crashes are kept under
# build-fuzz/crashes/<target>/ and make the script exit 1.
#   scripts/fuzz.sh [SECONDS] [TARGET...]        targets: content replay timeline prefs
# Builds build-fuzz first (clang, libFuzzer, AddressSanitizer and UBSan).
# BOOM_FUZZ_TESTS=1 builds every test program in the same tree too (warnings as errors) and runs the
# suite but the GL programs before fuzzing: one clang 14 build shows that the whole project compiles
# and passes with clang as well as GCC (CI does this).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(content replay timeline prefs)
build=${BOOM_FUZZ_DIR:-$root/build-fuzz}
tests=OFF
[ "${BOOM_FUZZ_TESTS:-0}" = 1 ] && tests=ON
cmake -S "$root" -B "$build" -G Ninja -DBOOM_FUZZ=ON -DBOOM_SANITIZE=ON -DBOOM_TESTS=$tests -DBOOM_WERROR=$tests \
  -DBOOM_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
if [ $tests = ON ]; then
  cmake --build "$build" -j "${BOOM_JOBS:-4}"
  (cd "$build" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "${BOOM_JOBS:-4}" --timeout 600 -LE gl)
fi
cmake --build "$build" -j "${BOOM_JOBS:-4}" --target "${targets[@]/#/fuzz_}" >/dev/null
status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  cp -n "$root/fuzz/corpus/$t"/* "$corpus/" 2>/dev/null || true
  log="$build/fuzz-$t.log"
  if ! ASAN_OPTIONS=detect_leaks=1 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$crashes/" "$corpus" >"$log" 2>&1; then
    echo "fuzz_$t: FAILED (see $log and $crashes)"
    status=1
  fi
  echo "fuzz_$t: $(grep -E '^#[0-9]+' "$log" | tail -1)"
done
exit $status
