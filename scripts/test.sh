#!/bin/sh
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-test/ and runs every test. JOBS sets
# the build's and the tests' parallelism (default: every core).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh test
jobs=${JOBS:-$(nproc)}
# Line tables only (-g1): the sanitizers' stack traces keep their files and
# lines, and the objects and links shrink to half.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSLIDEWAND_SANITIZE=ON -DBUILD_TESTING=ON \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build-test -j "$jobs"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# ctest starts the longest tests first when it knows their times; a fresh
# build directory starts from the times kept with the tests (ctest's own
# cost file, rewritten by every run).
costs=build-test/Testing/Temporary/CTestCostData.txt
if [ ! -s "$costs" ] && [ -f tests/test-costs.txt ]; then
    mkdir -p build-test/Testing/Temporary
    cp tests/test-costs.txt "$costs"
fi
status=0
ctest --test-dir build-test --output-on-failure -j "$jobs" "$@" || status=1

if [ $# -eq 0 ] && ls tests/fuzz/*.cpp >/dev/null 2>&1; then
    sh scripts/fuzz.sh 30 || status=1
fi
exit $status
