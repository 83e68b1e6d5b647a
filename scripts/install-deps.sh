#!/usr/bin/env bash
# Installs every Debian package listed in scripts/deps/*.txt that is missing.
# Idempotent; uses sudo when not run as root. It never removes a package (an
# install or upgrade that would do so fails), and it fails when a package
# source cannot be read.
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
fail() { echo "install-deps: $*" >&2; exit 1; }
# Every query's status counts: a failing apt command must not read as "nothing
# to do", so each output is taken whole before it is filtered.
wanted_names=$(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sort -u)
read -r -d '' -a wanted <<<"$wanted_names" || true
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && [ "$upgrade" -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# --no-remove: an install or upgrade that would take away an installed package
# fails instead.
apt_install() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -y -qq -o Dpkg::Options::=--force-confold \
    install --no-remove --no-install-recommends "$@" || fail "apt-get install failed"
}
# Without --error-on=any a source that cannot be reached is only a warning,
# and the lists of the last update would pass for current ones.
$sudo apt-get update -qq --error-on=any || fail "apt-get update failed: a package source could not be read"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_install "${missing[@]}"
fi
[ "$upgrade" -eq 0 ] && exit 0

# Every package the lists pull in, as names without architecture.
depends=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${wanted[@]}") || fail "apt-cache depends failed"
upgradable=$(apt -o Apt::Cmd::Disable-Script-Warning=true list --upgradable) || fail "apt list --upgradable failed"
pulled=$(sed -e '/^[ <]/d' -e 's/:.*//' <<<"$depends" | sort -u)
upgradable=$(sed -n 's|^\([^/]*\)/.*|\1|p' <<<"$upgradable" | sort -u)
read -r -d '' -a stale < <(comm -12 <(echo "$pulled") <(echo "$upgradable")) || true
if [ ${#stale[@]} -eq 0 ]; then
  echo "Every listed package and what it pulls in is current."
  exit 0
fi
echo "Upgrading: ${stale[*]}"
apt_install --only-upgrade "${stale[@]}"
