#!/usr/bin/env bash
# Fuzzes one reader of outside input with libFuzzer for a while:
#   scripts/fuzz.sh SceneReader|InputScript|BuildList|Settings SECONDS
# Builds the fuzz programs out of tree in build-fuzz/ with clang (every library instrumented, with
# ASan and UBSan), seeds from fuzz/corpus/TARGET and content/, keeps what it finds new in
# build-fuzz/corpus/TARGET and writes a crashing input to build-fuzz/crashes/. Exit status 0 when
# nothing was found. Clang is optional for the project: without it this says so and stops (./test
# replays the seed corpora with the ordinary compiler either way).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/fuzz.sh SceneReader|InputScript|BuildList|Settings SECONDS" >&2; exit 2; }
[ $# -eq 2 ] || usage
target="$1"
seconds="$2"
case "$target" in
  SceneReader) seeds=(content/scenes) ;;
  InputScript) seeds=(content/demo.input) ;;
  BuildList) seeds=(content/build.json) ;;
  Settings) seeds=() ;;
  *) usage ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if ! command -v clang++ >/dev/null 2>&1; then
  echo "scripts/fuzz.sh needs clang++ with libFuzzer (Debian: apt-get install clang); not installed" >&2
  exit 2
fi

./scripts/deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZURO_FUZZ=ON >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

corpus="build-fuzz/corpus/$target"
mkdir -p "$corpus" build-fuzz/crashes
# libFuzzer takes folders: the seeds join the working corpus (files already there are kept).
find "fuzz/corpus/$target" "${seeds[@]}" -type f -exec cp -n -t "$corpus" {} +
# A single input that takes seconds, or a run that holds gigabytes, is a fault as well.
ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" UBSAN_OPTIONS="print_stacktrace=1" \
  "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="build-fuzz/crashes/$target-" "$corpus"
