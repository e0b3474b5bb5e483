#pragma once
// One fuzz target: a reader fed arbitrary bytes. Each fuzz/<Name>Fuzz.cpp defines the libFuzzer
// entry point; built with clang and -fsanitize=fuzzer it is a fuzzer (scripts/fuzz.sh), linked
// with fuzz/ReplayMain.cpp it replays corpus files once (the FuzzReplay tests of ./test).
// A target may throw only the reader's own LoadError; anything else is a fault it found.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
