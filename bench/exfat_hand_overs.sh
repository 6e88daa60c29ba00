#!/usr/bin/env bash
# Hand-overs of a lock on exFAT through exfat-fuse, as a board keeps WYRM's directory on a
# FAT-family disk: 32 nodes going home at once (bench/many_visits.py), their host directory on
# an exFAT image mounted on a loop device. Prints what many_visits.py prints, the longest lock
# wait among it. Needs root, mkfs.exfat and mount.exfat-fuse.
#   bench/exfat_hand_overs.sh [binary] [nodes]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
binary=$(realpath "${1:-build/dozey}")
nodes=${2:-32}
work=$(mktemp -d /tmp/dozey-exfat-XXXXXX)
image=$work/disk.img
mount_point=$work/mnt
mkdir "$mount_point"
truncate -s 256M "$image"
mkfs.exfat "$image" >/dev/null
loop=$(losetup -f --show "$image")
cleanup() {
  umount "$mount_point" 2>/dev/null || fusermount -u "$mount_point" 2>/dev/null || true
  losetup -d "$loop" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mount.exfat-fuse "$loop" "$mount_point"
echo "exFAT through exfat-fuse on $loop, $nodes nodes, $binary"
TMPDIR=$mount_point python3 bench/many_visits.py --nodes "$nodes" --binary "$binary"
