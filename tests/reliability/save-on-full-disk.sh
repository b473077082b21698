#!/usr/bin/env bash
# Copies with kestrin-cli on a disk that is full, or that has room for the new
# define file only. Uses a small tmpfs in a private mount namespace where
# mounting is allowed, otherwise a file-size limit (ulimit -f, with SIGXFSZ
# ignored so that the write fails with an error instead of killing).
#   save-on-full-disk.sh KESTRIN_CLI
# KESTRIN_FULL_DISK=ulimit uses the file-size limit even where mounting works.
set -euo pipefail
cli=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/common.sh"
case_name=setup

if [[ "${KESTRIN_FULL_DISK:-}" == "" ]] && unshare --mount --propagation private true 2>/dev/null; then
  KESTRIN_FULL_DISK=private-namespace exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-full.XXXXXX")
trap 'umount "$work/disk" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/old" "$work/new" "$work/disk"
"$here/generate-materials.sh" "$work/old" 300 2
cp "$work/old/"* "$work/new/"
copy=(copy --create "Generated 00005" "Full Disk Copy")
(cd "$work/new" && "$cli" "${copy[@]}" >/dev/null 2>&1) || fail "the copy fails with room on the disk"
new_define_size=$(stat -c %s "$work/new/MaterialManagerDefine.con")

mode=ulimit
if [[ "${KESTRIN_FULL_DISK:-}" == private-namespace ]] && mount -t tmpfs -o size=1m tmpfs "$work/disk" 2>/dev/null; then
  mode=tmpfs
fi

# What the system says when a write finds no room: a full disk, or a file
# that reached the size limit.
full_reason="No space left on device"
[[ $mode == tmpfs ]] || full_reason="File too large"

# Runs the copy in $work/disk with `room` bytes left for new files.
run_copy() {
  local room=$1
  rm -rf "$work/disk/"* "$work/disk/".[!.]* 2>/dev/null || true
  cp "$work/old/"* "$work/disk/"
  local status=0
  if [[ $mode == tmpfs ]]; then
    local avail
    avail=$(df -B1 --output=avail "$work/disk" | tail -1)
    head -c $(( avail - room )) /dev/zero >"$work/disk/filler"
    (cd "$work/disk" && exec "$cli" "${copy[@]}") >"$work/out" 2>"$work/err" || status=$?
    rm "$work/disk/filler"
  else
    (cd "$work/disk" && trap '' XFSZ && ulimit -f $(( room / 1024 )) && exec "$cli" "${copy[@]}") \
      >"$work/out" 2>"$work/err" || status=$?
  fi
  echo "$status"
}

case_name="disk full"
status=$(run_copy 8192)
expect_refused "$work/disk" 8 "$work/out" "$work/err" "$status" "$work/old" "$full_reason"

case_name="room for the define file only"
status=$(run_copy $(( new_define_size + 8192 )))
expect_refused "$work/disk" 9 "$work/out" "$work/err" "$status" "$work/old" "$full_reason"

echo "save-on-full-disk: both cases refused cleanly ($mode)"
