#!/usr/bin/env bash
# Installs the Debian 12 packages Tessaly needs to build, test and run. Installs only what
# is missing; needs root (or sudo) when anything is.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  zlib1g-dev libjpeg-dev unixodbc-dev libcurl4-openssl-dev
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  postgresql mariadb-server mariadb-client libsqlite3-dev
  libminizip-dev
  # independent readers the consumer tests check every output format with
  python3-openpyxl python3-xlrd python3-dbfread pspp qpdf poppler-utils gnumeric
  libreoffice-calc-nogui
  # desktop integration checks
  desktop-file-utils libglib2.0-bin
  # ODBC drivers of the data-source writer
  odbcinst libsqliteodbc odbc-postgresql odbc-mariadb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
