# Sourced by test.sh: a private PostgreSQL server for the product master's tests, on a temporary
# folder and a loopback port, its socket in that folder. The tests find it through
# SHELFLABELS_TEST_PG*; when it cannot start they skip their PostgreSQL cases and say why.

PG_TEST_DIR=""
PG_TEST_RUN=()

pg_test_warn() {
    echo "PostgreSQL test server not started ($1); the PostgreSQL cases will be skipped." >&2
    [ -n "$PG_TEST_DIR" ] && [ -f "$PG_TEST_DIR/server.log" ] && tail -n 5 "$PG_TEST_DIR/server.log" >&2
    return 0
}

start_test_postgres() {
    local bindir
    bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
    if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
        pg_test_warn "no PostgreSQL installed"
        return 0
    fi
    PG_TEST_DIR="$(mktemp -d "${TMPDIR:-/tmp}/shelflabels-pg.XXXXXX")"
    if [ "$(id -u)" -eq 0 ]; then
        # The server refuses to run as root.
        local owner=postgres
        getent passwd postgres >/dev/null || owner=nobody
        chown "$owner" "$PG_TEST_DIR"
        PG_TEST_RUN=(runuser -u "$owner" --)
    fi
    chmod 700 "$PG_TEST_DIR"
    if ! "${PG_TEST_RUN[@]}" "$bindir/initdb" -D "$PG_TEST_DIR/data" -U shelflabels --auth=trust \
            -E UTF8 --no-locale >"$PG_TEST_DIR/initdb.log" 2>&1; then
        tail -n 5 "$PG_TEST_DIR/initdb.log" >&2
        pg_test_warn "initdb failed"
        return 0
    fi
    local port attempt
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        if "${PG_TEST_RUN[@]}" "$bindir/pg_ctl" -D "$PG_TEST_DIR/data" -l "$PG_TEST_DIR/server.log" \
                -w -t 60 -o "-p $port -k $PG_TEST_DIR -c listen_addresses=127.0.0.1" start >/dev/null; then
            export SHELFLABELS_TEST_PGHOST=127.0.0.1
            export SHELFLABELS_TEST_PGPORT=$port
            export SHELFLABELS_TEST_PGUSER=shelflabels
            PG_TEST_BIN="$bindir"
            echo "PostgreSQL test server on 127.0.0.1:$port"
            return 0
        fi
    done
    pg_test_warn "no free port or the server would not start"
}

stop_test_postgres() {
    [ -n "$PG_TEST_DIR" ] || return 0
    if [ -n "${PG_TEST_BIN:-}" ]; then
        "${PG_TEST_RUN[@]}" "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PG_TEST_DIR"
    PG_TEST_DIR=""
}
