#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run twice; quick when all is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3
  clang clang-format libclang-rt-14-dev
  # The linker the builds use when it is there: much faster than the default one.
  lld
  libwxgtk3.2-dev wx3.2-headers
  # The drop-downs see presses outside them at the GTK level, which wx does not report.
  libgtk-3-dev
  libcrypto++-dev
  libglib2.0-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libpugixml-dev
  xvfb xauth x11-utils libx11-dev xdotool dbus dbus-x11
  imagemagick
  fonts-dejavu-core
  # Metric-compatible with Arial, which the portfolio grid asks for by name.
  fonts-liberation
  locales
  xdotool ghostscript
  # The PostScript fonts' metrics, which a print to a PostScript file measures its text with.
  fonts-urw-base35
  # A window manager for the window tests that place and decorate the main window.
  openbox
  adwaita-icon-theme shared-mime-info desktop-file-utils
)

# Locales the tests run under besides C: grouping by the user's locale, and a comma as the
# decimal point that the system's own number texts must not pick up.
LOCALES=(de_DE en_US)

missing_locales() {
  local have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z')
  for l in "${LOCALES[@]}"; do
    local want
    want=$(echo "$l.utf8" | tr 'A-Z' 'a-z')
    grep -qx "$want" <<<"$have" || echo "$l"
  done
}

make_locales() {
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  for l in $(missing_locales); do
    echo "install-deps: generating $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  done
}

# One query for every package: a later start of the program spends no time here.
installed=" $(dpkg-query -W -f='${Package}:${db:Status-Abbrev} ' "${PACKAGES[@]}" 2>/dev/null |
  tr ' ' '\n' | sed -n 's/:ii$//p' | tr '\n' ' ') "
missing=()
for p in "${PACKAGES[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  make_locales
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_locales
