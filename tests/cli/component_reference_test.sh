#!/usr/bin/env bash
# docs/COMPONENTS.md is the output of `zuro describe --markdown`; fails when it is stale.
set -euo pipefail
zuro="$1"
committed="$2"
generated="$(mktemp)"
trap 'rm -f "$generated"' EXIT
"$zuro" describe --markdown >"$generated"
if ! diff -u "$committed" "$generated"; then
  echo "docs/COMPONENTS.md is stale; regenerate it with: build/app/zuro describe --markdown > docs/COMPONENTS.md" >&2
  exit 1
fi
