#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVC_BUILD_TESTS=OFF >/dev/null
# The program and what it brings along (the codec library with its disc probe program, the
# Resources with their fonts), and the icons `cmake --install` takes; not the benchmarks or
# the tools, which bench/run-all and the test command build when they need them.
cmake --build "$build" --target QuorvelVideoConverter vc_icons
exec "$build/bin/QuorvelVideoConverter" "$@"
