#!/usr/bin/env bash
# Runs a command (the application) with the local account and case service
# beside it, and stops the service when the command ends.
#
#   run-with-local-service.sh <path of ovantu-service> <command> [arguments...]
#
# The service is started only when no other service is configured: when
# OVANTU_API_BASE_URL is not set and the configured "apiBaseUrl" (compiled-in
# defaults, then the user's config.json) is a loopback http address. It then
# listens on that address's port (on a free loopback port when that one is
# taken) and the command gets OVANTU_API_BASE_URL pointing at it. The service
# keeps its SQLite file in the user's data folder and prints its log, with the
# e-mail verification codes, on this terminal. It also ends by itself within a
# second should this script be killed before it could stop it.
#
# When the service cannot run, start, print its address or answer, this says
# why and starts the command all the same (it then shows its usual network
# errors). The service gets 10 seconds to answer (OVANTU_LOCAL_SERVICE_WAIT
# seconds when set), and as long as it needs while it salvages a damaged
# database, which this says on the terminal. When the service found its
# database damaged and kept it aside, the command gets OVANTU_DAMAGED_DATABASE
# naming the kept file, so that it can tell its user.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <ovantu-service> <command> [arguments...]" >&2
  exit 2
fi
service=$1
shift

if [ -n "${OVANTU_API_BASE_URL:-}" ]; then
  exec "$@"
fi

# Says why the service is not there and starts the command without it.
without_service() {
  echo "the local service did not start: $1; starting the application without it" >&2
  shift
  exec "$@"
}

wait_seconds=${OVANTU_LOCAL_SERVICE_WAIT:-10}
if ! [[ "$wait_seconds" =~ ^[0-9]+$ ]] || [ "$wait_seconds" -lt 1 ]; then
  wait_seconds=10
fi

asked=0
configured=$("$service" --print-api-base-url 2>&1) || asked=$?
if [ "$asked" -ne 0 ]; then
  reason=$(printf '%s\n' "$configured" | head -n 1)
  reason=${reason##*: }
  without_service "$service cannot run (status $asked${reason:+: $reason})" "$@"
fi
if [ -z "$configured" ]; then
  without_service "$service printed no address" "$@"
fi
port=$(printf '%s\n' "$configured" | sed -nE 's#^http://(127\.0\.0\.1|localhost):([0-9]+)/?$#\2#p')
if [ -z "$port" ]; then
  exec "$@"
fi

work=$(mktemp -d 2>/dev/null) || without_service "no temporary folder could be made" "$@"
service_pid=""
stop_service() {
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_service EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Exit statuses of the service that tell the causes apart.
readonly exit_port_taken=3

# Starts the service on port $1; succeeds once it has written its address.
# On failure, $start_status holds the service's exit status.
# The deadline counts only while the service does not report a salvage.
start_status=0
start_service() {
  rm -f "$work/ready" "$work/ready.failed" "$work/ready.salvaging"
  start_status=0
  "$service" --port "$1" --ready-file "$work/ready" --stop-with $$ &
  service_pid=$!
  local waited=0 said=""
  while [ "$waited" -lt $((wait_seconds * 10)) ]; do
    if [ -s "$work/ready" ]; then
      return 0
    fi
    if ! kill -0 "$service_pid" 2>/dev/null; then
      wait "$service_pid" 2>/dev/null || start_status=$?
      service_pid=""
      return 1
    fi
    if [ -s "$work/ready.salvaging" ]; then
      local kept
      kept=$(head -n 1 "$work/ready.salvaging" 2>/dev/null || true)
      if [ -n "$kept" ] && [ "$kept" != "$said" ]; then
        echo "the local service is salvaging its damaged database (kept as $kept); waiting until it is done" >&2
        said=$kept
      fi
      waited=0
    else
      waited=$((waited + 1))
    fi
    sleep 0.1
  done
  start_status=124
  return 1
}

# Why the last start failed, in the service's words when it left them.
start_failure() {
  if [ -s "$work/ready.failed" ]; then
    head -n 1 "$work/ready.failed"
  elif [ "$start_status" -eq 124 ]; then
    echo "it did not answer within $wait_seconds seconds"
  else
    echo "it ended with status $start_status"
  fi
}

started=0
if start_service "$port"; then
  started=1
elif [ "$start_status" -eq "$exit_port_taken" ]; then
  echo "port $port is taken; starting the local service on a free port" >&2
  if start_service 0; then
    started=1
  fi
fi
if [ "$started" -eq 1 ]; then
  OVANTU_API_BASE_URL=$(head -n 1 "$work/ready")
  export OVANTU_API_BASE_URL
  kept=$(sed -n 's/^damaged-database-kept-as //p' "$work/ready")
  if [ -n "$kept" ]; then
    OVANTU_DAMAGED_DATABASE=$kept
    export OVANTU_DAMAGED_DATABASE
  fi
else
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
    service_pid=""
  fi
  echo "the local service did not start: $(start_failure); starting the application without it" >&2
fi
rm -f "$work/ready.salvaging"

status=0
"$@" || status=$?
exit "$status"
