#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and generates the locales the
# suite is also run in, only when one is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libtag1-dev
    qt6-gtk-platformtheme fonts-dejavu-core fonts-liberation2
    qt6-translations-l10n
    poppler-utils strace lame
    fuse3 fusefat fuse2fs dosfstools mtools
    libglib2.0-bin gvfs gvfs-daemons dbus trash-cli
    librsvg2-bin desktop-file-utils appstream man-db
    lintian xvfb x11-utils
    mpg123 mpv vlc-bin vlc-plugin-base
    python3-mutagen
    locales
)
# The suite runs again in these (Qt follows LANG even where the C library lacks the locale, so
# an ungenerated one would pass half-tested).
locales=(fr_FR de_DE)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
missing_locales=()
for l in "${locales[@]}"; do
    locale -a 2>/dev/null | grep -qx "$l.utf8" || missing_locales+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_locales[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing: ${missing[*]} ${missing_locales[*]} (run as root or install sudo)" >&2; exit 1; }
    sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
for l in "${missing_locales[@]}"; do
    echo "Generating the locale $l.UTF-8"
    "${sudo_cmd[@]}" localedef -i "$l" -f UTF-8 "$l.UTF-8"
done
