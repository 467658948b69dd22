#!/bin/sh
# Builds the decimal fuzz target with clang and libFuzzer and runs it for a fixed number of
# inputs from the seed corpus. Arguments: clang++, source root, work folder, Qt include folders
# (colon-separated), Qt Core to link.
set -eu
clang="$1"; root="$2"; work="$3"; qt_includes="$4"; libraries="$5"
mkdir -p "$work/corpus"
cp "$root/tests/platform/text/fuzz/corpus/"* "$work/corpus/"
includes="-I$root"
old_ifs=$IFS; IFS=:
for dir in $qt_includes; do includes="$includes -isystem $dir"; done
IFS=$old_ifs
# shellcheck disable=SC2086
"$clang" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -DTARVIK_FUZZ_DECIMAL \
    -fno-sanitize-recover=undefined $includes \
    "$root/tests/platform/text/fuzz/decimalfuzz.cpp" \
    "$root/platform/text/decimal.cpp" "$root/platform/text/decimaldigits.cpp" \
    $libraries -o "$work/decimalfuzz"
"$work/decimalfuzz" -seed=1 -runs=300000 -max_len=300 -timeout=10 -artifact_prefix="$work/" "$work/corpus"
