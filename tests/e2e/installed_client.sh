#!/bin/sh
# Installs the build into a fresh prefix and plays a script with the installed client: both programs, the
# assets, the menu entry and the icon are in place, and the client reads its assets from the prefix.
#   installed_client.sh WORK_DIR BUILD_DIR SCRIPT
set -eu
work=$1 build=$2 script=$3
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
fail() { echo "installed_client: $*" >&2; exit 1; }
test -x "$prefix/bin/teenpatti" || fail "no bin/teenpatti"
test -x "$prefix/bin/teenpatti-server" || fail "no bin/teenpatti-server"
test -s "$prefix/share/teenpatti/assets/LangList.json" || fail "no assets"
test -s "$prefix/share/icons/hicolor/scalable/apps/teenpatti.svg" || fail "no icon"
entry=$prefix/share/applications/teenpatti.desktop
grep -qx "Exec=$prefix/bin/teenpatti" "$entry" || fail "the menu entry does not start the installed client"
grep -qx "Icon=teenpatti" "$entry" || fail "the menu entry has no icon"
test "$("$prefix/bin/teenpatti-server" --version | cut -d' ' -f1)" = teenpatti-server || fail "no server version"
code=0
XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" \
  "$prefix/bin/teenpatti" --headless --no-audio --script "$script" >"$work/run.log" 2>&1 || code=$?
[ $code -eq 0 ] || { cat "$work/run.log" >&2; fail "the installed client stopped with $code"; }
grep -q "assets from $prefix/share/teenpatti/assets" "$work/run.log" || fail "the assets did not come from the prefix"
rm -rf "$work"
