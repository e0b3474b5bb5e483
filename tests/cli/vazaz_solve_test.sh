#!/usr/bin/env bash
# `zuro vazaz solve`: its answers, its exit statuses and its argument errors.
set -u
zuro="$1"
content="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scene="$content/scenes/Vazaz.json"

"$zuro" vazaz solve "$scene" --level 1 >"$work/one" 2>"$work/one.err"
[ $? -eq 0 ] || fail "level 1 is not solvable"
grep -qx 'level 1: solvable in [0-9]* swipes:\( [RULD]\)*' "$work/one" || { fail "the answer for level 1"; cat "$work/one"; }
[ "$(wc -l <"$work/one")" -eq 1 ] || fail "--level 1 answered more than one level"

"$zuro" vazaz solve "$scene" >"$work/all" 2>/dev/null || fail "the shipped levels are not all solvable"
levels="$(grep -c '^level [0-9]*: solvable in' "$work/all")"
[ "$levels" -ge 12 ] || { fail "every level without --all: only $levels answers"; cat "$work/all"; }

# Level 1 with its end block moved under a wall can never be won.
sed 's/"StartPos": \[-2, 0, 1\], "EndPos": \[-1, 0, 0\]/"StartPos": [-2, 0, 1], "EndPos": [0, 0, 0]/' "$scene" >"$work/Walled.json"
cmp -s "$scene" "$work/Walled.json" && fail "the test could not move level 1's end block"
"$zuro" vazaz solve "$work/Walled.json" --level 1 >"$work/walled" 2>/dev/null
[ $? -eq 1 ] || fail "an unsolvable level does not exit 1"
grep -qx 'level 1: unsolvable' "$work/walled" || { fail "the answer for an unsolvable level"; cat "$work/walled"; }

expect_usage() {
  "$zuro" vazaz "$@" >/dev/null 2>"$work/usage"
  [ $? -eq 2 ] || fail "vazaz $* does not exit 2"
}
expect_usage solve
expect_usage solve "$scene" --level 0
expect_usage solve "$scene" --level 1 --all
expect_usage solve "$scene" --level 99
expect_usage solve "$scene" --time-limit -1
expect_usage solve "$work/missing.json"
expect_usage generate

[ "$failures" -eq 0 ] && echo "all vazaz solve checks passed"
exit "$failures"
