#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this
# machine lacks. Does nothing (and needs no network) when everything is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libspng-dev zlib1g-dev libgif-dev nlohmann-json3-dev libcli11-dev
    emscripten libstb-dev chromium
    clang-14 libclang-rt-14-dev clang-format-14 wrk libmicrohttpd-dev
    librsvg2-bin help2man dpkg-dev file man-db curl python3 nginx-light
    libjpeg62-turbo-dev libwebp-dev python3-pil
    libvpx-dev libmatroska-dev libebml-dev libwebm-dev libzip-dev
)
# Node comes from Debian unless the machine already has one (which is then kept).
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The web app's npm packages (its GIF, WebP and ZIP writers) and the browser tests', exactly as locked; redone only when the lock changed.
web="$(dirname "$0")/../hosts/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.dotloom-installed-lock"; then
    (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$web/package-lock.json" "$web/node_modules/.dotloom-installed-lock"
fi
