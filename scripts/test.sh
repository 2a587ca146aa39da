#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: unit tests and
# Qt offscreen UI tests, once as a release build and once under
# AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
presets=("${@:-release asan}")
for preset in ${presets[*]}; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --timeout 900
done
bash scripts/check-package.sh  # the desktop installation and the Debian package
