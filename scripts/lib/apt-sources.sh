# The package sources this machine's apt is set up with (sourced by scripts/package-test).
#
# apt_source_entries [ROOT]
#   Prints "URI SUITE" for every binary ("deb") source of ROOT/etc/apt/sources.list and of the
#   *.list (one-line form) and *.sources (deb822 form) files of ROOT/etc/apt/sources.list.d,
#   in apt's order: comments, deb-src entries and deb822 stanzas with "Enabled: no" are
#   passed over, as are files apt itself ignores (other endings). ROOT defaults to /.
# apt_source_uri SUITE [ROOT]
#   Prints the first URI that serves SUITE (bookworm, bookworm-security, ...), with no
#   trailing slash; prints nothing and returns 1 when no source serves it.

apt_source_entries() {
  local root=${1:-} f
  local -a files=()
  [ -f "$root/etc/apt/sources.list" ] && files+=("$root/etc/apt/sources.list")
  for f in "$root"/etc/apt/sources.list.d/*; do
    case "$f" in
      *.list|*.sources) [ -f "$f" ] && files+=("$f") ;;
    esac
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk '
    function flush(   t, u, s, nt, nu, ns, i, j, k, deb) {
      if (enabled != "no") {
        nt = split(types, t, /[ \t]+/); deb = 0
        for (i = 1; i <= nt; i++) if (t[i] == "deb") deb = 1
        if (deb) {
          nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/)
          for (j = 1; j <= nu; j++) for (k = 1; k <= ns; k++)
            if (u[j] != "" && s[k] != "") print u[j], s[k]
        }
      }
      types = uris = suites = enabled = field = ""
    }
    FNR == 1 { if (stanza) flush(); stanza = 0; deb822 = (FILENAME ~ /\.sources$/) }
    # One-line form: deb [options] URI SUITE [COMPONENT...]
    !deb822 {
      sub(/#.*/, "")
      if ($1 != "deb") next
      i = 2
      if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
      if (i + 1 <= NF) print $i, $(i + 1)
      next
    }
    # deb822 form: stanzas of "Field: value" lines split by blank lines; a line starting with
    # white space continues the field above.
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { if (stanza) flush(); stanza = 0; next }
    /^[ \t]/ {
      if (field == "types") types = types " " $0
      else if (field == "uris") uris = uris " " $0
      else if (field == "suites") suites = suites " " $0
      next
    }
    {
      stanza = 1
      name = tolower($0); sub(/:.*/, "", name)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t\r]+$/, "", value)
      field = name
      if (name == "types") types = value
      else if (name == "uris") uris = value
      else if (name == "suites") suites = value
      else if (name == "enabled") enabled = tolower(value)
    }
    END { if (stanza) flush() }
  ' "${files[@]}"
}

apt_source_uri() {
  local suite=$1 root=${2:-} uri s
  while read -r uri s; do
    if [ "$s" = "$suite" ]; then
      echo "${uri%/}"
      return 0
    fi
  done < <(apt_source_entries "$root")
  return 1
}
