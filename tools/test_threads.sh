#!/usr/bin/env bash
# Usage: tools/test_threads.sh [GOOGLETEST_OPTION...]
# Builds the tests of the code that runs threads with ThreadSanitizer and runs them. Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

# The launcher's job tests run its frame loop in a real window, so the whole run gets one X server of its own.
if [[ -z ${TEST_THREADS_UNDER_XVFB:-} ]]; then
    tools/build.sh tsan state_tests loop_window_tests media_job_tests
    TEST_THREADS_UNDER_XVFB=1 exec tools/with_xvfb.sh tools/test_threads.sh "$@"
fi

# Only the suites whose code runs threads: the save-state suites in the same program run single-threaded and
# take many minutes under the sanitizer. A --gtest_filter among the arguments takes precedence.
state_suites="DiagnosticSessionTest.*:FlatSessionTest.*:BugReportTest.*:SessionLogTest.*:BlobCaptureTest.*:FileFailureTest.*:*/SlowWriterTest.*:ReplayHash.*:ReplayWriterTest.*:Housekeeping.*"
# The launcher's background jobs: its worker, the launch-time mod commit held and cancelled, the save import.
job_tests="LauncherJobs.*:PlayJobs.*:LauncherLoop.AQuitDuringAHeldLaunchCommitEndsTheLoopRightAfterIt:LauncherLoop.ACancelledLaunchCommitSaysSoAndShowsTheModsView:LauncherLoop.ASaveImportRunsOnAWorkerAndReportsBack"

# Mesa's software renderer runs a thread pool of its own that the sanitizer cannot see into (it reported a
# mutex of that pool destroyed while one of its threads still held it); with no pool it draws on the calling
# thread, so every report is about this program's threads.
export LP_NUM_THREADS=0
# Reports go to standard output because some tests capture standard error.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=stdout"

# Runs one test program under the sanitizer.
# The sanitizer of g++ 12 expects the program and its libraries in fixed address ranges. A kernel with
# vm.mmap_rnd_bits above 28 nearly always puts them elsewhere, and the sanitizer then dies before main.
# So turn the randomisation off; where that is forbidden, as in most containers, try until a layout suits it.
run_sanitized() {
    if setarch --addr-no-randomize true 2>/dev/null; then
        setarch --addr-no-randomize "$@"
        return
    fi
    ulimit -c 0
    local output status attempt
    for ((attempt = 0; attempt < 5000; ++attempt)); do
        status=0
        output=$("$@" 2>&1) || status=$?
        # GoogleTest's banner or a report proves that the sanitizer started: that verdict is final.
        [[ $output == *"Running main()"* || $output == *"WARNING: ThreadSanitizer"* ]] || continue
        echo "$output"
        return "$status"
    done
    echo "$output" >&2
    echo "ThreadSanitizer cannot start here; try: sysctl vm.mmap_rnd_bits=28" >&2
    return 1
}

status=0
run_sanitized build-tsan/tests/state/state_tests --gtest_brief=1 "--gtest_filter=$state_suites" "$@" || status=$?
run_sanitized build-tsan/tests/launcher_ui/loop_window_tests --gtest_brief=1 "--gtest_filter=$job_tests" "$@" ||
    status=$?
# The preparation job: the host's work on its thread against the polls of the UI thread.
run_sanitized build-tsan/tests/launcher/media_job_tests --gtest_brief=1 "$@" || status=$?
exit "$status"
