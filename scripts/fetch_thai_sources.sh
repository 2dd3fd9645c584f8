#!/usr/bin/env bash
# Fetches the upstream sources of libthai and libdatrie, which Debian builds for
# Linux only, so that the Windows builds can compile them (cmake/ThaiLibraries.cmake).
# They come from Debian's own source packages, through a private apt folder of
# the build's own with a deb-src entry (the machine's sources list is left as
# it is), and each tarball is checked against the checksum its .dsc gives.
# Unpacked into build/thai-sources/ (or $TOLVANE_THAI_SOURCES); when they are
# there already it only checks and returns.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dest=${TOLVANE_THAI_SOURCES:-$root/build/thai-sources}
# The versions of Debian 12, the same as its libthai-data, whose dictionary the
# Windows zip carries.
packages=(libthai=0.1.29-1 libdatrie=0.2.13-2)
stamp="$dest/fetched"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "${packages[*]}" ] && exit 0

apt_dir="$dest/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dest/download"

# The machine's own Debian archive, suite and keyring, as its first "deb" entry
# names them (deb822 or one-line form).
uri=http://deb.debian.org/debian suite=bookworm keyring=/usr/share/keyrings/debian-archive-keyring.gpg
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  read -r uri suite keyring < <(awk '
    /^Types:/ { deb = ($0 ~ /(^|[ \t])deb([ \t]|$)/) }
    deb && /^URIs:/ { u = $2 } deb && /^Suites:/ { s = $2 } deb && /^Signed-By:/ { k = $2 }
    /^$/ && u != "" && s != "" { exit }
    END { print u, s, (k == "" ? "/usr/share/keyrings/debian-archive-keyring.gpg" : k) }
  ' /etc/apt/sources.list.d/debian.sources)
fi
cat >"$apt_dir/parts/deb-src.sources" <<EOF
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: $keyring
EOF

apt_options=(-q -o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt_dir/parts"
             -o "Dir::State::lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o APT::Sandbox::User=root)
echo "fetch_thai_sources: ${packages[*]} from $uri $suite"
apt-get "${apt_options[@]}" update >"$dest/apt.log" 2>&1 || { cat "$dest/apt.log"; exit 1; }
# --tar-only: the Debian patch tarballs are not needed (and not always served).
(cd "$dest/download" &&
  apt-get "${apt_options[@]}" source --download-only --tar-only "${packages[@]}" &&
  apt-get "${apt_options[@]}" source --download-only --dsc-only "${packages[@]}") >>"$dest/apt.log" 2>&1 ||
  { cat "$dest/apt.log"; exit 1; }

for package in "${packages[@]}"; do
  name=${package%%=*} version=${package#*=}
  upstream=${version%-*}
  dsc="$dest/download/${name}_${version}.dsc"
  tarball=$(cd "$dest/download" && ls "${name}_${upstream}".orig.tar.*)
  # The tarball's line under Checksums-Sha256: of the .dsc.
  expected=$(awk -v file="$tarball" '
    /^Checksums-Sha256:/ { in_sums = 1; next }
    /^[^ ]/ { in_sums = 0 }
    in_sums && $3 == file { print $1 }' "$dsc")
  if [ -z "$expected" ]; then
    echo "fetch_thai_sources: $dsc gives no SHA-256 for $tarball" >&2
    exit 1
  fi
  actual=$(sha256sum "$dest/download/$tarball" | cut -d' ' -f1)
  if [ "$actual" != "$expected" ]; then
    echo "fetch_thai_sources: $tarball has SHA-256 $actual, its .dsc says $expected" >&2
    exit 1
  fi
  rm -rf "$dest/$name-$upstream"
  tar -xf "$dest/download/$tarball" -C "$dest"
  [ -d "$dest/$name-$upstream" ] || { echo "fetch_thai_sources: $tarball holds no $name-$upstream/" >&2; exit 1; }
  echo "fetch_thai_sources: $tarball matches its .dsc, unpacked in $dest/$name-$upstream"
done
rm -rf "$apt_dir"
echo "${packages[*]}" >"$stamp"
