#!/bin/sh
# Installs the Debian packages the build needs, if any are missing:
# as root directly, otherwise through sudo, otherwise says which to install.
set -eu

# What the game needs to build; the callers add what their work needs (tests, benchmarks).
PACKAGES="g++ cmake make pkg-config libsdl2-dev libx11-dev libasound2-dev zlib1g-dev libpng-dev libenet-dev libinih-dev libwebsockets-dev $*"

missing=""
for p in $PACKAGES; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

say_missing() {
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them as root:  apt-get install$missing" >&2
  echo "                  or:  sudo apt-get install$missing" >&2
  exit 1
}

# sudo can go on only without a password, or with a terminal to ask for one on.
if [ "$(id -u)" = 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  as_root="sudo"
else
  say_missing
fi
echo "Installing:$missing"
$as_root apt-get update -q || say_missing
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing || say_missing
