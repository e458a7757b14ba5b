#!/usr/bin/env bash
# Runs each fuzz target for a bounded time on a corpus of its own, seeded from
# the compiled resources, and prints how many inputs each one tried. A crash
# stops the run and leaves the input beside the corpus (crash-*).
#
# Usage: run_fuzzers.sh FUZZ_BUILD_DIR SECONDS
set -euo pipefail
build=$(realpath "$1")
seconds=$2
status=0
for fuzzer in resource_file_fuzzer dialog_template_fuzzer icon_fuzzer; do
    corpus=$build/fuzz/corpus/$fuzzer
    mkdir -p "$corpus"
    log=$build/fuzz/$fuzzer.log
    echo "== $fuzzer, ${seconds} s"
    if (cd "$build/fuzz" && "./$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/fuzz/$fuzzer-" \
            "$corpus" "$build/fuzz/seeds/$fuzzer" >"$log" 2>&1); then
        result=clean
    else
        result="FOUND A FAULT (see $log)"
        status=1
    fi
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
    echo "$fuzzer: ${runs:-?} executions, corpus $(ls "$corpus" | wc -l) inputs, $result"
done
exit $status
