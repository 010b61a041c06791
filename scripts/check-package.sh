#!/usr/bin/env bash
# Tries the Debian package on a clean Debian 12 system: a chroot made by debootstrap (kept in
# CHROOT for the next run), where the package is installed with apt, played headless as a normal
# user, started from its desktop entry under Xvfb (screenshot to OUT/desktop.png) and removed;
# then nothing of it may be left but the player's data folder. Needs root, debootstrap and the
# network; not part of ./check.
# Usage: scripts/check-package.sh PACKAGE.deb [CHROOT] [OUT]
set -euo pipefail
deb=$(readlink -f "$1")
chroot=${2:-/var/tmp/boomblade-chroot}
out=${3:-$PWD}
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh: needs root (chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "check-package.sh: needs debootstrap" >&2; exit 1; }

if [ ! -x "$chroot/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$chroot" http://deb.debian.org/debian
fi
cp /etc/resolv.conf "$chroot/etc/resolv.conf"
mountpoint -q "$chroot/proc" || mount -t proc proc "$chroot/proc"
trap 'umount "$chroot/proc"' EXIT
in_chroot() { chroot "$chroot" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_player() {
  chroot "$chroot" runuser -u player -- /usr/bin/env -i HOME=/home/player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games "$@"
}

echo "== install"
cp "$deb" "$chroot/tmp/package.deb"
in_chroot apt-get update -qq
in_chroot apt-get install -y -qq ./tmp/package.deb xvfb dex xdotool >/dev/null
in_chroot id player >/dev/null 2>&1 || in_chroot useradd -m player
in_chroot dpkg -L boomblade > "$chroot/tmp/package.list"

echo "== play headless as a user"
as_player bash -c 'cd ~ && command -v boomblade && boomblade --version &&
  boomblade --headless --autoplay --seconds 20 | tail -n 1'

echo "== start from the desktop entry under Xvfb"
as_player bash -c '
  export DISPLAY=:99; mkdir -p /tmp/fb
  Xvfb :99 -screen 0 720x1280x24 -fbdir /tmp/fb -nolisten tcp >/tmp/xvfb.log 2>&1 & echo $! > /tmp/xvfb.pid
  sleep 1
  dex /usr/share/applications/boomblade.desktop >/tmp/game.log 2>&1
  sleep 6
  echo "window: $(xdotool search --name Boomblade getwindowname)"
  cp /tmp/fb/Xvfb_screen0 /tmp/screen.xwd'
# The game the entry started: the process named boomblade whose root is this chroot (the chroot's
# /proc shows the whole machine, so a name alone could match someone else's). Stopped by its id.
game=""
for p in /proc/[0-9]*; do
  if [ "$(readlink "$p/root" 2>/dev/null)" = "$(readlink -f "$chroot")" ] && [ "$(cat "$p/comm" 2>/dev/null)" = boomblade ]; then
    game=${p#/proc/}
  fi
done
if [ -n "$game" ]; then
  # A close asks first (the quit question); a second close quits.
  kill -TERM "$game"
  sleep 1
  asked=no
  [ -d "/proc/$game" ] && asked=yes
  kill -TERM "$game" 2>/dev/null || true
  for i in $(seq 50); do [ -d "/proc/$game" ] || break; sleep 0.1; done
  if [ -d "/proc/$game" ]; then
    echo "still running 5 s after the second close"
    kill -KILL "$game"
  else
    echo "closed: the first close asked ($asked), the second quit"
  fi
else
  echo "the desktop entry started no game"
fi
kill "$(cat "$chroot/tmp/xvfb.pid")" 2>/dev/null || true
convert "xwd:$chroot/tmp/screen.xwd" -resize 50% "$out/desktop.png" && echo "screenshot: $out/desktop.png"

echo "== remove"
in_chroot apt-get remove -y -qq boomblade >/dev/null
left=0
while read -r f; do
  if [ -e "$chroot$f" ] && [ ! -d "$chroot$f" ]; then echo "left behind: $f"; left=1; fi
done < "$chroot/tmp/package.list"
find "$chroot" -xdev -iname '*boomblade*' -not -path "$chroot/home/player/.local/share/boomblade*" \
  -not -path "$chroot/proc/*" -not -path "$chroot/tmp/*" | sed "s|^$chroot|left behind: |" | grep . && left=1
echo "player's data kept: $(ls "$chroot/home/player/.local/share/boomblade" | tr '\n' ' ')"
[ "$left" -eq 0 ] && echo "removed: nothing left but the player's data"
exit "$left"
