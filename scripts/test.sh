#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: unit tests and
# Qt offscreen UI tests, as a release build, under AddressSanitizer +
# UndefinedBehaviorSanitizer and under ThreadSanitizer. Presets can be named
# on the command line (bash scripts/test.sh release for the release build
# alone). Each preset's build and test time is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
presets=("${@:-release asan tsan}")
timings=()
for preset in ${presets[*]}; do
  echo "=== $preset"
  start=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --timeout 900
  timings+=("$preset: $((SECONDS - start)) s")
done
printf '=== time per preset (build + tests)\n'
printf '%s\n' "${timings[@]}"
bash scripts/check-package.sh  # the desktop installation and the Debian package
