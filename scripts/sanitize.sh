#!/usr/bin/env bash
# Builds out of tree with sanitizers and runs the suite through CTest:
#   scripts/sanitize.sh [address|thread|all] [ctest arguments...]
# address (the default): build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer, every
#   test, the window smoke test included. LeakSanitizer is on; scripts/lsan.supp silences leaks
#   inside the system's graphics, font and audio libraries only, so that a leak of ours still fails.
# thread: build-tsan/ with ThreadSanitizer, the tests whose code runs on several threads (the
#   main-thread dispatcher, the ad manager's notices from the provider's thread, the log).
# all: both. Any sanitizer report fails its test (halt_on_error), and so the script.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-address}"
[ $# -gt 0 ] && shift
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-4}"
./scripts/deps.sh

address() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  cmake --build build-asan -j "$jobs"
  # The GL driver is loaded and unloaded by the graphics library: kept loaded in the window smoke
  # test, its leaks are named, and so suppressed, instead of showing as an unknown module.
  local driver="/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so"
  [ -e "$driver" ] && export ZURO_PRELOAD="$(gcc -print-file-name=libasan.so) $driver"
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" "$@"
}

thread() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
  cmake --build build-tsan -j "$jobs" --target engine_tests ads_tests
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^(Dispatcher|SdkManagerClose|Log)' "$@"
}

case "$mode" in
  address) address "$@" ;;
  thread) thread "$@" ;;
  all) address "$@" && thread "$@" ;;
  *) echo "usage: scripts/sanitize.sh [address|thread|all] [ctest arguments...]" >&2; exit 2 ;;
esac
