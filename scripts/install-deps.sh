#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and
# packaging need, and the German locale of the tests.
# Idempotent: when everything is present it calls no apt, needs no root and
# prints nothing.
#   --check   only reports what is missing, one name a line; exit status 1
#             when something is, 0 when nothing is.
set -euo pipefail

# Real package names only: dpkg knows nothing of names that are merely
# provided by another package, so such a name would count as missing forever.
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-charts-dev
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-math-dev libboost-dev
  poppler-utils libcli11-dev nlohmann-json3-dev
  locales
  # German texts of Qt's own dialogs and buttons.
  qt6-translations-l10n
  # PNG sizes of the icon, drawn from its SVG at build time.
  librsvg2-bin
  # Debian package: dependencies from the linked libraries, and its checks.
  dpkg-dev file lintian desktop-file-utils appstream
)

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}

# The number-text tests run under a comma locale too.
have_german_locale() { locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; }

if [ "${1:-}" = "--check" ]; then
  missing=$(missing_packages)
  have_german_locale || missing+=$'\n'"locale de_DE.UTF-8"
  missing=$(sed '/^$/d' <<<"$missing")
  [ -z "$missing" ] && exit 0
  echo "$missing"
  exit 1
fi

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

mapfile -t missing < <(missing_packages)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  echo "Installing: ${missing[*]}"
  if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
  # A name that apt accepts but dpkg never reports installed would make every
  # later call install again: say so now instead.
  mapfile -t still < <(missing_packages)
  if [ ${#still[@]} -gt 0 ]; then
    echo "Still not installed after apt-get install: ${still[*]}" >&2
    exit 1
  fi
fi

if ! have_german_locale; then
  if [ -f /etc/locale.gen ]; then
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null 2>&1 || true
fi
