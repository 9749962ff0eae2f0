#!/usr/bin/env bash
# Runs the native and the WebAssembly photo fingerprints and expects the same lines.
# Exits 77 (the test is skipped) when the WebAssembly build is not there.
set -euo pipefail
native=$1 wasm=$2
if [ ! -f "$wasm" ]; then echo "no WebAssembly build at $wasm (make web builds it)"; exit 77; fi
diff <("$native") <(node --no-experimental-fetch "$wasm") && echo "same sprites natively and in WebAssembly"
