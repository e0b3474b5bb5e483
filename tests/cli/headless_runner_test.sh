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
grep -qx '\[info\] SimulatedAdsSDK ShowRewardAd(adid, none)' "$work/out" ||
  { fail "the headless demo plays Dodge to its game over and the rewarded ad"; cat "$work/out"; }
expect_exit 2 "the window without a display" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$zuro"
grep -q 'cannot open the window: no display' "$work/out" || { fail "the message for a missing display"; cat "$work/out"; }

[ "$failures" -eq 0 ] && echo "all headless runner checks passed"
exit "$failures"
