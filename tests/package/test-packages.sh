#!/usr/bin/env bash
# The packages in build/packages (tools/package) as a user gets them:
#  - the .deb: its dependencies (found by dpkg-shlibdeps), installed into a
#    scratch root with dpkg -x: every file where the desktop looks for it, the
#    desktop entry and the metainfo valid, the installed kestrin-cli run on a
#    copy of examples/;
#  - the zip: unpacked, and its Kestrin.exe started under Wine on a folder
#    holding a copy of examples/, where one copy is done end to end (by the
#    Windows end-to-end test, built by tools/test-windows, which also made
#    the Wine prefix).
set -euo pipefail
# The installed programs keep no history in the home of whoever runs the test.
export KESTRIN_HISTORY=off
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

version=$(sed -n 's/^project(Kestrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/packages/kestrin_${version}_amd64.deb
zip=build/packages/Kestrin-${version}-win64.zip
win32_tests=build/windows/tests/win32/kestrin_win32_tests.exe

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-packages.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
passes=0 failures=0
check() {
  local what=$1; shift
  if "$@"; then
    echo "ok: $what"; passes=$((passes + 1))
  else
    echo "FAILED: $what" >&2; failures=$((failures + 1))
  fi
}

echo "== $deb"
dpkg-deb -I "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  check "depends on $needed" grep -qxF "$needed" < <(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
done
check "package version $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"

usr=$scratch/root/usr
dpkg -x "$deb" "$scratch/root"
desktop=$usr/share/applications/kestrin.desktop
metainfo=$usr/share/metainfo/example.kestrin.kestrin.metainfo.xml
for file in bin/kestrin bin/kestrin-cli share/applications/kestrin.desktop \
  share/icons/hicolor/48x48/apps/kestrin.png share/icons/hicolor/256x256/apps/kestrin.png \
  share/metainfo/example.kestrin.kestrin.metainfo.xml share/man/man1/kestrin.1.gz \
  share/man/man1/kestrin-cli.1.gz share/bash-completion/completions/kestrin-cli \
  share/doc/kestrin/copyright share/doc/kestrin/changelog.gz; do
  check "installs /usr/$file" test -s "$usr/$file"
done
check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts the installed kestrin on a file or folder" \
  grep -qx 'Exec=kestrin %f' "$desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
check "desktop entry's icon is installed" test -s "$usr/share/icons/hicolor/48x48/apps/$icon.png"
check "metainfo is valid" appstreamcli validate --no-net "$metainfo"
check "metainfo launches the installed desktop entry" \
  grep -q '<launchable type="desktop-id">kestrin.desktop</launchable>' "$metainfo"
check "metainfo names the MIT licence" grep -q '<project_license>MIT</project_license>' "$metainfo"
check "metainfo's newest release is $version" grep -q "<release version=\"$version\"" "$metainfo"
zcat "$usr/share/doc/kestrin/changelog.gz" >"$scratch/changelog"
check "change log's newest version is $version" \
  test "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "$version"
check "copyright file names the licence" grep -q '^License: Expat' "$usr/share/doc/kestrin/copyright"

mods=$scratch/mods
cp -r examples "$mods"
check "installed kestrin-cli lists the examples" \
  bash -c "'$usr/bin/kestrin-cli' -C '$mods' list | grep -qx Wood"
check "installed kestrin-cli copies" \
  bash -c "'$usr/bin/kestrin-cli' -C '$mods' copy --create Wood Oak >/dev/null 2>&1"
check "the copy is saved" bash -c "'$usr/bin/kestrin-cli' -C '$mods' list | grep -qx Oak"

echo "== $zip"
mkdir "$scratch/zip"
(cd "$scratch/zip" && cmake -E tar xf "$root/$zip")
unpacked=$scratch/zip/Kestrin-${version}-win64
check "zip holds the two programs, the read-me and the licence" \
  test "$(cd "$unpacked" && ls | tr '\n' ' ')" = "Kestrin.exe LICENSE.txt README.txt kestrin-cli.exe "

export WINEPREFIX="$root/build/windows/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f "$WINEPREFIX/system.reg" || ! -f "$win32_tests" ]]; then
  echo "FAILED: no Wine prefix or Windows tests in build/windows: run tools/test-windows first" >&2
  exit 1
fi
export KESTRIN_EXE_UNDER_TEST
KESTRIN_EXE_UNDER_TEST=$(winepath -w "$unpacked/Kestrin.exe" 2>/dev/null)
# The Wine that winepath started has no display: the test needs one started
# afresh on the X server.
wineserver -k 2>/dev/null || true
end_to_end=$(xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" bash -c '
  wine "$1" --gtest_filter=KestrinEndToEnd.StartedOnAFolderCopiesThere --gtest_brief=1 2>&1; status=$?
  wineserver -k; exit $status' run "$win32_tests") && passed=yes || passed=no
echo "$end_to_end"
check "the zip's Kestrin.exe, started on a folder, copies there" test $passed = yes
check "the end-to-end test ran the zip's Kestrin.exe" \
  grep -qF "Kestrin.exe under test: $KESTRIN_EXE_UNDER_TEST" <<<"$end_to_end"

echo "packages: $passes passed, $failures failed"
[[ $failures -eq 0 ]]
