#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the program with the given arguments.
source "$(dirname "$0")/scripts/setup.sh"
install_missing "${BUILD_PACKAGES[@]}"
build -DSHELFLABELS_BUILD_TESTS=OFF -DSHELFLABELS_BUILD_BENCH=OFF
exec "$BUILD_DIR/src/cli/shelflabels" "$@"
