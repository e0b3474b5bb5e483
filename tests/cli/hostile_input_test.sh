#!/usr/bin/env bash
# `zuro run --headless` against hostile and damaged input: each is refused with exit status 2 and
# a line that names it, quickly, instead of hanging, crashing or passing.
set -u
zuro="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expected-status description command...; a run that takes over 20 s counts as hung.
expect_exit() {
  local want="$1" what="$2"; shift 2
  timeout 20 "$@" >"$work/out" 2>&1
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$what: exit $got, expected $want"; head -c 2000 "$work/out"; }
}
expect_line() {  # description pattern (grep -E)
  grep -qE -e "$2" "$work/out" || { fail "$1: no line matching $2"; head -c 2000 "$work/out"; }
}

cat >"$work/probe.json" <<'JSON'
{ "objects": [ { "name": "P", "components": [ { "type": "Probe", "Label": "hit" } ] } ] }
JSON

# --dt: a frame step, not a jump through time (1e20 once hung the frame tick).
for dt in 1e20 0 -1 nan inf 0.00001 2; do
  expect_exit 2 "--dt $dt" "$zuro" run --headless --scene "$work/probe.json" --frames 3 --dt "$dt"
  expect_line "--dt $dt" "--dt: expected 0.0001 to 1 seconds"
done
expect_exit 0 "--dt 1" "$zuro" run --headless --scene "$work/probe.json" --frames 3 --dt 1

# Script lines that cannot run fail the run (a typo once passed), which still goes to its end.
while IFS='|' read -r what line message; do
  printf '2 call P Probe.Event 1\n%s\n' "$line" >"$work/typo.input"
  rm -f "$work/typo.json"
  expect_exit 2 "a script line naming $what" "$zuro" run --headless --scene "$work/probe.json" --frames 3 \
    --input "$work/typo.input" --dump "$work/typo.json"
  expect_line "a script line naming $what" "^\[error\] $work/typo.input:2: $message"
  expect_line "the run goes on after $what" '^\[info\] probe P hit 1 @2'
  [ -s "$work/typo.json" ] || fail "a script line naming $what: the dump is still written"
done <<'CASES'
an unknown object|2 call Q Probe.Event|no object at path "Q"
an unknown component|2 call P Prob.Event|"P" has no component Prob
an unknown operation|2 call P Probe.Evnt|Probe has no operation "Evnt"
a bad argument|2 call P Probe.Event 1 2 3 4|Event\(any values\) takes at most 3 arguments
nothing to click|2 click P|"P" has no button to click
CASES

# Scene, build list and script files: regular files under the size cap only.
mkfifo "$work/pipe"
expect_exit 2 "a pipe as the scene" "$zuro" run --headless --scene "$work/pipe" --frames 1
expect_line "a pipe as the scene" "^\[error\] $work/pipe: cannot read file: not a regular file"
expect_exit 2 "a pipe as the build list" "$zuro" run --headless --build "$work/pipe" --frames 1
expect_exit 2 "a pipe as the input script" "$zuro" run --headless --scene "$work/probe.json" --input "$work/pipe" --frames 1
expect_exit 2 "/dev/zero as the scene" "$zuro" run --headless --scene /dev/zero --frames 1
expect_exit 2 "/dev/zero as the input script" "$zuro" run --headless --scene "$work/probe.json" --input /dev/zero --frames 1
printf '{}' >"$work/huge.json"
truncate -s $((64 * 1024 * 1024 + 1)) "$work/huge.json"
expect_exit 2 "a scene above the cap" "$zuro" run --headless --scene "$work/huge.json" --frames 1
expect_line "a scene above the cap" "cannot read file: larger than 64 MiB \(the limit\)"

# Templates that each hold instances of the next: once a stack overflow, or 2.2 GB of memory.
chain() {  # levels copies
  local levels="$1" copies="$2" i c children
  printf '{ "templates": {'
  for ((i = 0; i < levels; i++)); do
    [ "$i" -gt 0 ] && printf ','
    if [ "$i" -eq $((levels - 1)) ]; then printf '"T%d": {}' "$i"; continue; fi
    children=""
    for ((c = 0; c < copies; c++)); do children+="${children:+, }{ \"instance\": \"T$((i + 1))\" }"; done
    printf '"T%d": { "children": [ %s ] }' "$i" "$children"
  done
  printf '}, "objects": [ { "instance": "T0" } ] }'
}
chain 5000 1 >"$work/chain.json"
expect_exit 2 "a chain of 5000 templates" "$zuro" run --headless --scene "$work/chain.json" --frames 1
expect_line "a chain of 5000 templates" "chain.json: \\\$.templates.T31.children\[0\].instance: templates nested through instances more than 32 levels deep \(the limit\)"
chain 26 2 >"$work/doubling.json"
expect_exit 2 "26 levels of two copies each" "$zuro" run --headless --scene "$work/doubling.json" --frames 1
expect_line "26 levels of two copies each" "doubling.json: \\\$.* the scene holds more than 100000 objects"

# Unknown texture names are refused headless too, as sprites and fonts are.
printf '{ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer", "material": { "mainTexture": "Chequer" } } ] } ] }' >"$work/texture.json"
expect_exit 2 "an unknown texture" "$zuro" run --headless --scene "$work/texture.json" --frames 1
expect_line "an unknown texture" 'mainTexture: unknown texture "Chequer" \(known textures: Checker\)'
printf '{ "objects": [ { "name": "A", "components": [ { "type": "Text", "font": "Comic" } ] } ] }' >"$work/font.json"
expect_exit 2 "an unknown font" "$zuro" run --headless --scene "$work/font.json" --frames 1
expect_line "an unknown font" 'unknown font "Comic"'

[ "$failures" -eq 0 ] && echo "all hostile input checks passed"
