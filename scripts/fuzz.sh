#!/bin/sh
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) into build-fuzz/
# and runs each for a bounded time. Usage: scripts/fuzz.sh [seconds per target]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
sh scripts/install-deps.sh test
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSLIDEWAND_FUZZ=ON -DSLIDEWAND_SANITIZE=ON -DSLIDEWAND_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" --target sw_fuzz_all
# Leaks of system libraries that a target reaches are not the program's.
LSAN_OPTIONS="suppressions=$(pwd)/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
status=0
for target in build-fuzz/tests/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    # Seeds kept with the sources start the search at the inputs that matter.
    seeds=""
    [ -d "tests/fuzz/corpus/$name" ] && seeds="tests/fuzz/corpus/$name"
    echo "fuzz: $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" $seeds >"build-fuzz/$name.log" 2>&1; then
        echo "fuzz: $name found a problem:" >&2
        tail -n 60 "build-fuzz/$name.log" >&2
        status=1
    fi
done
exit $status
