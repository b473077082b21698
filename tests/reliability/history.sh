#!/usr/bin/env bash
# The history that every save keeps, and undo: each edit undone byte for
# byte, undo twice and undo N, the refusal after a hand edit, a store that
# cannot be written, retention, two programs saving at once, a store on
# another file system, a full store, linked files kept as their bytes, the
# refusal of a damaged entry, every reading of N.
#   history.sh KESTRIN_CLI EXAMPLES [RUNNER...]
# With a RUNNER (wine), kestrin-cli.exe runs through it, and only a copy and
# its undo are checked.
set -euo pipefail
cli=$(realpath "$1")
examples=$(realpath "$2")
shift 2
runner=("$@")
here=$(dirname "$(realpath "$0")")
source "$here/common.sh"
case_name=setup

if [[ ${#runner[@]} == 0 && "${KESTRIN_HISTORY_NAMESPACE:-}" == "" ]] &&
   unshare --mount --propagation private true 2>/dev/null; then
  KESTRIN_HISTORY_NAMESPACE=private exec unshare --mount --propagation private "$0" "$cli" "$examples"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-history.XXXXXX")
trap 'umount "$work/other" 2>/dev/null || true; chmod -R u+w "$work"; rm -rf "$work"' EXIT
unset KESTRIN_HISTORY KESTRIN_HISTORY_KEEP
store_path() { [[ ${#runner[@]} == 0 ]] && echo "$1" || echo "Z:${1//\//\\}"; }
export KESTRIN_HISTORY_DIR=$(store_path "$work/store")

kc() { "${runner[@]}" "$cli" -C "$work/f" "$@"; }
fresh() { rm -rf "$work/f" "$work/store"; mkdir -p "$work/f"; cp "$examples/"* "$work/f/"; }
snapshot() { rm -rf "$work/$1"; cp -r "$work/f" "$work/$1"; }
same_as() {
  cmp -s "$work/f/MaterialManagerDefine.con" "$work/$1/MaterialManagerDefine.con" &&
    cmp -s "$work/f/MaterialManagerSettings.con" "$work/$1/MaterialManagerSettings.con"
}
entries() { kc history | wc -l; }

# Each edit, then undo: both files as they were, byte for byte.
edits=(
  'copy --create Wood Oak2'
  'copy Glass Wood'
  'rename Glass Window'
  'delete Glass'
  'set Glass friction 0.5'
  'set --partner Wood --create-cell Glass friction 0.25'
)
for edit in "${edits[@]}"; do
  case_name="undo of $edit"
  fresh
  snapshot before
  # shellcheck disable=SC2086
  kc $edit >/dev/null 2>&1 || fail "the edit failed"
  same_as before && fail "the edit changed nothing"
  kc undo >/dev/null 2>"$work/err" || fail "undo failed: $(cat "$work/err")"
  same_as before || fail "the files are not as before"
  [[ $(entries) == 2 ]] || fail "the undo kept no entry of its own"
  [[ ${#runner[@]} == 0 ]] || break
done

case_name="history lines"
fresh
kc copy --create Wood "Glass Thick" >/dev/null 2>&1
kc set Glass friction 0.5 >/dev/null 2>&1
# Without the CR that kestrin-cli.exe's lines may end with.
kc history | tr -d '\r' >"$work/out"
grep -qE '^1  [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}  kestrin-cli  set "Glass" friction 0\.5$' "$work/out" ||
  fail "latest: $(cat "$work/out")"
grep -qE '^2  .*  kestrin-cli  copy "Wood" -> "Glass Thick"$' "$work/out" || fail "older: $(cat "$work/out")"
[[ ${#runner[@]} == 0 ]] || exit 0

case_name="undo twice redoes"
fresh
kc rename Glass Window >/dev/null 2>&1
snapshot renamed
kc undo >/dev/null 2>&1
kc undo >/dev/null 2>&1
same_as renamed || fail "the second undo did not bring the rename back"

case_name="undo N"
fresh
snapshot first
kc rename Glass Window >/dev/null 2>&1
kc delete Wood >/dev/null 2>&1
kc set Window friction 0.9 >/dev/null 2>&1
kc undo --dry-run 3 >"$work/out" 2>&1
grep -q '^Dry run: nothing was written' "$work/out" || fail "the dry run: $(cat "$work/out")"
kc undo 3 >/dev/null 2>&1 || fail "undo 3 failed"
same_as first || fail "undo 3 is not the pair before the third latest save"
[[ $(kc history | head -1) == *'kestrin-cli  undo 3' ]] || fail "the entry of the undo: $(kc history | head -1)"
status=0; kc undo 9 >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 ]] || fail "undo past the history: exit $status"

case_name="N read as a decimal number"
fresh
snapshot before
kc set Glass friction 0.5 >/dev/null 2>&1
snapshot saved
# What each N gives: 0 restored, 1 no such entry, 2 a usage error; never a crash.
while IFS=: read -r n want; do
  for mode in --dry-run ""; do
    case_name="undo $mode '$n'"
    status=0; kc undo $mode -- "$n" >/dev/null 2>"$work/err" || status=$?
    [[ $status == "$want" ]] || fail "exit $status, not $want: $(cat "$work/err")"
    [[ $want == 0 && -z $mode ]] || same_as saved || fail "the files changed"
  done
  if [[ $want == 0 ]]; then
    same_as before || fail "not the pair before the save"
    kc undo >/dev/null 2>&1 || fail "the redo failed"
  fi
done <<'CASES'
0000000001:0
01:0
9:1
00000000000000000000000000009:1
18446744073709551617:1
4294967297:1
99999999999999999999999999999999999999:1
0:2
00:2
-1:2
+1:2
 1:2
1 :2
:2
1x:2
0x1:2
1.0:2
CASES

case_name="refused after a hand edit"
fresh
snapshot before
kc set Glass friction 0.5 >/dev/null 2>&1
printf 'Material.friction 0.7\r\n' >>"$work/f/MaterialManagerDefine.con"
snapshot edited
status=0; kc undo >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 ]] || fail "exit $status, not 1"
grep -qF 'kestrin-cli: the files are not the ones the latest save wrote' "$work/err" || fail "$(cat "$work/err")"
same_as edited || fail "a refused undo wrote"
kc undo --force >/dev/null 2>&1 || fail "--force failed"
same_as before || fail "--force did not restore the pair before the save"

# An entry's files whose bytes are not the ones its record names: each
# damage refused by undo, with --force and with --dry-run, naming the entry
# and the file, nothing written.
damages=(
  'echo garbage >"$entry/MaterialManagerDefine.con"'
  'printf X | dd of="$entry/MaterialManagerSettings.con" conv=notrunc 2>/dev/null'
  'printf X | dd of="$entry/MaterialManagerDefine.con" conv=notrunc 2>/dev/null'
  'rm "$entry/MaterialManagerDefine.con"; ln -s "$work/before/MaterialManagerDefine.con" "$entry/MaterialManagerDefine.con"'
  'rm "$entry/MaterialManagerSettings.con"'
)
for damage in "${damages[@]}"; do
  for mode in "" --force --dry-run; do
    case_name="a damaged entry ($damage) $mode"
    fresh
    snapshot before
    kc set Glass friction 0.5 >/dev/null 2>&1
    snapshot saved
    entry=$(find "$work/store" -mindepth 2 -maxdepth 2 -type d -name '[0-9]*')
    file=$(grep -oE 'MaterialManager[A-Za-z]+\.con' <<<"$damage" | head -1)
    eval "$damage"
    status=0; kc undo $mode >"$work/out" 2>"$work/err" || status=$?
    [[ $status == 1 ]] || fail "exit $status, not 1"
    grep -qF "$(basename "$entry")" "$work/err" || fail "the entry is not named: $(cat "$work/err")"
    grep -qF "$file" "$work/err" || fail "the file is not named: $(cat "$work/err")"
    same_as saved || fail "a refused undo wrote"
  done
done

# A material file that is a symbolic link (absolute or relative): the entry
# keeps the bytes it leads to, and undo puts them back through the link.
for file in MaterialManagerDefine.con MaterialManagerSettings.con; do
  for kind in absolute relative; do
    case_name="$kind link as $file"
    fresh
    rm -rf "$work/real"; mkdir "$work/real"
    mv "$work/f/$file" "$work/real/$file"
    target="$work/real/$file"
    [[ $kind == absolute ]] || target="../real/$file"
    ln -s "$target" "$work/f/$file"
    snapshot before
    cp "$work/real/$file" "$work/real-before"
    kc copy --create Wood Oak >/dev/null 2>&1 || fail "the copy failed"
    cmp -s "$work/real/$file" "$work/real-before" && fail "the copy did not write through the link"
    kept=$(find "$work/store" -name "$file")
    [[ -f $kept && ! -L $kept ]] || fail "the entry holds no file of its own: $(ls -l "$kept")"
    cmp -s "$kept" "$work/real-before" || fail "the entry does not hold the old bytes"
    kc undo >/dev/null 2>"$work/err" || fail "undo failed: $(cat "$work/err")"
    [[ -L "$work/f/$file" ]] || fail "the link was not kept"
    cmp -s "$work/real/$file" "$work/real-before" || fail "undo did not put back the old bytes"
    same_as before || fail "the files are not as before"
  done
done

case_name="an unwritable store"
fresh
# A file where the store's folder should be: no folder can be made there, not even by root.
touch "$work/not-a-folder"
KESTRIN_HISTORY_DIR="$work/not-a-folder/store" kc set Glass friction 0.5 >/dev/null 2>"$work/err" ||
  fail "the save failed: $(cat "$work/err")"
[[ $(grep -c "history" "$work/err") == 1 ]] || fail "not one line: $(cat "$work/err")"
grep -qE '^kestrin-cli: the save went on, but no history was kept: .+' "$work/err" || fail "$(cat "$work/err")"
grep -q 'friction 0.5' "$work/f/MaterialManagerDefine.con" || fail "the save did not happen"

case_name="retention"
fresh
for i in 1 2 3 4 5; do kc set Glass friction "0.$i" >/dev/null 2>&1; done
KESTRIN_HISTORY_KEEP=3 kc set Glass friction 0.6 >/dev/null 2>&1
[[ $(entries) == 3 ]] || fail "$(entries) entries kept, not 3"
[[ $(kc history | head -1) == *'friction 0.6' ]] || fail "the newest was not kept"
[[ $(kc history | tail -1) == *'friction 0.4' ]] || fail "the oldest kept: $(kc history | tail -1)"

case_name="history off"
fresh
KESTRIN_HISTORY=off kc set Glass friction 0.5 >/dev/null 2>&1
[[ ! -e "$work/store" ]] || fail "a store was made"

case_name="hard links on one file system"
fresh
inode=$(stat -c %i "$work/f/MaterialManagerDefine.con")
kc set Glass friction 0.5 >/dev/null 2>&1
kept=$(find "$work/store" -name MaterialManagerDefine.con)
[[ $(stat -c %i "$kept") == "$inode" ]] || fail "the entry does not hold the replaced file itself"
case_name="a file with another link is copied"
ln "$work/f/MaterialManagerDefine.con" "$work/other-name"
kc set Glass friction 0.6 >/dev/null 2>&1
kept=$(find "$work/store" -name MaterialManagerDefine.con -newer "$kept" | head -1)
[[ $(stat -c %h "$kept") == 1 ]] || fail "a file with another name was linked"
rm "$work/other-name"

case_name="two programs at once"
fresh
"$here/generate-materials.sh" "$work/f" 400 20
for round in 1 2 3; do
  for who in a b; do
    (kc set "Generated 0000$round" "by_$who" 1 >/dev/null 2>&1 && echo 0 >"$work/$who.status" ||
      echo 1 >"$work/$who.status") &
  done
  wait
  saved=$(cat "$work/a.status" "$work/b.status" | grep -c 0 || true)
  total=$(( ${total:-0} + saved ))
done
[[ $(entries) == "$total" ]] || fail "$total saves, $(entries) entries"
# Each entry's files are what the save after it replaced: undo walks back.
for (( n = 1; n <= total; n++ )); do
  kc undo --dry-run "$n" >/dev/null 2>&1 || fail "entry $n does not load"
done

case_name="a store on another file system"
if [[ "${KESTRIN_HISTORY_NAMESPACE:-}" == private ]] && mkdir -p "$work/other" &&
   mount -t tmpfs -o size=4m tmpfs "$work/other" 2>/dev/null; then
  fresh
  snapshot before
  KESTRIN_HISTORY_DIR="$work/other/store" kc copy --create Wood Oak2 >/dev/null 2>"$work/err" ||
    fail "$(cat "$work/err")"
  ! grep -q 'no history' "$work/err" || fail "$(cat "$work/err")"
  kept=$(find "$work/other/store" -name MaterialManagerDefine.con)
  cmp -s "$kept" "$work/before/MaterialManagerDefine.con" || fail "the copy in the store differs"
  KESTRIN_HISTORY_DIR="$work/other/store" kc undo >/dev/null 2>&1 || fail "undo failed"
  same_as before || fail "the files are not as before"
  umount "$work/other"
else
  echo "SKIP ($case_name): no tmpfs can be mounted here"
fi

case_name="a full store"
if [[ "${KESTRIN_HISTORY_NAMESPACE:-}" == private ]] && mount -t tmpfs -o size=1m tmpfs "$work/other" 2>/dev/null; then
  fresh
  "$here/generate-materials.sh" "$work/f" 300 2
  mkdir "$work/other/store"
  # Room for a part of the first kept file only: a write fails halfway.
  dd if=/dev/zero of="$work/other/filler" bs=1k count=1008 2>/dev/null
  KESTRIN_HISTORY_DIR="$work/other/store" kc set "Generated 00001" friction 0.5 >/dev/null 2>"$work/err" ||
    fail "the save failed: $(cat "$work/err")"
  grep -qE '^kestrin-cli: the save went on, but no history was kept: .*No space left on device$' "$work/err" ||
    fail "$(cat "$work/err")"
  [[ -z $(find "$work/other/store" -mindepth 2) ]] || fail "a half-made entry was left: $(find "$work/other/store")"
else
  echo "SKIP ($case_name): no tmpfs can be mounted here"
fi
echo PASS
