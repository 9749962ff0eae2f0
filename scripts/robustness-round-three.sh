#!/usr/bin/env bash
# The command-line reproductions of the third adversarial round (docs/robustness.md),
# each run as the report wrote it, with the sound result checked. The server's
# cases are in hosts/server/tests/HttpServerHardeningTest.cpp.
# Usage: scripts/robustness-round-three.sh path/to/dotloom
set -u
D=$(realpath "${1:?usage: $0 path/to/dotloom}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }
# check NAME COMMAND...: the command must succeed.
check() { local name=$1; shift; if "$@"; then pass; else fail "$name"; fi; }
# status NAME EXPECTED COMMAND...: the command must exit with EXPECTED.
status() {
    local name=$1 want=$2; shift 2
    "$@" >out.txt 2>err.txt
    local got=$?
    if [ "$got" = "$want" ]; then pass; else fail "$name: exit $got, not $want ($(head -c 300 err.txt))"; fi
}
no_raw_controls() { ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$@"; }

# 2. sprite fill fills the whole region; --limit is the kit's bound and says so.
"$D" sprite new 64 64 -o f.png && "$D" sprite fill f.png -o f.png --at 0,0 --color F00
check "fill exits 0" test $? = 0
"$D" sprite new 64 64 -o red.png && "$D" sprite paint red.png -o red.png --at 0,0 --size 64 --color F00
check "fill covers all 4096 pixels" cmp -s f.png red.png
"$D" sprite new 64 64 -o g.png
status "fill --limit reports the cap" 0 "$D" sprite fill g.png -o g.png --at 0,0 --color F00 --limit 2048
check "fill --limit says so on stderr" grep -q "stopped at the --limit of 2048" err.txt
check "fill help names the limit" sh -c "'$D' sprite fill --help | grep -q -- --limit"

# 3. Names that are not UTF-8: no abort, escaped in messages, U+FFFD in JSON.
status "sheet of a missing non-UTF-8 name" 1 "$D" sheet "$(printf 'n\xff.png')" -o s.png --json s.json
check "its message escapes the byte" grep -qF 'n\xff.png' err.txt
check "nothing written when the input is missing" test ! -e s.png -a ! -e s.json
cp f.png "$(printf 'n\xff.png')"
status "sheet of a non-UTF-8 name" 0 "$D" sheet "$(printf 'n\xff.png')" -o s.png --json s.json
check "the map holds U+FFFD" grep -q $'"filename": "n\xef\xbf\xbd.png"' s.json
cat > i.json <<'EOF'
{"steps": [{"tap": "palette:5"}, {"stroke": {"pixels": [[3, 3], [5, 3]]}}, {"tap": "insert"}, {"wait": 0.3}]}
EOF
status "run --documents with a non-UTF-8 name" 0 "$D" run i.json --documents "$(printf 'd\xff')" --report r.json
check "the sticker is written" test -e "$(printf 'd\xff')/TempSticker.png"
check "the report names it with U+FFFD" grep -q $'d\xef\xbf\xbd/TempSticker.png' r.json

# 4. Junk colours in Studio scripts are refused before the run, exit 2.
for colour in 'F00 ' '#FFF#' 'f0g' '#12345G'; do
    printf '{"host": "studio", "sprite": {"width": 8, "height": 8}, "steps": [{"color": "%s"}, {"tap": [0, 0]}]}' \
        "$colour" >c.json
    status "studio colour '$colour'" 2 "$D" run c.json
done

# 5. Control characters from outside never reach the terminal raw.
mkdir -p "$(printf 'o\e[2J')"
"$D" anim f.png f.png -o a.png
status "anim split into a hostile folder" 0 "$D" anim split a.png --outdir "$(printf 'o\e[2J')"
check "anim split listing escaped" no_raw_controls out.txt
check "anim split listing names the folder escaped" grep -qF 'o\x1b[2J/frame-0001.png' out.txt
status "serve --root hostile" 1 "$D" serve --port 0 --root "$(printf '/no\e]0;PWN\a')"
check "serve --root error escaped" no_raw_controls err.txt
status "serve --host hostile" 1 "$D" serve --port 0 --host "$(printf 'h\e[31m')"
check "serve --host error escaped" no_raw_controls err.txt

# 6. palette convert never writes a file its reader refuses.
python3 -c "
open('big.gpl','w').write('GIMP Palette\nName: ' + 'x' * (1048576 - 252) + '\n#\n' + ''.join('%d %d %d\n' % (i, i, i) for i in range(16)))"
cp big.gpl big-before.gpl
status "palette convert past the reader's limit" 1 "$D" palette convert big.gpl big.gpl
check "the palette is kept" cmp -s big.gpl big-before.gpl
status "the palette still reads" 0 "$D" palette show big.gpl
printf 'GIMP Palette\n1 2 x\0junk\n' >nul.gpl
status "a NUL in a palette line" 1 "$D" palette show nul.gpl
check "the message goes on past the NUL" grep -qF "'x\\x00junk'" err.txt

# 7. A failed sheet leaves its outputs; one file named twice is refused.
echo OLD >pj.png
status "sheet with an unwritable map" 1 "$D" sheet f.png -o pj.png --json nodir/pj.json
check "the sheet file is untouched" grep -qx OLD pj.png
status "sheet -o and --json as one file" 2 "$D" sheet f.png -o same.png --json same.png
check "nothing written for one file named twice" test ! -e same.png
status "sheet -o and --json as one file through ./" 2 "$D" sheet f.png -o same.png --json ./same.png
"$D" sprite new 4 1 -o row.png && "$D" sprite paint row.png -o row.png --at 0,0 --size 4 --color F00
mkdir -p cells/row-2.png
status "sheet split with a cell it cannot write" 1 "$D" sheet split row.png --cell 1x1 --outdir cells
check "no cell written when one fails" test ! -e cells/row-0.png

# 8. Standard input is judged by its first bytes.
start=$(date +%s)
yes | head -c 1000M | "$D" sprite flip - -o o.png 2>err.txt
check "junk on standard input is refused" grep -q "standard input: not a PNG file" err.txt
check "within seconds" test $(($(date +%s) - start)) -lt 10
check "nothing written from junk" test ! -e o.png
python3 -c "
import struct, sys, zlib
ihdr = struct.pack('>IIBBBBB', 100000, 100000, 8, 6, 0, 0, 0)
sys.stdout.buffer.write(b'\x89PNG\r\n\x1a\n' + struct.pack('>I', 13) + b'IHDR' + ihdr + struct.pack('>I', zlib.crc32(b'IHDR' + ihdr)))" >huge-header.png
status "a header over the pixel limit on standard input" 1 sh -c "cat huge-header.png /dev/zero | '$D' sprite flip - -o o.png"
check "refused from the header" grep -q "PNG too large: 100000x100000" err.txt

# 10. Messages and exit codes.
status "--version to a full disk" 1 sh -c "'$D' --version >/dev/full"
status "--help to a full disk" 1 sh -c "'$D' --help >/dev/full"
status "help to a full disk" 1 sh -c "'$D' help >/dev/full"
for args in "anim f.png -o e.png --fps" "anim f.png -o e.png --scale" "sprite paint f.png -o e.png --at 0,0 --color F00 --size"; do
    # shellcheck disable=SC2086
    status "empty value: $args ''" 2 "$D" $args ''
    check "reported as empty: $args" grep -q "empty value" err.txt
done
status "--fps 2000" 2 "$D" anim f.png -o e.png --fps 2000
status "--fps 0.0152" 2 "$D" anim f.png -o e.png --fps 0.0152
check "--fps names its real range" grep -q "0.0153 to 1000" err.txt
status "--fps 1000" 0 "$D" anim f.png -o e.png --fps 1000
status "--fps 0.0153" 0 "$D" anim f.png -o e.png --fps 0.0153
python3 -c "
import struct, sys
def gif(delays):
    out = b'GIF89a' + struct.pack('<HHBBB', 1, 1, 0x80, 0, 0) + b'\0\0\0\xff\xff\xff'
    for d in delays:
        out += b'\x21\xf9\x04\x00' + struct.pack('<H', d) + b'\0\0'
        out += b'\x2c' + struct.pack('<HHHHB', 0, 0, 1, 1, 0) + b'\x02\x02\x44\x01\x00'
    return out + b'\x3b'
sys.stdout.buffer.write(gif([0, 65535]))" >delays.gif
status "anim split of delays 0 and 655.35 s" 0 "$D" anim split delays.gif --outdir fr
durations=$(awk '{print $2}' out.txt | paste -sd, -)
check "split durations within the model" test "$durations" = "0,65535"
status "split then pack with the printed durations" 0 "$D" anim fr/frame-0001.png fr/frame-0002.png -o back.png --durations "$durations"
status "anim too large is a usage error, as for sheet" 2 "$D" anim red.png -o big.png --scale 20 \
    $(for _ in $(seq 999); do echo red.png; done)
check "anim too large says so" grep -q "too large" err.txt
status "help help" 0 "$D" help help
check "help help shows the help command" grep -q "Show the help of dotloom" out.txt

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
