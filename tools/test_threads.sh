#!/usr/bin/env bash
# Usage: tools/test_threads.sh [GOOGLETEST_OPTION...]
# Builds the tests of the code that runs threads with ThreadSanitizer and runs them. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/build.sh tsan state_tests
# Only the suites whose code runs threads: the save-state suites in the same program run single-threaded and
# take many minutes under the sanitizer. A --gtest_filter among the arguments takes precedence.
threaded="DiagnosticSessionTest.*:FlatSessionTest.*:BugReportTest.*:SessionLogTest.*:BlobCaptureTest.*:FileFailureTest.*:*/SlowWriterTest.*:ReplayHash.*:ReplayWriterTest.*:Housekeeping.*"
command=(build-tsan/tests/state/state_tests --gtest_brief=1 "--gtest_filter=$threaded" "$@")

# Reports go to standard output because some tests capture standard error.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=stdout"

# The sanitizer of g++ 12 expects the program and its libraries in fixed address ranges. A kernel with
# vm.mmap_rnd_bits above 28 nearly always puts them elsewhere, and the sanitizer then dies before main.
# So turn the randomisation off; where that is forbidden, as in most containers, try until a layout suits it.
if setarch --addr-no-randomize true 2>/dev/null; then
    exec setarch --addr-no-randomize "${command[@]}"
fi

ulimit -c 0
for ((attempt = 0; attempt < 5000; ++attempt)); do
    status=0
    output=$("${command[@]}" 2>&1) || status=$?
    # GoogleTest's banner or a report proves that the sanitizer started: that verdict is final.
    [[ $output == *"Running main()"* || $output == *"WARNING: ThreadSanitizer"* ]] || continue
    echo "$output"
    exit "$status"
done
echo "$output" >&2
echo "ThreadSanitizer cannot start here; try: sysctl vm.mmap_rnd_bits=28" >&2
exit 1
