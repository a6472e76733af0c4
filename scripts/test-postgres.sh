# Sourced by test.sh: a private PostgreSQL server for the product master's tests, on a temporary
# folder and a loopback port, its socket in that folder. The tests find it through
# SHELFLABELS_TEST_PG*; when it cannot start they skip their PostgreSQL cases and say why.
# The trust user owns the server; one role, SHELFLABELS_TEST_PGPWUSER, must give its password
# (SHELFLABELS_TEST_PGPASSWORD), so a refusal is met as a shop's server gives it. The server
# speaks Japanese when the machine has the locale (SHELFLABELS_TEST_PGLANG=ja), as a Japanese
# installation refuses a password in Japanese before any session could ask for another language.

PG_TEST_DIR=""
PG_TEST_RUN=()

PG_TEST_PW_USER=shelflabels_pw
PG_TEST_JA_LOCALE=ja_JP.UTF-8

pg_test_has_japanese() {
    locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'
}

# Makes the Japanese locale when it is missing and this shell may (root, Debian's locale-gen).
pg_test_japanese_locale() {
    pg_test_has_japanese && return 0
    [ "$(id -u)" -eq 0 ] && [ -f /etc/locale.gen ] && command -v locale-gen >/dev/null || return 1
    if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen; then
        echo 'ja_JP.UTF-8 UTF-8' >>/etc/locale.gen || return 1
    fi
    locale-gen >/dev/null 2>&1 || return 1
    pg_test_has_japanese
}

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
    # The first matching line wins: the password role's own before initdb's trust for all.
    local hba="$PG_TEST_DIR/data/pg_hba.conf"
    { echo "host all $PG_TEST_PW_USER 127.0.0.1/32 scram-sha-256"; cat "$hba"; } >"$hba.new" &&
        cat "$hba.new" >"$hba" && rm -f "$hba.new"
    # Messages are translated into the server's character set: without a UTF-8 LC_CTYPE the
    # Japanese arrives as question marks.
    local lang=en options=""
    local env_run=(env)
    if pg_test_japanese_locale; then
        lang=ja
        options="-c lc_messages=$PG_TEST_JA_LOCALE"
        env_run=(env LC_CTYPE="$PG_TEST_JA_LOCALE")
    else
        echo "No $PG_TEST_JA_LOCALE locale: the PostgreSQL test server speaks English." >&2
    fi
    local port attempt
    for attempt in 1 2 3 4 5 6 7 8; do
        port=$((20000 + RANDOM % 40000))
        if "${PG_TEST_RUN[@]}" "${env_run[@]}" "$bindir/pg_ctl" -D "$PG_TEST_DIR/data" \
                -l "$PG_TEST_DIR/server.log" -w -t 60 \
                -o "-p $port -k $PG_TEST_DIR -c listen_addresses=127.0.0.1 $options" start >/dev/null; then
            export SHELFLABELS_TEST_PGHOST=127.0.0.1
            export SHELFLABELS_TEST_PGPORT=$port
            export SHELFLABELS_TEST_PGUSER=shelflabels
            export SHELFLABELS_TEST_PGLANG=$lang
            PG_TEST_BIN="$bindir"
            echo "PostgreSQL test server on 127.0.0.1:$port ($lang)"
            pg_test_password_role "$port"
            return 0
        fi
    done
    pg_test_warn "no free port or the server would not start"
}

# A password of this run's own; the role owns a database of its name to open a master in.
pg_test_password_role() {
    local password
    password="pw$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
    if "$PG_TEST_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$1" -U shelflabels -d postgres \
            -c "CREATE ROLE $PG_TEST_PW_USER LOGIN PASSWORD '$password'" \
            -c "CREATE DATABASE $PG_TEST_PW_USER OWNER $PG_TEST_PW_USER" >/dev/null; then
        export SHELFLABELS_TEST_PGPWUSER=$PG_TEST_PW_USER
        export SHELFLABELS_TEST_PGPASSWORD=$password
    else
        echo "The PostgreSQL password role could not be made; its cases will be skipped." >&2
    fi
}

stop_test_postgres() {
    [ -n "$PG_TEST_DIR" ] || return 0
    if [ -n "${PG_TEST_BIN:-}" ]; then
        "${PG_TEST_RUN[@]}" "$PG_TEST_BIN/pg_ctl" -D "$PG_TEST_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PG_TEST_DIR"
    PG_TEST_DIR=""
}
