#!/usr/bin/env bash
# Puts the desktop entry and the icon where the user's desktop looks for them (XDG data home).
# Run after `cmake --install`, which leaves the program and its icon, tavolk.png, in the prefix.
set -euo pipefail
prefix="$(cd "$1" && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
if [ ! -f "$prefix/tavolk.png" ]; then
  echo "No icon at $prefix/tavolk.png: install the program there first (make install)" >&2
  exit 1
fi
# Exec is quoted, so a prefix with spaces still starts the program: inside the quotes \ " ` $ take a
# backslash, then every backslash is doubled for the entry's string escapes, and % becomes %%.
exec_quoted="$(printf '%s' "$prefix/tavolk" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g' -e 's/%/%%/g')"
path_escaped="$(printf '%s' "$prefix" | sed -e 's/\\/\\\\/g')"
mkdir -p "$data/applications" "$data/icons/hicolor/48x48/apps"
install -m 644 "$prefix/tavolk.png" "$data/icons/hicolor/48x48/apps/tavolk.png"
cat > "$data/applications/tavolk.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Таволк крестики-нолики
Name[ru]=Таволк крестики-нолики
Comment=Крестики-нолики, пять в ряд, на двоих по сети
Exec="$exec_quoted"
Path=$path_escaped
Icon=tavolk
Terminal=false
Categories=Game;BoardGame;
ENTRY
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
echo "Installed $prefix/tavolk and its menu entry in $data/applications"
