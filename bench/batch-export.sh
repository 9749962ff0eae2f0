#!/bin/sh
# Exporting a folder of sprites: one `dotloom` run with --outdir and --jobs 2
# against one `dotloom sprite export` process per sprite, one after another,
# both timed in this run. Prints both times and their ratio (batch / separate).
#
#   bench/batch-export.sh [DOTLOOM] [COUNT]     default: build/release/bin/dotloom 1000
set -eu

dotloom=${1:-build/release/bin/dotloom}
count=${2:-1000}
[ -x "$dotloom" ] || { echo "no dotloom at $dotloom (make build)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/batch" "$work/separate"

# A few different 16x16 sprites, copied round-robin.
for v in 0 1 2 3; do
    "$dotloom" sprite new 16 16 -o - |
        "$dotloom" sprite paint - -o - --at "$v,$((v * 2))" --size $((v + 6)) --color "F8$v" |
        "$dotloom" sprite outline - -o "$work/seed-$v.png"
done
i=0
while [ "$i" -lt "$count" ]; do
    cp "$work/seed-$((i % 4)).png" "$work/in/sprite-$i.png"
    i=$((i + 1))
done

now() { date +%s.%N; }

start=$(now)
"$dotloom" sprite export "$work"/in/*.png --outdir "$work/batch" --jobs 2 --quiet
batch=$(awk "BEGIN { print $(now) - $start }")

start=$(now)
for sprite in "$work"/in/*.png; do
    "$dotloom" sprite export "$sprite" -o "$work/separate/${sprite##*/}"
done
separate=$(awk "BEGIN { print $(now) - $start }")

# Both ways must give the same stickers, or the comparison means nothing.
diff -r "$work/batch" "$work/separate" >/dev/null || { echo "outputs differ" >&2; exit 1; }

echo "$count sprites, 16x16, exported to stickers"
printf '  one run, --jobs 2:        %8.3f s\n' "$batch"
printf '  %s separate processes: %8.3f s\n' "$count" "$separate"
awk "BEGIN { printf \"  ratio (one run / separate): %.4f (1/%.0f)\n\", $batch / $separate, $separate / $batch }"
