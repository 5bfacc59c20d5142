#!/usr/bin/env bash
# The apt sources reader of scripts/lib/apt-sources.sh over made-up apt configurations:
# each case writes etc/apt/ under a fresh root and checks the URI found for a suite.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/apt-sources.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME SUITE EXPECTED: EXPECTED empty means no source serves SUITE.
check() {
  local name=$1 suite=$2 expected=$3 got
  got=$(apt_source_uri "$suite" "$work/root") || got=
  if [ "$got" != "$expected" ]; then
    echo "FAIL $name: $suite gave '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# fresh: an empty etc/apt/sources.list.d under a new root.
fresh() { rm -rf "$work/root"; mkdir -p "$work/root/etc/apt/sources.list.d"; }

fresh
cat >"$work/root/etc/apt/sources.list" <<'EOF'
# deb http://commented.example/debian bookworm main
deb-src http://sources.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/a.gpg] http://mirror.example/debian/ bookworm main contrib
deb [ trusted=yes ] http://updates.example/debian bookworm-updates main   # trailing comment
deb http://security.example/debian-security bookworm-security main
EOF
check "one-line form, options and trailing slash" bookworm http://mirror.example/debian
check "one-line form, spaced options" bookworm-updates http://updates.example/debian
check "one-line form, security" bookworm-security http://security.example/debian-security
check "no source for the suite" trixie ""

fresh
cat >"$work/root/etc/apt/sources.list.d/debian.sources" <<'EOF'
Types: deb-src
URIs: http://sources.example/debian
Suites: bookworm
Components: main

Types: deb
# a comment inside the stanza
URIs: http://disabled.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb deb-src
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

types: deb
uris:
 http://security.example/debian-security
suites: bookworm-security
components: main
EOF
# Files with another ending are not apt's: their entries must not count.
echo "deb http://ignored.example/debian bookworm-backports main" \
  >"$work/root/etc/apt/sources.list.d/old.list.disabled"
check "deb822: deb-src and disabled stanzas passed over" bookworm http://mirror.example/debian
check "deb822: second suite of a stanza" bookworm-updates http://mirror.example/debian
check "deb822: lower-case fields, continued value" bookworm-security http://security.example/debian-security
check "file with another ending ignored" bookworm-backports ""

fresh
echo "deb http://main.example/debian bookworm main" >"$work/root/etc/apt/sources.list"
printf 'Types: deb\nURIs: http://security.example/debian-security\nSuites: bookworm-security\n' \
  >"$work/root/etc/apt/sources.list.d/security.sources"
check "both forms on one machine: one-line" bookworm http://main.example/debian
check "both forms on one machine: deb822 without final blank line" bookworm-security \
  http://security.example/debian-security

fresh
check "no apt configuration at all" bookworm ""

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
