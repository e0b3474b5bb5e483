#!/usr/bin/env bash
# The window under Xvfb: the start-up scene and the render demo open, run scripted and save
# screenshots that are not blank; a click line works a button; a drag played into the window by
# xdotool is recorded and its headless replay ends in the recorded run's state;
# missing fonts give an error line and placeholders. Skipped (77) without xvfb-run.
set -u
zuro="$1"
check="$2"
content="$3"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing: the window smoke test is skipped"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# scripts/sanitize.sh: libraries zuro keeps loaded (the GL driver, which would otherwise be unloaded
# before LeakSanitizer can name the library its leaks are in).
if [ -n "${ZURO_PRELOAD:-}" ]; then
  printf '#!/bin/sh\nLD_PRELOAD="%s" exec "%s" "$@"\n' "$ZURO_PRELOAD" "$zuro" >"$work/zuro"
  chmod +x "$work/zuro"
  zuro="$work/zuro"
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
window() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

window "$zuro" run --window --build-index 0 --frames 10 --screenshot "$work/startup.png" >"$work/startup.log" 2>&1 \
  || { fail "the start-up scene in the window"; cat "$work/startup.log"; }
[ -s "$work/startup.png" ] || fail "the start-up scene's screenshot was not written"

cat >"$work/demo.input" <<'SCRIPT'
# press the Play button by its click line, then hold a touch on it for the pressed tint
10 click Canvas/Play
55 touch began 0 540 260
SCRIPT
window "$zuro" run --window --scene "$content/scenes/RenderDemo.json" --frames 60 --input "$work/demo.input" \
  --screenshot "$work/demo.png" >"$work/demo.log" 2>&1 || { fail "the render demo in the window"; cat "$work/demo.log"; }
"$check" "$work/demo.png" 64 || fail "the render demo's screenshot is blank"
grep -qx '\[info\] probe Play play clicked @10' "$work/demo.log" || { fail "the click line did not click the button"; cat "$work/demo.log"; }
if grep -q '^\[error\]' "$work/demo.log"; then fail "the render demo logged errors"; cat "$work/demo.log"; fi

# A recording replays headless: a drag played into the window by xdotool moves the player of the
# free-movement demo; the headless replay of the recording must end in the same dump, byte for byte.
if ! command -v xdotool >/dev/null 2>&1; then
  fail "xdotool is missing (scripts/deps.sh installs it): the recording cannot be checked"
else
  scene="$content/scenes/FreeMovementDemo.json"
  # Runs inside the X display: the window records while xdotool drags across it (window units are
  # half the logical screen's). The run counts frames, so a slow machine only makes it last longer.
  play_and_record() {
    "$1" run --window --scene "$2" --frames 240 --record "$3/recorded.input" --dump "$3/recorded.json" \
      >"$3/record.log" 2>&1 &
    local run=$!
    local id
    id="$(timeout 30 xdotool search --sync --onlyvisible --pid "$run" | head -1)"
    if [ -n "$id" ]; then
      # Let the window settle (it takes the pointer only once it has it), then drag slowly.
      sleep 0.5
      xdotool mousemove --window "$id" 270 600 sleep 0.2 mousedown 1 sleep 0.2 \
        mousemove --window "$id" 300 570 sleep 0.2 mousemove --window "$id" 340 540 sleep 0.3 mouseup 1
    fi
    wait "$run"
  }
  # On a loaded machine the window may miss the player's drag (it came before the window took the
  # pointer): such a run says nothing about replays, so it is played again, at most three times.
  for attempt in 1 2 3; do
    window bash -c "$(declare -f play_and_record); play_and_record \"\$@\"" _ "$zuro" "$scene" "$work" || { fail "a recording window run"; cat "$work/record.log"; }
    grep -q '^[0-9]* touch ended 0 ' "$work/recorded.input" && break
  done
  grep -q '^# zuro recording: seed 1, dt 0.016666668' "$work/recorded.input" || { fail "the recording's header line"; cat "$work/recorded.input"; }
  grep -q '^# replay: zuro run --headless .* --frames 240 --input ' "$work/recorded.input" || { fail "the recording's replay line"; cat "$work/recorded.input"; }
  grep -q '^[0-9]* touch moved 0 ' "$work/recorded.input" && grep -q '^[0-9]* touch ended 0 ' "$work/recorded.input" \
    || { fail "the drag did not reach the recording"; cat "$work/recorded.input"; }
  replay() {  # recording, dump
    "$zuro" run --headless --scene "$scene" --device desktop --frames 240 --input "$1" --dump "$2" >"$work/replay.log" 2>&1 \
      || { fail "the recording does not replay headless"; cat "$work/replay.log"; }
  }
  replay "$work/recorded.input" "$work/replayed.json"
  cmp -s "$work/recorded.json" "$work/replayed.json" \
    || { fail "the headless replay ends in another state than the recorded run"; diff "$work/recorded.json" "$work/replayed.json" | head -20; }
  # The comparison sees what the drag did: without it, or with the finger held one frame longer,
  # the state differs.
  : >"$work/still.input"
  replay "$work/still.input" "$work/still.json"
  cmp -s "$work/recorded.json" "$work/still.json" && fail "the recorded drag changed nothing in the dump"
  lifted="$(grep -m1 ' touch ended 0 ' "$work/recorded.input" | cut -d' ' -f1)"
  awk -v lifted="$lifted" '/^[0-9]/ && $1 >= lifted { $1 = $1 + 1 } { print }' "$work/recorded.input" >"$work/held.input"
  replay "$work/held.input" "$work/held.json"
  cmp -s "$work/recorded.json" "$work/held.json" && fail "the dump does not tell a drag held one frame longer"
fi

# Hot reload: F5 loads the running scene again from its file; with --watch a save does, and a file
# that no longer loads keeps the running scene (an error line; the window shows it as a toast).
cp "$content/scenes/RenderDemo.json" "$work/Reload.json"
printf '5 key down F5\n6 key up F5\n' >"$work/reload.input"
window "$zuro" run --window --scene "$work/Reload.json" --frames 20 --input "$work/reload.input" >"$work/reload.log" 2>&1 \
  || { fail "an F5 run in the window"; cat "$work/reload.log"; }
grep -q '^\[info\] reloading the scene from .*Reload.json' "$work/reload.log" || { fail "F5 did not reload the scene"; cat "$work/reload.log"; }
if grep -q '^\[error\]' "$work/reload.log"; then fail "the F5 reload logged errors"; cat "$work/reload.log"; fi
# Waits (at most 20 s) for a line in the watched run's log.
await() { for _ in $(seq 200); do grep -q "$1" "$work/watch.log" && return 0; sleep 0.1; done; return 1; }
watched() {  # zuro, scene, log: runs in the X display; edits the scene while the window runs
  "$1" run --window --scene "$2" --watch --frames 600 >"$3" 2>&1 &
  local run=$!
  await '^\[info\] window:' && sleep 0.3
  echo '{ "objects": [' >"$2"
  await 'scene load failed, the running scene stays' && cp "$work/good.json" "$2"
  wait "$run"
}
cp "$work/Reload.json" "$work/good.json"
window bash -c "work=\"$work\"; $(declare -f await watched); watched \"\$@\"" _ "$zuro" "$work/Reload.json" "$work/watch.log" \
  || { fail "a --watch run in the window"; cat "$work/watch.log"; }
grep -q '^\[error\] scene load failed, the running scene stays: .*Reload.json' "$work/watch.log" \
  || { fail "--watch: a broken save is not reported"; cat "$work/watch.log"; }
[ "$(grep -c '^\[info\] reloading the scene from ' "$work/watch.log")" -ge 2 ] \
  || { fail "--watch did not reload on both saves"; cat "$work/watch.log"; }

ZURO_FONT_DIR="$work/no-fonts" window "$zuro" run --window --scene "$content/scenes/RenderDemo.json" --frames 5 \
  --screenshot "$work/nofonts.png" >"$work/nofonts.log" 2>&1 || { fail "a run without fonts"; cat "$work/nofonts.log"; }
grep -q '^\[error\] cannot open the font "DejaVu Sans"' "$work/nofonts.log" || { fail "no error line for a missing font"; cat "$work/nofonts.log"; }
"$check" "$work/nofonts.png" 64 || fail "the screenshot without fonts is blank"

[ "$failures" -eq 0 ] && echo "all window smoke checks passed"
exit "$failures"
