#!/usr/bin/env bash
# The sandboxing of the systemd services the package installs, rated offline by
# systemd-analyze through scripts/check-unit-security: each installed service passes, and
# a service without the sandboxing is refused (the check would see a unit losing it).
# Skipped (77) where systemd-analyze is not installed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
check=$root/scripts/check-unit-security
command -v systemd-analyze >/dev/null || { echo "systemd-analyze not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

for unit in "$root"/packaging/*.service; do
  if "$check" "$unit"; then echo "ok   $(basename "$unit")"; else echo "FAIL $(basename "$unit")" >&2; failures=$((failures + 1)); fi
done

# The agent's service with its [Service] section cut down to what runs the program.
sed -n '1,/^\[Service\]/p' "$root/packaging/parlo-agent.service" >"$work/bare.service"
grep -E '^(Type|ExecStart|TimeoutStopSec|LoadCredential)=' "$root/packaging/parlo-agent.service" >>"$work/bare.service"
if "$check" "$work/bare.service" >/dev/null 2>&1; then
  echo "FAIL an unsandboxed service passed the check" >&2
  failures=$((failures + 1))
else
  echo "ok   an unsandboxed service is refused"
fi
[ "$failures" -eq 0 ] && echo "unit security: all passed" || echo "unit security: $failures failed"
exit $((failures > 0))
