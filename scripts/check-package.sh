#!/usr/bin/env bash
# Checks what a user installs: the dependency check finds nothing missing,
# `cmake --install` of the release build puts the program, launcher entry,
# icons, AppStream data and manual page in their places, both data files
# validate, the launcher's command line starts the installed program, and
# `cpack -G DEB` builds a package with the right name, contents and
# dependencies that lintian finds no error in. Needs no display; runs as root
# or as a user.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "=== package"
if ! missing=$(bash scripts/install-deps.sh --check); then
  fail "the dependency check still finds missing: $missing"
fi

build=build/release
cmake --preset release >/dev/null
cmake --build --preset release --target stichprobenplaner stp_desktop_files
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- cmake --install into a prefix of its own
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
# The desktop id, from the one launcher entry.
entries=("$prefix"/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one launcher entry: ${entries[*]}"
id=$(basename "${entries[0]}" .desktop)
expected=(
  bin/stichprobenplaner
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man1/stichprobenplaner.1.gz
  share/doc/stichprobenplaner/copyright
  share/doc/stichprobenplaner/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  png="share/icons/hicolor/${size}x${size}/apps/$id.png"
  expected+=("$png")
  [ -f "$prefix/$png" ] && file -b "$prefix/$png" | grep -q "PNG image data, $size x $size," ||
    fail "$png is not a $size x $size PNG"
done
for f in "${expected[@]}"; do [ -f "$prefix/$f" ] || fail "not installed: $f"; done
[ -x "$prefix/bin/stichprobenplaner" ] || fail "the program is not executable"
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"

desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream release list does not name version $version"

# The launcher's command line, field codes left out, finds the installed program.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUdDnNickvm]//g')
read -r -a launch <<<"$exec_line"
out=$(env PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=offscreen "${launch[@]}" --version)
[ "$out" = "Stichprobenplaner $version" ] || fail "--version printed '$out', not 'Stichprobenplaner $version'"
# Started as the launcher starts it, the window stays up until it is closed.
mkdir -p "$work/home/Dokumente"
rc=0
(cd / && env PATH="$prefix/bin:$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  QT_QPA_PLATFORM=offscreen timeout 3 "${launch[@]}") || rc=$?
[ "$rc" -eq 124 ] || fail "the program started from the launcher ended by itself (exit status $rc)"

# --- cpack -G DEB
(cd "$build" && cpack -G DEB >/dev/null)
deb="$build/stichprobenplaner_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"
dpkg-deb --contents "$deb"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in "${expected[@]}"; do
  grep -qx "\./usr/$f" <<<"$contents" || fail "not in the package: /usr/$f"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for d in libqt6widgets6 libqt6charts6 libqt6svg6 libc6 qt6-qpa-plugins; do
  grep -q "\b$d\b" <<<"$depends" || fail "the package does not depend on $d"
done
lintian --fail-on error "$deb"
echo "=== package ok: $deb"
