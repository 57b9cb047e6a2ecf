#!/bin/sh
# Applies .clang-format to every C++ source of the project.
set -eu
cd "$(dirname "$0")/.."
find src tests -name '*.cpp' -o -name '*.h' -o -name '*.c' | xargs clang-format -i
