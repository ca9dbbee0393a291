#!/usr/bin/env bash
# Records again the sessions the replay tests play (tests/platform/app/sessions/), after a change
# to the game's content or play that is meant: bot runs through several levels, an input script
# on level 1, and a session played from the keyboard (and a click or two on ads) in a real window
# on a private Xvfb. Each new recording is replayed at once and kept only when it replays the same.
#
#   scripts/record-sessions.sh [--build DIR] [--display :N]
#
# Needs a built program (default build/), and Xvfb with xdotool for the windowed session.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build
DISPLAY_NUM=:108
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --display) DISPLAY_NUM=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--display :N]" >&2; exit 2 ;;
  esac
done
GAME=$BUILD/deadline
OUT=tests/platform/app/sessions
[[ -x $GAME ]] || { echo "no program at $GAME: build first" >&2; exit 1; }
mkdir -p "$OUT"
WORK=$(mktemp -d)
XVFB_PID=
GAME_PID=
cleanup() {
  [[ -n $GAME_PID ]] && kill "$GAME_PID" 2>/dev/null || true
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# record NAME ARGS...: a headless session on a fresh data folder.
record() {
  local name=$1
  shift
  rm -rf "$WORK/data" && mkdir -p "$WORK/data"
  SDL_AUDIODRIVER=dummy "$GAME" --headless --data-dir "$WORK/data" --record "$WORK/$name.dlrec" "$@" >"$WORK/$name.log" 2>&1 || true
  keep "$name"
}

# keep NAME: replays the new recording and moves it into the tests' folder when it replays the same.
keep() {
  local name=$1
  if "$GAME" --replay "$WORK/$name.dlrec" >"$WORK/$name.replay" 2>&1; then
    mv "$WORK/$name.dlrec" "$OUT/$name.dlrec"
    echo "$name: $(tail -n 1 "$WORK/$name.replay") ($(stat -c %s "$OUT/$name.dlrec") bytes)"
  else
    echo "$name: the new recording does not replay the same:" >&2
    tail -n 3 "$WORK/$name.replay" >&2
    exit 1
  fi
}

record bot-seed3 --autoplay --seed 3 --seconds 100
record bot-seed8 --autoplay --seed 8 --seconds 45
record script-level1 --level 1 --script data/scripts/level1_clear.txt --seconds 30

# The windowed session: level 1 won from the keyboard, level 2 walked, paused and left for the
# main menu, the game quit from its exit panel. Waits are generous: llvmpipe is slow to start.
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
  echo "keyboard-window: needs Xvfb and xdotool; left as it was" >&2
  exit 0
}
Xvfb "$DISPLAY_NUM" -screen 0 1280x720x24 >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=$DISPLAY_NUM
sleep 1
rm -rf "$WORK/data" && mkdir -p "$WORK/data"
LOG=$WORK/keyboard-window.log
SDL_AUDIODRIVER=dummy "$GAME" --data-dir "$WORK/data" --level 1 --resolution 1280x720 --trace \
  --record "$WORK/keyboard-window.dlrec" >"$LOG" 2>&1 &
GAME_PID=$!
# wait_for PATTERN [N]: until N lines of the game's log (default one) match PATTERN (an extended
# regular expression, any case), at most 30 s.
wait_for() {
  local n=${2:-1}
  for _ in $(seq 1 300); do
    [[ $(grep -ciE -- "$1" "$LOG") -ge $n ]] && { sleep 0.5; return; }
    sleep 0.1
  done
  echo "keyboard-window: waited in vain for '$1'; the game's log ends:" >&2
  tail -n 5 "$LOG" | cut -c1-160 >&2
  exit 1
}
# A full-screen ad of either network opening and closing.
AD_SHOWN='OnAdOpening|" showing'
AD_GONE='OnAdClosed|" closed,'
key() { xdotool key "$@"; sleep 0.5; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 1; }
# close_ad N [back]: clicks the top-right close button (or presses Escape) until the N-th ad has closed (a video offers it
# only after a few seconds).
close_ad() {
  for _ in $(seq 1 15); do
    if [[ ${2:-} == back ]]; then key Escape; sleep 0.5; else click 1231 48; fi
    [[ $(grep -ciE -- "$AD_GONE" "$LOG") -ge $1 ]] && return
  done
  echo "keyboard-window: the ad would not close" >&2
  exit 1
}
wait_for "Game Start"
sleep 1
key Return                                   # objectives OK
xdotool keydown w; sleep 1.5; xdotool keyup w
xdotool mousemove_relative -- 30 0; sleep 0.3; xdotool mousemove_relative -- -30 0
xdotool keydown Control_L
wait_for "LEVEL COMPLETE"
xdotool keyup Control_L
wait_for "$AD_SHOWN"                         # the level-complete interstitial
close_ad 1                                   # by its close button
sleep 1
key Up; key Return                           # next level (the biggest button, where the focus starts)
wait_for "Game Start" 2
sleep 1
key Return                                   # objectives OK
xdotool keydown w; sleep 1; xdotool keydown a
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- 15 2; sleep 0.1; done
xdotool keyup a; xdotool keydown Control_L; sleep 1; xdotool keyup Control_L
key r; xdotool keyup w
key Escape                                   # pause: its interstitial comes first
wait_for "$AD_SHOWN" 2
close_ad 2 back                              # back closes the ad
key Return                                   # resume
xdotool keydown s; sleep 0.7; xdotool keyup s
xdotool mousedown 1; sleep 0.5; xdotool mouseup 1
key Escape                                   # pause again, and its interstitial
wait_for "$AD_SHOWN" 3
close_ad 3
click 640 500                                # main menu
wait_for "scene MainMenu"
# The cross-promotion panel may come up over the menu: close it, then exit and quit.
for _ in 1 2 3 4 5; do
  sleep 2
  click 999 130
  click 1176 56                              # exit
  click 520 430                              # quit
  kill -0 "$GAME_PID" 2>/dev/null || break
done
if kill -0 "$GAME_PID" 2>/dev/null; then
  echo "keyboard-window: the game did not quit; the session went another way than planned" >&2
  exit 1
fi
GAME_PID=
keep keyboard-window
