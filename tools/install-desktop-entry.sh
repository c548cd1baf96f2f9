#!/usr/bin/env bash
# Puts the desktop entry and the icon where the user's desktop looks for them (XDG data home).
set -euo pipefail
prefix="$1"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/applications" "$data/icons/hicolor/48x48/apps"
install -m 644 "$(dirname "$0")/../resources/tavolk.png" "$data/icons/hicolor/48x48/apps/tavolk.png"
cat > "$data/applications/tavolk.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Таволк крестики-нолики
Name[ru]=Таволк крестики-нолики
Comment=Крестики-нолики, пять в ряд, на двоих по сети
Exec=$prefix/tavolk
Path=$prefix
Icon=tavolk
Terminal=false
Categories=Game;BoardGame;
ENTRY
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" 2>/dev/null || true
echo "Installed $prefix/tavolk and its menu entry in $data/applications"
