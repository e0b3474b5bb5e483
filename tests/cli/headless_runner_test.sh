#!/usr/bin/env bash
# The `zuro run --headless` contract: exit codes, probe lines, a deterministic dump.
set -u
zuro="$1"
content="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expect_exit() {  # expected-status description command...
  local want="$1" what="$2"; shift 2
  "$@" >"$work/out" 2>&1
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$what: exit $got, expected $want"; cat "$work/out"; }
}

cat >"$work/probe.json" <<'JSON'
{ "name": "ProbeScene",
  "objects": [ { "name": "P", "position": [1, 2, 3], "components": [ { "type": "Probe", "Label": "hit" } ] } ] }
JSON
cat >"$work/probe.input" <<'SCRIPT'
# a call with the probe's any-value arguments
2 call P Probe.Event 1.5 true word
3 call P Probe.Event
SCRIPT

expect_exit 0 "a scene that loads" "$zuro" run --headless --scene "$work/probe.json" --frames 5 --input "$work/probe.input" --dump "$work/a.json"
grep -qx '\[info\] probe P hit 1.5 true word @2' "$work/out" || { fail "probe line with arguments"; cat "$work/out"; }
grep -qx '\[info\] probe P hit @3' "$work/out" || { fail "probe line without arguments"; cat "$work/out"; }
"$zuro" run --headless --scene "$work/probe.json" --frames 5 --input "$work/probe.input" --dump "$work/b.json" >/dev/null
cmp -s "$work/a.json" "$work/b.json" || fail "two identical runs give different dumps"
grep -q '"path": "P"' "$work/a.json" || fail "the dump lists the object's path"

# Escape goes from a game to the start-up scene, which brings the menu; in the menu it ends the run.
printf '3 key down Escape\n4 key up Escape\n8 key down Escape\n9 key up Escape\n12 call Start-up Probe.Event after\n' >"$work/back.input"
expect_exit 0 "the back button" "$zuro" run --headless --scene "$content/scenes/Dodge.json" --build "$content/build.json" --frames 20 --input "$work/back.input"
grep -qx '\[info\] back: loading build index 0' "$work/out" || { fail "back from a game loads build index 0"; cat "$work/out"; }
grep -qx '\[info\] back: leaving from the menu' "$work/out" || { fail "back in the menu ends the run"; cat "$work/out"; }
grep -q 'probe .* after' "$work/out" && fail "the run went on after leaving from the menu"

# The narrated demo (./play without a display): one line per event, the raw log kept off, a summary last.
expect_exit 0 "the narrated demo" "$zuro" run --headless --frames 900 --input "$content/demo.input" --narrate
for line in 'scene loaded: Menu \(build index 1\)' 'scene loaded: Dodge \(build index 2\)' 'game started: Dodge \(' \
            'score [0-9]+ \(\+[0-9]+\)' 'hit: a bull caught the player' 'ad: rewarded video shown' \
            'game over: final score [0-9]+, best [0-9]+'; do
  grep -qE "^\[ *[0-9]+\.[0-9]{2} s\] $line" "$work/out" || { fail "the narration tells \"$line\""; cat "$work/out"; }
done
tail -n 1 "$work/out" | grep -qE '^summary: 900 frames, 15.0 s of game time; played Dodge \(final score [0-9]+\); 1 hit; [0-9]+ ad requests?, [0-9]+ ads? shown; 0 warnings or errors$' ||
  { fail "the narration ends with its summary"; cat "$work/out"; }
grep -q '^\[info\]' "$work/out" && fail "the narration shows the raw log"
expect_exit 2 "--narrate in the window" "$zuro" run --window --narrate

printf '{ "objects": [ { "name": "A", "components": [ { "type": "Probe", "Lable": "x" } ] } ] }' >"$work/bad.json"
expect_exit 2 "an unknown field" "$zuro" run --headless --scene "$work/bad.json"
grep -q 'bad.json: \$.objects\[0\].components\[0\].Lable' "$work/out" || fail "the load error names file and path"
printf '{ "objects": [ ' >"$work/broken.json"
expect_exit 2 "a file that does not parse" "$zuro" run --headless --scene "$work/broken.json"
printf '1 touch sideways 0 1 2\n' >"$work/bad.input"
expect_exit 2 "an input script that does not parse" "$zuro" run --headless --scene "$work/probe.json" --input "$work/bad.input"
expect_exit 2 "a bad argument" "$zuro" run --headless --frames many
expect_exit 2 "a build index past the list" "$zuro" run --headless --build-index 99
expect_exit 0 "the start-up scene of the build list" "$zuro" run --headless --frames 2 --build "$content/build.json"
expect_exit 0 "the headless demo" "$zuro" run --headless --frames 900 --input "$content/demo.input"
grep -q '^\[info\] 正在播放广告：Zuro---' "$work/out" ||
  { fail "the start-up scene fetches the ad configuration from the game's own service"; cat "$work/out"; }
grep -qx '\[info\] SDK ShowAds Splash,Splash' "$work/out" ||
  { fail "the splash is shown once it has loaded"; cat "$work/out"; }
[ "$(grep -cx '\[info\] SDK 准备播放广告' "$work/out")" -eq 2 ] ||
  { fail "the headless demo plays Dodge to its game over and the rewarded ad"; cat "$work/out"; }
cp "$work/out" "$work/demo-a.out"
"$zuro" run --headless --frames 900 --input "$content/demo.input" >"$work/demo-b.out" 2>&1
cmp -s "$work/demo-a.out" "$work/demo-b.out" || fail "two runs of the demo, fetch and ads included, differ"
expect_exit 2 "an ad configuration URL that is not http" "$zuro" run --headless --frames 1 --ad-config-url ftp://x
expect_exit 0 "a service that is not there" "$zuro" run --headless --frames 5 --ad-config-url http://127.0.0.1:9
grep -q '^\[error\] Failed to connect to 127.0.0.1 port 9' "$work/out" || { fail "the fetch's connection error line"; cat "$work/out"; }
# The service on its own, and a game pointed at it.
"$zuro" serve-ad-config --port 0 >"$work/service.out" 2>&1 &
service=$!
for _ in $(seq 50); do grep -q 'serving ad configuration on' "$work/service.out" && break; sleep 0.1; done
address="$(sed -n 's/^serving ad configuration on \(http:\/\/127\.0\.0\.1:[0-9]*\)$/\1/p' "$work/service.out")"
[ -n "$address" ] || { fail "serve-ad-config prints its address"; cat "$work/service.out"; }
ZURO_AD_CONFIG_URL="$address" "$zuro" run --headless --frames 60 >"$work/out" 2>&1
grep -q '^\[info\] 正在播放广告：Zuro---1200000004' "$work/out" || { fail "a game pointed at the service by the environment"; cat "$work/out"; }
kill "$service"; wait "$service" || fail "serve-ad-config stops cleanly when terminated"
expect_exit 2 "the window without a display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zuro"
grep -q 'cannot open the window: no display' "$work/out" || { fail "the message for a missing display"; cat "$work/out"; }

# --settings-from: the run starts from a copy; the file itself is only read.
printf '{\n  "CurrentLevel": 3\n}\n' >"$work/level3.json"
cp "$work/level3.json" "$work/level3.orig"
expect_exit 0 "a run from stored settings" "$zuro" run --headless --scene "$work/probe.json" --frames 2 --settings-from "$work/level3.json"
expect_exit 0 "a run from stored settings into --settings" "$zuro" run --headless --scene "$work/probe.json" --frames 2 \
  --settings-from "$work/level3.json" --settings "$work/run-settings.json"
grep -q '"CurrentLevel": 3' "$work/run-settings.json" || fail "--settings receives the copied values"
cmp -s "$work/level3.json" "$work/level3.orig" || fail "--settings-from leaves its file untouched"
expect_exit 2 "--settings-from a missing file" "$zuro" run --headless --scene "$work/probe.json" --settings-from "$work/none.json"
grep -q "cannot copy the settings of $work/none.json: no such file" "$work/out" || { fail "the missing settings are named"; cat "$work/out"; }
printf 'not json' >"$work/damaged.json"
expect_exit 2 "--settings-from a damaged file" "$zuro" run --headless --scene "$work/probe.json" --settings-from "$work/damaged.json"
[ -f "$work/damaged.json" ] && [ ! -e "$work/damaged.json.damaged" ] || fail "a damaged --settings-from file is left where it is"
expect_exit 2 "--settings-from and --settings the same file" "$zuro" run --headless --scene "$work/probe.json" \
  --settings-from "$work/level3.json" --settings "$work/./level3.json"

# Scenes by their own name: --scene finds the build index of that very file, and names are unique.
mkdir -p "$work/copy"
printf '{ "scenes": ["probe.json"] }' >"$work/build.json"
cp "$work/probe.json" "$work/copy/probe.json"
expect_exit 0 "a listed scene" "$zuro" run --headless --build "$work/build.json" --scene "$work/probe.json" --frames 1 --dump "$work/listed.json"
grep -q '"buildIndex": 0' "$work/listed.json" || fail "a listed scene has its build index"
expect_exit 0 "a copy outside the list" "$zuro" run --headless --build "$work/build.json" --scene "$work/copy/probe.json" --frames 1 --dump "$work/copy.json"
grep -q '"buildIndex": -1' "$work/copy.json" || fail "a file of the same name elsewhere is not the listed scene"
printf '{ "scenes": ["probe.json", "copy/probe.json"] }' >"$work/twice.json"
expect_exit 2 "two scenes of one name" "$zuro" run --headless --build "$work/twice.json"
grep -q 'twice.json: \$.scenes\[1\]: the scene "ProbeScene" (copy/probe.json) has the name of \$.scenes\[0\] (probe.json)' "$work/out" ||
  { fail "two scenes of one name are named"; cat "$work/out"; }

[ "$failures" -eq 0 ] && echo "all headless runner checks passed"
exit "$failures"
