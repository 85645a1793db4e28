#!/usr/bin/env bash
# Refreshes doc/screenshots (the pictures the README shows) from the acceptance walks of
# converting and editing, run on an optimised build under Xvfb with a window manager
# (openbox), as a user's desktop has one.
#   tools/doc-screenshots.sh [build folder, default build-rel]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build-rel}" && pwd)
cmake --build "$build" --target acceptance_convert acceptance_edit
shots="$build/screenshots"
rm -rf "$shots"

# One walk on a display of its own, with openbox managing it before the program starts.
walk() {
  local suite=$1
  VC_TEST_ROOT="$build/testhome/doc-$suite" VC_SOURCE_DIR="$here" VC_BUILD_DIR="$build" \
    xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
      ready=$(mktemp -u)
      openbox --sm-disable --startup "touch $ready" &
      wm=$!
      while [ ! -e "$ready" ]; do
        kill -0 $wm 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
        sleep 0.2
      done
      rm -f "$ready"
      QT_QPA_PLATFORM=xcb "$0" "$1"
      rc=$?
      kill $wm
      exit $rc' "$here/tests/run-test.sh" "$build/bin/acceptance_$suite"
}
walk convert
walk edit

out="$here/doc/screenshots"
copy() { cp "$shots/$1.png" "$out/$2.png"; }
copy convert_1_rows main-window-rows
copy convert_3_format_customized format-dialog
copy convert_6_history history
copy convert_7_player_screen history-player
for tab in trim adjust effect watermark subtitle audio tag; do
  copy "walk_edit_$tab" "edit-$tab"
done
echo "doc/screenshots refreshed from $shots"
