#!/usr/bin/env bash
# Compiles a one-line file that includes HEADER with the include folders a library is built
# with, and checks the outcome: "refused" (the build stops there: a guard header's #error or
# no such file) or "allowed" (it compiles). The allowed cases show that a refusal comes from
# the border, not from a probe that cannot compile at all.
# Usage: include_probe.sh CXX 'DIR|DIR|...' HEADER refused|allowed
set -u
cxx=$1
dirs=$2
header=$3
expect=$4
probe=$(mktemp --suffix .cpp)
trap 'rm -f "$probe"' EXIT
echo "#include $header" >"$probe"
args=()
IFS='|' read -r -a list <<<"$dirs"
for d in "${list[@]}"; do
    [ -n "$d" ] && args+=("-I$d")
done
out=$("$cxx" -std=c++20 -fsyntax-only "${args[@]}" "$probe" 2>&1)
code=$?
case "$expect" in
allowed)
    if [ "$code" -ne 0 ]; then
        echo "FAIL: $header should compile here:"
        echo "$out" | head -n 5
        exit 1
    fi
    ;;
refused)
    if [ "$code" -eq 0 ]; then
        echo "FAIL: $header compiles in a library that may not use it"
        exit 1
    fi
    if ! echo "$out" | grep -qE "this library does not link it|No such file"; then
        echo "FAIL: $header failed for another reason than the border:"
        echo "$out" | head -n 5
        exit 1
    fi
    echo "$out" | grep -E "error" | head -n 1
    ;;
esac
exit 0
