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

python3 - "$work" <<'EOF'
import re, sys, os
work = sys.argv[1]
skills = ["novice", "normal", "expert"]
seeds = range(1, 6)
line = re.compile(r"autoplay: level (\d+) (complete in [\d.]+ s \(kills \d+/\d+, health (\d+)|failed)")
stats = {}  # (skill, level) -> [reached, first, healths]
for skill in skills:
    for seed in seeds:
        seen = set()
        for text in open(os.path.join(work, f"{skill}-{seed}.txt")):
            m = line.match(text)
            if not m:
                continue
            level = int(m.group(1))
            s = stats.setdefault((skill, level), [0, 0, []])
            complete = m.group(3) is not None
            if level not in seen:
                seen.add(level)
                s[0] += 1
                s[1] += complete
            if complete:
                s[2].append(int(m.group(3)))
print("| level | " + " | ".join(skills) + " |")
print("|---|" + "---|" * len(skills))
for level in range(1, 11):
    cells = []
    for skill in skills:
        reached, first, healths = stats.get((skill, level), [0, 0, []])
        if not reached:
            cells.append("not reached")
            continue
        health = f"{round(sum(healths) / len(healths))} %" if healths else "-"
        cells.append(f"{first}/{reached}, {health}")
    print(f"| {level} | " + " | ".join(cells) + " |")
EOF
