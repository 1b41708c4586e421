#!/usr/bin/env bash
# Set-up, build, then start the application.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
exec "$top/build/src/app/ovantu" "$@"
