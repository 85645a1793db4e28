#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test; then
# builds the program optimised, without sanitizers, and runs the suites labelled "optimised" on
# it too (the acceptance suites and those that once failed there alone), since an optimised
# build lays out memory and threads' timing differently.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh"
build="$here/build-test"
# Warnings are errors here (VC_WERROR, with the compilers the tree is kept quiet with), so a
# change that brings one fails rather than adding to the noise.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVC_SANITIZE=ON -DVC_BUILD_TESTS=ON \
  -DVC_BUILD_FUZZERS=ON -DVC_WERROR=ON >/dev/null
cmake --build "$build"
rel="$here/build-rel"
cmake -S "$here" -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVC_BUILD_TESTS=ON -DVC_WERROR=ON >/dev/null
# The benchmarks are built there too, where they are meant to run: the sanitizer build leaves them out.
cmake --build "$rel" --target vc_optimised vc_bench
rc=0
(cd "$build" && ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@") || rc=1
(cd "$rel" && ctest --output-on-failure --timeout 900 -j "$(nproc)" -L optimised "$@") || rc=1
exit $rc
