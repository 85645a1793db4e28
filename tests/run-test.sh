#!/usr/bin/env bash
# Runs one test executable with a fresh HOME and XDG folders of its own, so that no
# test touches the real user's files or another test's.
set -u
#   run-test.sh [--xvfb] [--only f,g | --except f,g] <executable> [arguments]
# --only and --except run some of the executable's test functions: a long suite split into
# several CTest entries, each with a time limit of its own and run beside the others.
xvfb=0 only= except=
while :; do
  case "${1:-}" in
    --xvfb) xvfb=1; shift ;;
    --only) only=$2; shift 2 ;;
    --except) except=$2; shift 2 ;;
    *) break ;;
  esac
done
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
# Returning freed pages to the system (allocator_release_to_os_interval_ms) is done under the
# allocator's locks; on a loaded machine an exiting codec thread held them for minutes: keep the pages.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:strict_string_checks=0:intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Qt and FFmpeg are not built with the thread sanitizer: only accesses from our own code are judged.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$here/tsan.supp:second_deadlock_stack=1:history_size=4${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# One clock per entry: Qt Test's watchdog (300 s a function unless told) would stop a slow but
# correct function on a loaded machine long before the entry's own limit. Set it a little under
# that limit, so the limit stays the hang detector and Qt Test still names the function that hung.
if [ -n "${VC_TEST_TIMEOUT:-}" ] && [ "$VC_TEST_TIMEOUT" -gt 0 ] 2>/dev/null; then
  export QTEST_FUNCTION_TIMEOUT=$((VC_TEST_TIMEOUT * 950))
fi
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 QT_LOGGING_RULES="qt.qpa.*=false"
# No session bus: without an address libdbus (asked by SDL's audio start among others) forks to
# launch one, and under the sanitizer a child forked while another thread holds the allocator's
# lock stops on it before it can exec (seen: an editing suite's player thread, for good).
export DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/vc-test-session-bus"
if [ -n "$only" ] || [ -n "$except" ]; then
  exe=$1; shift
  if [ -n "$only" ]; then
    picked=(${only//,/ })
  else
    # Every function but the excepted, so that a new function runs without being listed.
    picked=()
    for f in $(QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$exe" -functions 2>/dev/null | sed -n 's/()$//p'); do
      case ",$except," in *",$f,"*) ;; *) picked+=("$f") ;; esac
    done
    if [ ${#picked[@]} -eq 0 ]; then
      echo "run-test.sh: no function of $exe left to run" >&2
      exit 1
    fi
  fi
  set -- "$exe" "${picked[@]}" "$@"
fi
# VC_TEST_XML=<folder>: also write each function's result and duration there, to find slow ones.
# The run's CPU time goes to <folder>/<test>.cpu: on a machine held to a few cores, CPU is what lasts.
# The X display of --xvfb: 1920x1080 at the server's own dots per inch, or the screen and dots
# per inch of VC_XVFB_SCREEN (WxHxDepth) and VC_XVFB_DPI (192: twice the pixels, as a scaled
# desktop has them).
xvfb_args="-screen 0 ${VC_XVFB_SCREEN:-1920x1080x24}${VC_XVFB_DPI:+ -dpi $VC_XVFB_DPI} -nolisten tcp"
cpu=
if [ -n "${VC_TEST_XML:-}" ] && [ "${1#"${VC_BUILD_DIR:-/nonexistent}"/bin/}" != "$1" ]; then
  mkdir -p "$VC_TEST_XML"
  set -- "$@" -o "$VC_TEST_XML/$(basename "$root").xml,xml" -o -,txt
  cpu="$VC_TEST_XML/$(basename "$root").cpu"
fi
if [ -n "$cpu" ]; then
  [ $xvfb -eq 1 ] && set -- xvfb-run -a -s "$xvfb_args" "$@"
  [ $xvfb -eq 1 ] && export QT_QPA_PLATFORM=xcb || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  "$@"
  rc=$?
  times > "$cpu"
  exit $rc
fi
if [ $xvfb -eq 1 ]; then
  export QT_QPA_PLATFORM=xcb
  exec xvfb-run -a -s "$xvfb_args" "$@"
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$@"
