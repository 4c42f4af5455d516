#!/bin/sh
# Installs the Debian packages the build needs, if any are missing:
# as root directly, otherwise through sudo, otherwise says which to install.
set -eu

PACKAGES="g++ cmake make pkg-config libsdl2-dev zlib1g-dev libinih-dev libgtest-dev libgmock-dev libbenchmark-dev $*"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -q && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing
else
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them as root:  apt-get install$missing" >&2
  exit 1
fi
