#!/usr/bin/env bash
# Installs every Debian package the project builds, tests or plays with.
# Idempotent: packages already present are skipped, so a second run does nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache          # build (ccache keeps rebuilds fast)
  libbullet-dev                         # physics
  nlohmann-json3-dev                    # scene files, input scripts, settings
  libgtest-dev libgmock-dev             # tests
  libbenchmark-dev                      # benchmarks
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev  # the window
  fonts-dejavu-core fonts-wqy-microhei  # UI text, Chinese fallback
  xvfb xauth                            # window smoke test without a display
  xdotool                               # window smoke test: plays a drag into the window to record it
  libcurl4-openssl-dev                  # the ad configuration fetch (HTTP client, polled per frame)
  libcpp-httplib-dev                    # the ad configuration service (zuro serve-ad-config)
  libsqlite3-dev                        # the analytics queue that survives a crash (ads/dev/QueuedAnalytics)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
