#!/bin/sh
# Applies .clang-format to every C++ source of the project. clang-format
# comes with the test purpose (scripts/install-deps.sh test).
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
    echo "format: clang-format is missing (package clang-format); scripts/install-deps.sh test installs it" >&2
    exit 1
fi
find src tests -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i
