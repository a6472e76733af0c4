#!/usr/bin/env bash
# Installs what is missing (the build's packages, the tests' decoders and PostgreSQL), builds,
# starts a private PostgreSQL server for the product master's tests and a private print system
# for the printing tests, runs every test.
source "$(dirname "$0")/scripts/setup.sh"
source "$ROOT/scripts/test-postgres.sh"
source "$ROOT/scripts/test-cups.sh"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# CI sets SHELFLABELS_WERROR=ON: a warning fails the build.
build -DSHELFLABELS_BUILD_TESTS=ON -DSHELFLABELS_WERROR="${SHELFLABELS_WERROR:-OFF}"
trap 'stop_test_cups; stop_test_postgres' EXIT
start_test_postgres
start_test_cups
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
