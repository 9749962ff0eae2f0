#!/usr/bin/env bash
# `dotloom serve` against nginx (Debian's nginx-light, sendfile on) on loopback
# ports: the same files, the same load (wrk, 2 threads, 32 connections), taken in
# turns, medians of RUNS runs. Each server logs every request to a file, as it
# does by default. Prints requests a second and the ratio of each pair of runs;
# asserts nothing.
# Usage: bench/serve-vs-nginx.sh path/to/dotloom [RUNS] [SECONDS]
set -euo pipefail
dotloom=$(realpath "${1:?usage: $0 path/to/dotloom [RUNS] [SECONDS]}")
runs=${2:-3}
seconds=${3:-5}
nginx=${NGINX:-/usr/sbin/nginx}
command -v wrk >/dev/null || { echo "wrk is missing: scripts/install-deps.sh" >&2; exit 1; }
[ -x "$nginx" ] || { echo "nginx is missing: scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root" "$work/nginx"
# nginx reads the files as its own user, not as the one who started it.
chmod 755 "$work" "$work/root"
head -c 2048 /dev/urandom >"$work/root/2k.bin"
head -c 204800 /dev/urandom >"$work/root/200k.bin"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
dotloom_port=$(free_port)
nginx_port=$(free_port)

"$dotloom" serve --root "$work/root" --port "$dotloom_port" >"$work/dotloom.log" 2>&1 &
pids+=($!)
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
    sendfile on;
    keepalive_requests 100000;
    access_log $work/nginx/access.log;
    default_type application/octet-stream;
    client_body_temp_path $work/nginx;
    proxy_temp_path $work/nginx;
    fastcgi_temp_path $work/nginx;
    uwsgi_temp_path $work/nginx;
    scgi_temp_path $work/nginx;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/root;
    }
}
CONF
"$nginx" -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)

for port in "$dotloom_port" "$nginx_port"; do
    for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$port/2k.bin" && break; sleep 0.1; done
done

# Requests a second; a run with socket errors or answers other than 2xx fails the bench.
rate() { # port path name
    local out
    out=$(wrk -t2 -c32 -d"${seconds}s" "http://127.0.0.1:$1/$2")
    if grep -qE 'Non-2xx|Socket errors' <<<"$out"; then
        echo "bad answers from port $1 ($3): $out" >&2
        exit 1
    fi
    awk '/Requests\/sec/ { print $2 }' <<<"$out"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each dotloom run is paired with the nginx run right after it, so both meet the
# same load from whatever else the machine runs; the ratio is the median of pairs.
printf '%-9s %14s %14s %7s\n' file "dotloom req/s" "nginx req/s" ratio
for file in 2k.bin 200k.bin; do
    ours=() theirs=() ratios=()
    for _ in $(seq "$runs"); do
        a=$(rate "$dotloom_port" "$file" dotloom)
        b=$(rate "$nginx_port" "$file" nginx)
        ours+=("$a") theirs+=("$b") ratios+=("$(awk "BEGIN { print $a / $b }")")
    done
    printf '%-9s %14.0f %14.0f %7.2f   (pair ratios: %s)\n' "$file" \
        "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"
done
