#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds in build/:
# the targets named as arguments, else everything.
# Quiet and without network when everything is present.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

jobs=$(nproc)
# ccache (when installed) keys on paths relative to the repository, so a
# second checkout of the same sources reuses the first one's objects.
export CCACHE_BASEDIR="$top"
# A warning fails the build; a folder configured before without that setting
# is configured again.
if [ ! -f build/build.ninja ] || ! grep -q '^OVANTU_WERROR:BOOL=ON' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
        -DOVANTU_WERROR=ON >/dev/null
fi
# Targets named on the command line are built alone (with what they need);
# none builds everything, the tests and benchmarks included.
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$jobs" "${targets[@]}"
