#!/bin/sh
# Builds the wire protocol's fuzz target with clang and libFuzzer and runs it for a fixed number
# of inputs from a seed corpus made of real frames. Arguments: clang++, source root, work folder,
# Qt include folders (colon-separated), the libraries to link.
set -eu
clang="$1"; root="$2"; work="$3"; qt_includes="$4"; libraries="$5"
mkdir -p "$work/corpus"
cp "$root/tests/platform/remote/fuzz/corpus/"* "$work/corpus/"
includes="-I$root"
old_ifs=$IFS; IFS=:
for dir in $qt_includes; do includes="$includes -isystem $dir"; done
IFS=$old_ifs
# shellcheck disable=SC2086
"$clang" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined \
    $includes \
    "$root/tests/platform/remote/fuzz/framefuzz.cpp" \
    "$root/platform/remote/wireprotocol.cpp" "$root/platform/remote/packetcodec.cpp" \
    "$root/platform/remote/packetreader.cpp" "$root/platform/remote/packetwriter.cpp" \
    "$root/platform/remote/requestreader.cpp" \
    "$root/platform/remote/datapacket.cpp" "$root/platform/remote/decimalwire.cpp" \
    $libraries -lz -ldeflate -lisal -o "$work/framefuzz"
"$work/framefuzz" -seed=1 -runs=30000 -max_len=2048 -timeout=10 -rss_limit_mb=2048 "$work/corpus"
