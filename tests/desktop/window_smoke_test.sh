#!/usr/bin/env bash
# The window under Xvfb: the start-up scene and the render demo open, run scripted and save
# screenshots that are not blank; a click line works a button; a recording replays headless;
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

window "$zuro" run --window --scene "$content/scenes/RenderDemo.json" --frames 30 --record "$work/recorded.input" \
  >"$work/record.log" 2>&1 || { fail "a recording window run"; cat "$work/record.log"; }
grep -q '^# zuro recording: seed 1, dt 0.016666668' "$work/recorded.input" || { fail "the recording's header line"; cat "$work/recorded.input"; }
grep -q '^# replay: zuro run --headless .* --frames 30 --input ' "$work/recorded.input" || { fail "the recording's replay line"; cat "$work/recorded.input"; }
"$zuro" run --headless --scene "$content/scenes/RenderDemo.json" --device desktop --frames 30 --input "$work/recorded.input" \
  >"$work/replay.log" 2>&1 || { fail "the recording does not replay headless"; cat "$work/replay.log"; }

ZURO_FONT_DIR="$work/no-fonts" window "$zuro" run --window --scene "$content/scenes/RenderDemo.json" --frames 5 \
  --screenshot "$work/nofonts.png" >"$work/nofonts.log" 2>&1 || { fail "a run without fonts"; cat "$work/nofonts.log"; }
grep -q '^\[error\] cannot open the font "DejaVu Sans"' "$work/nofonts.log" || { fail "no error line for a missing font"; cat "$work/nofonts.log"; }
"$check" "$work/nofonts.png" 64 || fail "the screenshot without fonts is blank"

[ "$failures" -eq 0 ] && echo "all window smoke checks passed"
exit "$failures"
