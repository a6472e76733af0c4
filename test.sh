#!/usr/bin/env bash
# Installs what is missing (the build's packages and the tests' decoders), builds, runs every test.
source "$(dirname "$0")/scripts/setup.sh"
TEST_PACKAGES=(zbar-tools poppler-utils xvfb xauth desktop-file-utils)
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
build -DSHELFLABELS_BUILD_TESTS=ON
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" "$@"
