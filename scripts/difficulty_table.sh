#!/bin/sh
# How hard each level is for each of the bot's skills: plays the whole game headless with
# `--autoplay --skill K --seed S` for every skill and seeds 1-5 (each run from a fresh record, as a
# new player starts) and prints a Markdown table: per level and skill, the runs that cleared the
# level at the first attempt out of the runs that reached it, and the mean health left (HUD
# percent) over the runs that cleared it at any attempt.
#
#   scripts/difficulty_table.sh [BUILD_DIR]      (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
game="$build/deadline"
[ -x "$game" ] || { echo "difficulty_table: no $game (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for skill in novice normal expert; do
  for seed in 1 2 3 4 5; do
    # A run that does not clear all ten ends non-zero; its lines still count.
    "$game" --headless --autoplay --skill "$skill" --seed "$seed" --data-dir "$work/save-$skill-$seed" \
      >"$work/$skill-$seed.txt" 2>/dev/null || true
  done
done

# Per run file: the first line of a level counts its reach and whether it cleared at once; every
# clearing line adds its health.
for skill in novice normal expert; do
  for seed in 1 2 3 4 5; do
    awk -v skill="$skill" '
      /^autoplay: level [0-9]+ (complete|failed)/ {
        level = $3
        done = ($4 == "complete")
        if (!(level in seen)) { seen[level] = 1; print skill, level, "reach", done }
        if (done) { h = $0; sub(/.*health /, "", h); sub(/[^0-9].*/, "", h); print skill, level, "health", h }
      }' "$work/$skill-$seed.txt"
  done
done | awk '
  $3 == "reach" { reached[$1, $2]++; first[$1, $2] += $4 }
  $3 == "health" { hsum[$1, $2] += $4; hn[$1, $2]++ }
  END {
    split("novice normal expert", skills, " ")
    print "| level | novice | normal | expert |"
    print "|---|---|---|---|"
    for (level = 1; level <= 10; level++) {
      row = "| " level " |"
      for (i = 1; i <= 3; i++) {
        k = skills[i] SUBSEP level
        if (!(k in reached)) { row = row " not reached |"; continue }
        health = (k in hn) ? sprintf("%d %%", int(hsum[k] / hn[k] + 0.5)) : "-"
        row = row " " first[k] "/" reached[k] ", " health " |"
      }
      print row
    }
  }'
