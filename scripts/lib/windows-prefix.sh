# shellcheck shell=bash
# The folder of Windows x86_64 libraries (OpenSSL, MariaDB Connector/C, Qt) the cross build
# links against; sourced by scripts/windows/build and the Windows test.
#
# windows_prefix ROOT
#   Prints the prefix folder, making it first when needed, in this order:
#   - PARLO_WIN_PREFIX, when set (a folder holding qt6/, bin/, lib/, include/);
#   - the packed prefix win/parlo-win64-prefix.tar.xz of the shared folder beside the
#     repository (ROOT/../shared, or beside the main checkout of a git worktree), unpacked
#     once into the user's cache under a folder named by the archive's sha256;
#   - else scripts/windows/build-prefix builds it from Debian's source packages into the
#     user's cache (long: about 70 CPU-minutes).

windows_cache_home() { echo "${XDG_CACHE_HOME:-$HOME/.cache}/parlo"; }

# The packed prefix beside the repository, if any.
windows_packed_prefix() {
  local root=$1 common dir
  for dir in "$root/../shared/win"; do
    [ -f "$dir/parlo-win64-prefix.tar.xz" ] && { realpath "$dir/parlo-win64-prefix.tar.xz"; return 0; }
  done
  # A git worktree: the shared folder sits beside the main checkout.
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null) || return 1
  dir=$(dirname "$common")/../shared/win
  [ -f "$dir/parlo-win64-prefix.tar.xz" ] && { realpath "$dir/parlo-win64-prefix.tar.xz"; return 0; }
  return 1
}

windows_prefix() {
  local root=$1 packed sum dest tmp
  if [ -n "${PARLO_WIN_PREFIX:-}" ]; then
    [ -d "$PARLO_WIN_PREFIX/qt6" ] || { echo "PARLO_WIN_PREFIX=$PARLO_WIN_PREFIX holds no qt6/" >&2; return 1; }
    realpath "$PARLO_WIN_PREFIX"
    return 0
  fi
  if packed=$(windows_packed_prefix "$root"); then
    sum=$(sha256sum "$packed" | cut -d' ' -f1)
    dest=$(windows_cache_home)/win-prefix/$sum
    if [ ! -f "$dest/.complete" ]; then
      echo "Unpacking $packed into $dest" >&2
      mkdir -p "$(dirname "$dest")"
      tmp=$(mktemp -d "$(dirname "$dest")/.unpack.XXXXXX")
      tar -xJf "$packed" -C "$tmp" || { rm -rf "$tmp"; return 1; }
      [ -d "$tmp/prefix/qt6" ] || { rm -rf "$tmp"; echo "$packed holds no prefix/qt6" >&2; return 1; }
      touch "$tmp/prefix/.complete"
      rm -rf "$dest"
      # Another build may have unpacked it meanwhile: the first rename wins.
      mv -T "$tmp/prefix" "$dest" 2>/dev/null || true
      rm -rf "$tmp"
      [ -f "$dest/.complete" ] || return 1
    fi
    echo "$dest"
    return 0
  fi
  dest=$(windows_cache_home)/win-prefix/built
  if [ ! -f "$dest/.complete" ]; then
    echo "No prefix of Windows libraries: building one from Debian's sources into $dest" >&2
    "$root/scripts/windows/build-prefix" "$dest" >&2 || return 1
  fi
  echo "$dest"
}
