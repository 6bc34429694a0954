#!/bin/sh
# Fills a 64 KiB tmpfs under every binding file and asks each store for one more change: every file must
# stay as it was, with nothing left beside it. Needs a mount namespace of its own (run under "unshare -m");
# exits 77 when it cannot mount.
#
# Usage: full_disk.sh DIR OUT PROBE. DIR becomes the tmpfs; OUT receives the copies, "err" and "left".
set -e
dir=$1 out=$2 probe=$3
mount -t tmpfs -o size=64k none "$dir" 2>/dev/null || exit 77
stores="nes psx snes n64 genesis gb"
for id in $stores; do "$probe" store "$id" "$dir/$id.ini" set 0 0 4 >/dev/null; done
cp "$dir"/*.ini "$out"/
dd if=/dev/zero of="$dir/fill" bs=1024 2>/dev/null || true
for id in $stores; do "$probe" store "$id" "$dir/$id.ini" set 0 1 9 >/dev/null 2>>"$out/err"; done
rm "$dir/fill"
for id in $stores; do cmp "$dir/$id.ini" "$out/$id.ini"; done
ls -A "$dir" >"$out/left"
