# Sourced by run.sh and test.sh: installs the Debian packages that are missing, then
# configures and builds. Fails loudly at the first step that fails.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${SHELFLABELS_BUILD_DIR:-$ROOT/build}"

BUILD_PACKAGES=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl-dev libzxing-dev
                qt6-translations-l10n fonts-ipafont-mincho fonts-ipafont-gothic
                libqt6sql6-sqlite libqt6sql6-psql libpq-dev
                libquazip1-qt6-dev libfreexl-dev libexpat1-dev libcups2-dev libfontconfig-dev)
# What the tests run besides the build: the decoders, PostgreSQL, the desktop-file checker, the
# spreadsheet programs that write the workbooks the import is tested on, and a print system of
# their own (cupsd, its command-line tools and the socket backend, which comes with "cups"), and
# the Japanese locale the test server speaks in ("locales").
TEST_PACKAGES=(zbar-tools poppler-utils xvfb xauth desktop-file-utils postgresql
               python3-openpyxl python3-uno libreoffice-calc-nogui
               cups-daemon cups-client cups locales)

install_missing() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$BUILD_DIR" --parallel "${SHELFLABELS_JOBS:-$(nproc)}"
}
