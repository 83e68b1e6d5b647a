#!/usr/bin/env bash
# Installs every Debian package listed in scripts/deps/*.txt that is missing.
# Idempotent; uses sudo when not run as root.
#
# --upgrade also brings every listed package that is installed, and every
# package they pull in (the GL driver, sound and SDL run-time libraries among
# them), to the current version: what a fresh machine would install. CI uses
# it so that it runs on what a newcomer gets; ./run.sh and ./test.sh only
# install what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# --fuzz adds the libFuzzer toolchain, --window the virtual X display tools,
# --proxy the reverse proxy the game server can run behind.
lists=(scripts/deps/*.txt)
upgrade=0
for option in "$@"; do
  case "$option" in
    --fuzz | --window | --proxy) lists+=("scripts/deps-optional/${option#--}.txt") ;;
    --upgrade) upgrade=1 ;;
    *) echo "usage: $0 [--upgrade] [--fuzz] [--window] [--proxy]" >&2; exit 2 ;;
  esac
done
mapfile -t wanted < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && [ "$upgrade" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -qq -o Dpkg::Options::=--force-confold "$@"; }
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get install --no-install-recommends "${missing[@]}"
fi
[ "$upgrade" -eq 0 ] && exit 0

# Every package the lists pull in, as names without architecture.
mapfile -t pulled < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${wanted[@]}" | grep -v '^[ <]' | sed 's/:.*//' | sort -u)
mapfile -t upgradable < <(apt list --upgradable 2>/dev/null | sed -n 's|^\([^/]*\)/.*|\1|p' | sort -u)
mapfile -t stale < <(comm -12 <(printf '%s\n' "${pulled[@]}") <(printf '%s\n' "${upgradable[@]}"))
if [ ${#stale[@]} -eq 0 ]; then
  echo "Every listed package and what it pulls in is current."
  exit 0
fi
echo "Upgrading: ${stale[*]}"
apt_get install --only-upgrade --no-install-recommends "${stale[@]}"
