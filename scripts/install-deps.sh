#!/usr/bin/env bash
# Installs every build and test dependency from Debian 12 packages.
# Idempotent: does nothing (and prints nothing) when all are present. With --fuzz it also
# installs clang and its libFuzzer runtime, which only scripts/fuzz.sh needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  zlib1g-dev libxml2-dev libxml2-utils libminizip-dev libimath-dev nettle-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dev python3-pytest sip-tools python3-sipbuild
  locales
  # An open peer importer and its COLLADA test models, for outside checks of the reader.
  libassimp-dev assimp-testmodels
  # The COLLADA 1.4.1 schema and the W3C xml.xsd it imports, which the tests validate written
  # files against (offline, through tests/data/xmlcatalog).
  python3-collada
  # Only scripts/gen-hash-tables.sh reads it, to write the hash tables once.
  libcrypto++-dev
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Tests of locale-dependent number text need a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null 2>&1 || true
fi
