#!/usr/bin/env bash
# Installs every Debian package listed in scripts/deps/*.txt that is missing.
# Idempotent; uses sudo when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

# --fuzz adds the libFuzzer toolchain, --window the virtual X display tools,
# --proxy the reverse proxy the game server can run behind.
lists=(scripts/deps/*.txt)
for option in "$@"; do
  case "$option" in
    --fuzz | --window | --proxy) lists+=("scripts/deps-optional/${option#--}.txt") ;;
    *) echo "usage: $0 [--fuzz] [--window] [--proxy]" >&2; exit 2 ;;
  esac
done
mapfile -t wanted < <(sed 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
