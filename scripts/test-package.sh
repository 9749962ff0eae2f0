#!/usr/bin/env bash
# Checks the Debian package without installing it: its fields and files, then the
# unpacked command (help, version, a sprite command, serving its own web app) and
# its manual page. The argument is a .deb, or a build folder to package first.
#   scripts/test-package.sh build/release/dotloom_0.1.0_amd64.deb
#   scripts/test-package.sh build/debug
set -euo pipefail

work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-package: $*" >&2; exit 1; }

if [ -d "$1" ]; then
    cpack -G DEB -B "$work/out" --config "$1/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
    debs=("$work"/out/dotloom_*.deb)
    deb="${debs[0]}"
else
    deb="$1"
fi
[ -f "$deb" ] || fail "no package at $deb"
[[ "$(basename "$deb")" =~ ^dotloom_[0-9][^_]*_[a-z0-9]+\.deb$ ]] || fail "$deb is not named dotloom_VERSION_ARCH.deb"

# The control fields: dependencies worked out from the binary, libc at least.
info="$(dpkg-deb --info "$deb")"
for field in "Package: dotloom" "Architecture: $(dpkg --print-architecture)" "Maintainer: " \
    "Description: " "Depends: .*libc6 (>= "; do
    grep -q "^ $field" <<<"$info" || fail "dpkg-deb --info lacks '$field'"
done

contents="$(dpkg-deb --contents "$deb")"
for file in ./usr/bin/dotloom ./usr/share/man/man1/dotloom.1.gz ./usr/share/doc/dotloom/README.md \
    ./usr/share/dotloom/web/index.html ./usr/share/dotloom/web/service-worker.js \
    ./usr/share/dotloom/web/manifest.webmanifest ./usr/share/dotloom/web/offline.js \
    ./usr/share/dotloom/web/dotloom.wasm ./usr/share/dotloom/web/icon-512.png; do
    grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
done
# Every file the offline worker lists is in the package.
root="$work/root"
dpkg -x "$deb" "$root"
web="$root/usr/share/dotloom/web"
for listed in $(sed -n "s/^  '\(.*\)',$/\1/p" "$web/service-worker.js"); do
    [ -f "$web/$listed" ] || fail "the worker lists $listed, which the package lacks"
done

# The unpacked command runs.
dotloom="$root/usr/bin/dotloom"
"$dotloom" --help | grep -q "serve" || fail "dotloom --help does not list serve"
if "$dotloom" --version >"$work/version" 2>&1; then
    grep -q "[0-9]\+\.[0-9]\+" "$work/version" || fail "dotloom --version shows no version"
fi
"$dotloom" sprite new 4 3 -o "$work/sprite.png"
[ "$(head -c 8 "$work/sprite.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
    || fail "dotloom sprite new wrote no PNG"

# The manual page renders, names the command and lists its commands.
page="$(MANWIDTH=80 man -l "$root/usr/share/man/man1/dotloom.1.gz" 2>"$work/man.err")"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l complained"; }
for text in "dotloom - pixel-art sprites" SYNOPSIS "sprite" "serve" "/usr/share/dotloom/web"; do
    grep -q -- "$text" <<<"$page" || fail "the manual page lacks '$text'"
done

# With no --root, the unpacked command serves the web app unpacked beside it.
"$dotloom" serve --port 0 >"$work/serve.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    grep -q "http://" "$work/serve.log" && break
    sleep 0.1
done
line="$(head -n1 "$work/serve.log")"
[[ "$line" == "Serving $web at http://"* ]] || fail "dotloom serve said: $line"
url="$(grep -o 'http://[^ ]*/' <<<"$line")"
curl -sf "${url}manifest.webmanifest" | grep -q '"name": "Dotloom"' || fail "the served web app has no manifest"
echo "test-package: $(basename "$deb") is sound"
