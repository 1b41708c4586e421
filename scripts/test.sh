#!/usr/bin/env bash
# Set-up, build, then every test headless. Fails when any test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
# No include may run from a lower floor of src/ to a higher one.
python3 "$top/tools/check_layers.py" "$top/src"
cd "$top/build"
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
# One test more than there are cores: some tests spend most of their time
# waiting on a service's deadlines, which leaves a core free meanwhile.
ctest --output-on-failure -j "$(( $(nproc) + 1 ))" "$@"
