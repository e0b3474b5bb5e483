#!/usr/bin/env bash
# Fails when a source includes a module it may not use: the engine's modules and the
# layers above it form a directed graph, listed here from the bottom up.
# Usage: scripts/check-includes.sh [REPOSITORY]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

git ls-files engine kit games ads platform app | grep -E '\.(h|cpp)$' | xargs grep -HE '^\s*#include "' |
awk '
BEGIN {
  # Engine modules, lowest first: each may include itself and the modules before it.
  n = split("base net math input core reflect event describe routine storage scene runtime render anim audio ui physics debug", order, " ")
  for (i = 1; i <= n; i++) rank[order[i]] = i
  # Layers and what each may include besides itself.
  uses["engine"] = ""
  uses["kit"] = "engine"
  uses["platform/adnetwork"] = ""
  uses["ads"] = "engine platform/adnetwork"
  uses["games"] = "engine kit ads"
  uses["platform/desktop"] = "engine kit ads games platform/adnetwork"
  uses["app"] = "engine kit ads games platform/desktop platform/adnetwork"
  problems = 0
}
function layer(path) {
  if (path ~ /^platform\/desktop\//) return "platform/desktop"
  if (path ~ /^platform\/adnetwork\//) return "platform/adnetwork"
  split(path, p, "/"); return p[1]
}
{
  file = $0; sub(/:.*/, "", file)
  target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
  from = layer(file); to = layer(target)
  if (!(to in uses)) next
  if (from != to && index(" " uses[from] " ", " " to " ") == 0) {
    print file ": layer " from " may not include " target; problems++; next
  }
  if (from == "engine" && to == "engine") {
    split(file, f, "/"); split(target, t, "/")
    if (!(f[2] in rank) || !(t[2] in rank)) {
      print file ": engine/" f[2] " or engine/" t[2] " is not in the module order of scripts/check-includes.sh"; problems++
    } else if (rank[t[2]] > rank[f[2]]) {
      print file ": engine/" f[2] " may not include " target " (engine/" t[2] " is above it)"; problems++
    }
  }
}
END {
  if (problems > 0) { print problems " include(s) against the module graph"; exit 1 }
  print "module graph: no include against it"
}'
