#!/usr/bin/env bash
# Makes the Debian package from a configured and built build folder, checks it as Debian's tools do, unpacks
# it into a scratch root and plays the unpacked game from another working directory.
#   tests/package/check-package.sh <build folder>
# Needs a display (DISPLAY) for the played map; the output names each step, and the first failure ends it.
set -euo pipefail
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

echo "== cpack"
cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/out/dunmoor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single .deb in $scratch/out"
deb=${debs[0]}
echo "$(basename "$deb"), $(stat -c %s "$deb") bytes"

echo "== lintian"
# Errors fail; warnings and notes are shown.
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$scratch/lintian.log" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reported errors"

echo "== unpack"
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root
desktop-file-validate "$root/usr/share/applications/org.dunmoor.Dunmoor.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.dunmoor.Dunmoor.metainfo.xml" ||
    fail "appstreamcli validate"
# The desktop entry's command is found on the PATH the package puts it on.
exec_line=$(grep '^Exec=' "$root/usr/share/applications/org.dunmoor.Dunmoor.desktop")
[ -x "$root/usr/games/${exec_line#Exec=}" ] || fail "the desktop entry's $exec_line is not in usr/games"

echo "== run from elsewhere"
mkdir -p "$scratch/elsewhere" "$scratch/home"
cd "$scratch/elsewhere"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data
export DUNMOOR_NO_MESSAGE_BOX=1
version=$("$root/usr/games/dunmoor" --version | grep -v '^Command line \[')
expected=$(dpkg-deb -f "$deb" Version)
[ "$version" = "Dunmoor $expected" ] || fail "--version said \"$version\", the package is $expected"
"$root/usr/games/dunmoor-pack" verify "$root/usr/share/dunmoor/maps/Cellar.dmap" || fail "dunmoor-pack verify"

# Four seconds of the Cellar at the shipped 60 updates a second, nothing pressed; the game closes itself.
touch "$scratch/before-run"
printf 'dunmoor-recording 1\nseed 7\nend 240\n' > idle.txt
"$root/usr/games/dunmoor" map="$root/usr/share/dunmoor/maps/Cellar.dmap" replay=idle.txt --no-audio \
    --state-on-exit > out.txt 2> err.txt || { cat out.txt err.txt; fail "the game ended with an error"; }
[ ! -s err.txt ] || { cat err.txt; fail "the game wrote to standard error"; }
grep -q '^State \[map=The Cellar\]' out.txt || { cat out.txt; fail "the Cellar was not played"; }
# The player's maps folder was made where the player's files go, and nothing was written into the tree.
[ -d "$XDG_DATA_HOME/dunmoor/maps" ] || fail "the player's maps folder was not made"
written=$(find "$root" -newer "$scratch/before-run" -print)
[ -z "$written" ] || fail "the game wrote into the installed tree: $written"
echo "the unpacked game played the Cellar from $PWD"
