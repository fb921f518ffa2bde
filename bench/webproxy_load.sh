#!/bin/sh
# Load on the web proxy: wrk with 100 connections for 10 s, once straight to
# a loopback origin serving a 10 KB page and once through the proxy in mode
# E; prints both rates (counting only 200 replies with the whole page) and
# their ratio. Needs wrk (Debian package "wrk") and a build of
# webproxy_bench_host: cmake --build build --target webproxy_bench_host
set -eu

BUILD_DIR=${BUILD_DIR:-build}
HOST="$BUILD_DIR/bench/webproxy_bench_host"
CONNECTIONS=${CONNECTIONS:-100}
DURATION=${DURATION:-10s}
PAGE_BYTES=10240

if ! command -v wrk >/dev/null 2>&1; then
    echo "wrk is not installed: install it with 'sudo apt-get install wrk' and run this again." >&2
    exit 2
fi
if [ ! -x "$HOST" ]; then
    echo "$HOST is missing: build it with 'cmake --build $BUILD_DIR --target webproxy_bench_host'." >&2
    exit 2
fi

WORK=$(mktemp -d)
HOST_PID=
cleanup() {
    [ -n "$HOST_PID" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

"$HOST" 120 >"$WORK/ports" &
HOST_PID=$!
tries=0
while ! grep -q '^proxy ' "$WORK/ports" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$HOST_PID" 2>/dev/null; then
        echo "webproxy_bench_host did not start" >&2
        exit 1
    fi
    sleep 0.1
done
ORIGIN_PORT=$(sed -n 's/^origin //p' "$WORK/ports")
PROXY_PORT=$(sed -n 's/^proxy //p' "$WORK/ports")
TARGET="http://127.0.0.1:$ORIGIN_PORT/page"

# request() sends the target: the path to the origin, the absolute URL to
# the proxy (as browsers do); response() counts 200 replies that carry the
# whole page.
write_script() {
    cat >"$1" <<LUA
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) full = 0 end
request = function() return wrk.format("GET", "$2") end
function response(status, headers, body)
    if status == 200 and #body == $PAGE_BYTES then full = full + 1 end
end
function done(summary, latency, requests)
    local total = 0
    for _, thread in ipairs(threads) do total = total + thread:get("full") end
    io.write(string.format("full replies: %d of %d, errors: %d\\n", total, summary.requests,
        summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.status +
        summary.errors.timeout))
end
LUA
}
write_script "$WORK/direct.lua" "/page"
write_script "$WORK/proxied.lua" "$TARGET"

run() {
    wrk -t 4 -c "$CONNECTIONS" -d "$DURATION" -s "$2" "$1" | tee "$WORK/out" >&2
    sed -n 's/^Requests\/sec: *//p' "$WORK/out"
}

echo "straight to the origin (127.0.0.1:$ORIGIN_PORT):" >&2
DIRECT=$(run "http://127.0.0.1:$ORIGIN_PORT/" "$WORK/direct.lua")
echo "through the proxy (127.0.0.1:$PROXY_PORT):" >&2
PROXIED=$(run "http://127.0.0.1:$PROXY_PORT/" "$WORK/proxied.lua")

echo "origin: $DIRECT requests/s"
echo "proxy:  $PROXIED requests/s"
awk -v d="$DIRECT" -v p="$PROXIED" 'BEGIN { if (d > 0) printf "ratio (proxy / origin): %.3f\n", p / d }'
