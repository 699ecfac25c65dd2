#!/usr/bin/env bash
# Builds one libFuzzer target in its own clang tree and fuzzes it for a while:
#   tools/run-fuzz.sh TARGET SECONDS       e.g. tools/run-fuzz.sh scenario_fuzz 600
# The whole tree is built with coverage and AddressSanitizer/UBSan, so findings inside the library count.
# The seeds of fuzz/corpus/<name>/ are copied into build-fuzz/corpus/TARGET, which grows as the fuzzer
# learns; findings land in build-fuzz/findings/TARGET. Exits non-zero when the fuzzer finds something.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: tools/run-fuzz.sh TARGET [SECONDS]" >&2
    exit 2
fi
target=$1
seconds=${2:-60}
name=${target%_fuzz}

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
seeds="$root/fuzz/corpus/$name"
if [ ! -f "$root/fuzz/$target.cpp" ]; then
    echo "run-fuzz.sh: no fuzz target $target (fuzz/$target.cpp)" >&2
    exit 2
fi

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVEXA_BUILD_UI=OFF -DVEXA_BUILD_TESTS=OFF -DVEXA_BUILD_BENCH=OFF -DVEXA_BUILD_FUZZ=ON
cmake --build "$build" --target "$target" -j2

corpus="$build/corpus/$target"
findings="$build/findings/$target"
mkdir -p "$corpus" "$findings"
if [ -d "$seeds" ]; then
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
fi
# An input that takes longer than 10 s is reported as a hang.
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
         -artifact_prefix="$findings/")
if [ -f "$root/fuzz/$name.dict" ]; then
    options+=(-dict="$root/fuzz/$name.dict")
fi

echo "run-fuzz.sh: $target for ${seconds}s, corpus $corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
"$build/fuzz/$target" "${options[@]}" "$corpus"
