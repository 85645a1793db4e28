#!/usr/bin/env bash
# Runs one test executable with a fresh HOME and XDG folders of its own, so that no
# test touches the real user's files or another test's.
set -u
xvfb=0
if [ "${1:-}" = "--xvfb" ]; then xvfb=1; shift; fi
root=${VC_TEST_ROOT:?}
rm -rf "$root"
mkdir -p "$root/home/Documents" "$root/data" "$root/config" "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" \
       XDG_DOCUMENTS_DIR="$root/home/Documents"
here=$(cd "$(dirname "$0")" && pwd)
# The leak checker's record of dynamic TLS (intercept_tls_get_addr) goes stale for the main thread
# of a program that loads Qt plug-ins, and its exit-time scan then crashes on it: leave it off.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Qt and FFmpeg are not built with the thread sanitizer: only accesses from our own code are judged.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$here/tsan.supp:second_deadlock_stack=1:history_size=4${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 QT_LOGGING_RULES="qt.qpa.*=false"
# VC_TEST_XML=<folder>: also write each function's result and duration there, to find slow ones.
if [ -n "${VC_TEST_XML:-}" ] && [ "${1#"${VC_BUILD_DIR:-/nonexistent}"/bin/}" != "$1" ]; then
  mkdir -p "$VC_TEST_XML"
  set -- "$@" -o "$VC_TEST_XML/$(basename "$1").xml,xml" -o -,txt
fi
if [ $xvfb -eq 1 ]; then
  export QT_QPA_PLATFORM=xcb
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" "$@"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$@"
