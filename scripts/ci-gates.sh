#!/usr/bin/env bash
# The checks CI keeps beside the test run. Each gate runs alone or with others:
#   scripts/ci-gates.sh                  every gate, in this order:
#   scripts/ci-gates.sh werror           a Release build of everything with -Werror
#   scripts/ci-gates.sh format           clang-format --dry-run --Werror over src tests bench
#   scripts/ci-gates.sh tidy             clang-tidy with .clang-tidy over src
#   scripts/ci-gates.sh sanitize         the tests built with ASan and UBSan (Debug) and run
#   scripts/ci-gates.sh fuzz             the libFuzzer targets of tests/fuzz, each for a while
# Builds go to build-gates/<gate> (SHELFLABELS_GATES_DIR moves them); the fuzzers run for
# SHELFLABELS_FUZZ_SECONDS each (30). The first gate that fails stops the run.
source "$(dirname "$0")/setup.sh"

GATES_DIR="${SHELFLABELS_GATES_DIR:-$ROOT/build-gates}"
FUZZ_SECONDS="${SHELFLABELS_FUZZ_SECONDS:-30}"
JOBS="$(nproc)"
ALL_GATES=(werror format tidy sanitize fuzz)

say() { printf '\n=== %s: %s\n' "$1" "$2"; }

# The files clang-format and clang-tidy look at: what git tracks, so build trees never count.
tracked() { git -C "$ROOT" ls-files -- "$@"; }

gate_werror() {
    install_missing "${BUILD_PACKAGES[@]}"
    cmake -S "$ROOT" -B "$GATES_DIR/werror" -DCMAKE_BUILD_TYPE=Release -DSHELFLABELS_WERROR=ON \
        -DSHELFLABELS_BUILD_TESTS=ON -DSHELFLABELS_BUILD_BENCH=ON
    cmake --build "$GATES_DIR/werror" --parallel "$JOBS"
}

gate_format() {
    install_missing clang-format
    local files
    mapfile -t files < <(tracked 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
    (cd "$ROOT" && clang-format --dry-run --Werror "${files[@]}")
    echo "${#files[@]} files formatted as .clang-format says"
}

gate_tidy() {
    install_missing "${BUILD_PACKAGES[@]}" clang-tidy
    # Only the compile commands are needed: nothing in src/ includes generated files.
    cmake -S "$ROOT" -B "$GATES_DIR/tidy" -DCMAKE_BUILD_TYPE=Release \
        -DSHELFLABELS_BUILD_TESTS=OFF -DSHELFLABELS_BUILD_BENCH=OFF >/dev/null
    local log="$GATES_DIR/tidy/clang-tidy.log"
    # .clang-tidy makes every finding an error; the log keeps them all, not just the first.
    if ! (cd "$ROOT" && tracked 'src/*.cpp' \
        | xargs -P "$JOBS" -n 1 clang-tidy -p "$GATES_DIR/tidy" --quiet) >"$log" 2>&1; then
        grep -E 'error:|warning:' "$log" | sort -u
        echo "clang-tidy found the above (whole output: $log)"
        return 1
    fi
}

gate_sanitize() {
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    local dir="$GATES_DIR/sanitize"
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DSHELFLABELS_SANITIZE=ON \
        -DSHELFLABELS_WERROR=ON -DSHELFLABELS_BUILD_TESTS=ON -DSHELFLABELS_BUILD_BENCH=OFF
    cmake --build "$dir" --parallel "$JOBS"
    # The PostgreSQL cases run under the sanitizers too.
    source "$ROOT/scripts/test-postgres.sh"
    trap stop_test_postgres EXIT
    start_test_postgres
    local status=0
    # Leaks are reported at exit; UBSan stops at its first report (-fno-sanitize-recover).
    ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir "$dir" --output-on-failure --parallel "$JOBS" || status=$?
    stop_test_postgres
    return "$status"
}

gate_fuzz() {
    install_missing "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
    local dir="$GATES_DIR/fuzz"
    local targets=(fuzz_items fuzz_pattern fuzz_labelfile fuzz_productlist fuzz_spreadsheet fuzz_janlist
                   fuzz_priceextra)
    # -O1 keeps the fuzzers quick while asserts and the sanitizers still look at every input.
    cmake -S "$ROOT" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DSHELFLABELS_BUILD_FUZZ=ON \
        -DSHELFLABELS_BUILD_TESTS=OFF -DSHELFLABELS_BUILD_BENCH=OFF
    cmake --build "$dir" --parallel "$JOBS" --target "${targets[@]}"
    # The fuzzers run side by side, each in a scratch corpus seeded from tests/fuzz/corpus, so
    # the repository's seeds never change; a crash, a hang (-timeout) or an allocation beyond
    # -malloc_limit_mb is written beside its log and fails the gate.
    local target name work failed=0
    local pids=()
    for target in "${targets[@]}"; do
        name="${target#fuzz_}"
        work="$dir/run/$name"
        rm -rf "$work" && mkdir -p "$work/corpus"
        (cd "$work" && "$dir/tests/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 \
            -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len=16384 -print_final_stats=1 \
            "$work/corpus" "$ROOT/tests/fuzz/corpus/$name" >"$work/fuzz.log" 2>&1) &
        pids+=("$!")
    done
    local i
    for i in "${!targets[@]}"; do
        name="${targets[$i]#fuzz_}"
        if wait "${pids[$i]}"; then
            echo "$name: $(grep -m1 -E '^Done [0-9]+ runs' "$dir/run/$name/fuzz.log")"
        else
            failed=1
            echo "$name: FAILED; the input that shows it is in $dir/run/$name:"
            grep -E 'ERROR|SUMMARY|broken|runtime error|Test unit written' "$dir/run/$name/fuzz.log"
        fi
    done
    return "$failed"
}

gates=("$@")
[ ${#gates[@]} -eq 0 ] && gates=("${ALL_GATES[@]}")
for gate in "${gates[@]}"; do
    if ! declare -F "gate_$gate" >/dev/null; then
        echo "unknown gate '$gate'; the gates are: ${ALL_GATES[*]}" >&2
        exit 2
    fi
done
for gate in "${gates[@]}"; do
    say "$gate" "started $(date -u +%T)"
    start=$SECONDS
    "gate_$gate"
    say "$gate" "passed in $((SECONDS - start)) s"
done
