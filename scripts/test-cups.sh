# Sourced by test.sh: a private print system for the printing tests. cupsd from Debian runs in the
# foreground on a temporary folder of its own (configuration, spool, cache, logs) and a loopback
# port; its queues print to a network printer that is a loopback listener speaking AppSocket
# (tests/support/appsocket_listener), which keeps every job it receives as a file. Nothing of the
# machine's own print system is read or changed. The tests find it through SHELFLABELS_TEST_CUPS*;
# when it cannot start they skip their print-system cases and say why.

CUPS_TEST_DIR=""
CUPS_TEST_PID=""
CUPS_TEST_LISTENER_PID=""

# The queues the tests print to: two printers of one network printer, each with its own
# calibration in the tests, and one the tests stop or make refuse jobs.
CUPS_TEST_QUEUES=(Office-Laser Back-Room Broken-Queue)

cups_test_warn() {
    echo "Print system for the tests not started ($1); the print-system cases will be skipped." >&2
    [ -n "$CUPS_TEST_DIR" ] && [ -f "$CUPS_TEST_DIR/log/error_log" ] \
        && tail -n 5 "$CUPS_TEST_DIR/log/error_log" >&2
    return 0
}

# Waits up to about ten seconds for a command to succeed.
cups_test_wait() {
    local attempt
    for attempt in $(seq 1 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

start_test_cups() {
    local listener="$BUILD_DIR/tests/support/appsocket_listener"
    if [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null \
            || [ ! -x /usr/lib/cups/backend/socket ]; then
        cups_test_warn "cupsd, lpadmin or the socket backend is not installed"
        return 0
    fi
    if [ ! -x "$listener" ]; then
        cups_test_warn "the listener was not built"
        return 0
    fi
    CUPS_TEST_DIR="$(mktemp -d "${TMPDIR:-/tmp}/shelflabels-cups.XXXXXX")"
    chmod 755 "$CUPS_TEST_DIR"
    mkdir -p "$CUPS_TEST_DIR"/{conf/ppd,conf/ssl,spool/tmp,cache,state/certs,log,printer}
    # As root cupsd runs its backends as lp (they write nothing here) and takes the
    # administration from root; as anyone else it runs as that user.
    local identity="User lp
Group lp
SystemGroup root"
    [ "$(id -u)" -ne 0 ] && identity="SystemGroup $(id -gn)"
    chmod 1777 "$CUPS_TEST_DIR/spool/tmp"
    chmod 777 "$CUPS_TEST_DIR/printer"

    "$listener" "$CUPS_TEST_DIR/printer" 2>"$CUPS_TEST_DIR/log/listener.log" &
    CUPS_TEST_LISTENER_PID=$!
    if ! cups_test_wait test -s "$CUPS_TEST_DIR/printer/port"; then
        cups_test_warn "the network printer's listener did not start"
        return 0
    fi
    local printer_port
    printer_port="$(cat "$CUPS_TEST_DIR/printer/port")"

    cat >"$CUPS_TEST_DIR/conf/cups-files.conf" <<EOF
ServerRoot $CUPS_TEST_DIR/conf
RequestRoot $CUPS_TEST_DIR/spool
TempDir $CUPS_TEST_DIR/spool/tmp
CacheDir $CUPS_TEST_DIR/cache
StateDir $CUPS_TEST_DIR/state
AccessLog $CUPS_TEST_DIR/log/access_log
ErrorLog $CUPS_TEST_DIR/log/error_log
PageLog $CUPS_TEST_DIR/log/page_log
$identity
Sandboxing Relaxed
FileDevice No
EOF
    local port attempt
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        cat >"$CUPS_TEST_DIR/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel info
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
WebInterface No
JobRetryInterval 1
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
        /usr/sbin/cupsd -f -c "$CUPS_TEST_DIR/conf/cupsd.conf" -s "$CUPS_TEST_DIR/conf/cups-files.conf" \
            >>"$CUPS_TEST_DIR/log/cupsd.log" 2>&1 &
        CUPS_TEST_PID=$!
        if cups_test_wait env CUPS_SERVER="127.0.0.1:$port" lpstat -r; then
            break
        fi
        kill "$CUPS_TEST_PID" 2>/dev/null || true
        wait "$CUPS_TEST_PID" 2>/dev/null || true
        CUPS_TEST_PID=""
    done
    if [ -z "$CUPS_TEST_PID" ]; then
        cups_test_warn "cupsd would not start on a free loopback port"
        return 0
    fi
    # Raw queues: the job reaches the printer as the program sent it (a PDF), which the tests
    # rasterise as the printer would.
    local queue
    for queue in "${CUPS_TEST_QUEUES[@]}"; do
        if ! CUPS_SERVER="127.0.0.1:$port" lpadmin -p "$queue" -E \
                -v "socket://127.0.0.1:$printer_port" >>"$CUPS_TEST_DIR/log/lpadmin.log" 2>&1; then
            tail -n 5 "$CUPS_TEST_DIR/log/lpadmin.log" >&2
            cups_test_warn "the queue $queue could not be set up"
            stop_test_cups
            return 0
        fi
    done
    CUPS_SERVER="127.0.0.1:$port" lpadmin -d "${CUPS_TEST_QUEUES[0]}" >/dev/null 2>&1 || true
    export SHELFLABELS_TEST_CUPS_SERVER="127.0.0.1:$port"
    export SHELFLABELS_TEST_CUPS_OUTPUT="$CUPS_TEST_DIR/printer"
    export SHELFLABELS_TEST_CUPS_QUEUES="$(IFS=,; echo "${CUPS_TEST_QUEUES[*]}")"
    echo "Print system for the tests on 127.0.0.1:$port, printer on 127.0.0.1:$printer_port"
}

stop_test_cups() {
    [ -n "$CUPS_TEST_DIR" ] || return 0
    local pid
    for pid in "$CUPS_TEST_PID" "$CUPS_TEST_LISTENER_PID"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    CUPS_TEST_PID=""
    CUPS_TEST_LISTENER_PID=""
    rm -rf "$CUPS_TEST_DIR"
    CUPS_TEST_DIR=""
    unset SHELFLABELS_TEST_CUPS_SERVER SHELFLABELS_TEST_CUPS_OUTPUT SHELFLABELS_TEST_CUPS_QUEUES
}
