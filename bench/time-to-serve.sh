#!/usr/bin/env bash
# How long a fresh clone's `make run` takes to serve the web app, with an empty
# compiler cache of its own (the shared one is left alone).
# Usage: bench/time-to-serve.sh [COMMIT] [PORT]   (COMMIT defaults to HEAD)
set -euo pipefail
commit=${1:-HEAD}
port=${2:-8765}
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d)
log="$work/run.log"
git clone -q --no-checkout "$repo" "$work/clone"
git -C "$work/clone" checkout -q "$(git -C "$repo" rev-parse "$commit")"
# The web app's npm packages come from the registry as on any fresh machine.
export CCACHE_DIR="$work/ccache"
start=$(date +%s.%N)
(cd "$work/clone" && exec make run PORT="$port" JOBS="${JOBS:-2}") >"$log" 2>&1 &
make_pid=$!
served=""
while kill -0 "$make_pid" 2>/dev/null; do
    if curl -sf -o /dev/null "http://127.0.0.1:$port/"; then
        served=$(date +%s.%N)
        break
    fi
    sleep 1
done
# The server is the make's child: end it, then the make, by their ids.
pkill -TERM -P "$make_pid" 2>/dev/null || true
kill "$make_pid" 2>/dev/null || true
wait "$make_pid" 2>/dev/null || true
if [ -z "$served" ]; then
    echo "make run never served; its log: $log" >&2
    exit 1
fi
targets=$(grep -c '^\[[0-9]*/[0-9]*\] ' "$log" || true)
echo "commit $(git -C "$work/clone" rev-parse --short HEAD): served after $(awk "BEGIN { printf \"%.0f\", $served - $start }") s; $targets build steps"
rm -rf "$work"
