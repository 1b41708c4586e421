#!/usr/bin/env bash
# Set-up, build, then start the application. Unless another service address is
# configured, the local account and case service runs beside it on 127.0.0.1
# and stops when the application exits.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# Only what this command starts: the application (its QML modules and
# plugins are linked into it) and the service; the test command builds the rest
# in the same folder.
"$top/scripts/setup.sh" ovantu ovantu-service
app=("$top/build/src/app/ovantu" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop session (a bare server or CI shell): run on a virtual display.
  app=(xvfb-run -a -s "-screen 0 1920x1080x24" "${app[@]}")
fi
exec "$top/src/service/server/run-with-local-service.sh" "$top/build/src/service/server/ovantu-service" "${app[@]}"
