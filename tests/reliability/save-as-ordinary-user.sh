#!/usr/bin/env bash
# Copies with kestrin-cli as an ordinary user (root may write anything) on a
# read-only define file, a read-only settings file and a read-only folder.
#   save-as-ordinary-user.sh KESTRIN_CLI
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/common.sh"
case_name=setup

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-readonly.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
# The program is copied where the ordinary user can reach it.
mkdir "$work/bin" "$work/old" "$work/new"
cp "$1" "$work/bin/kestrin-cli"
cli="$work/bin/kestrin-cli"
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  owner=65534:65534
fi

cp "$here/../../examples/"*.con "$work/old/"
cp "$work/old/"* "$work/new/"
copy=(copy --create Wood "Read Only Copy")
(cd "$work/new" && "$cli" "${copy[@]}" >/dev/null 2>&1) || fail "the copy fails where it may write"

# Runs the copy as the ordinary user in a fresh folder; `prepare` makes
# something read-only in it.
run_copy() {
  local prepare=$1
  rm -rf "$work/folder"
  mkdir "$work/folder"
  cp "$work/old/"* "$work/folder/"
  [[ -z "${owner:-}" ]] || chown -R "$owner" "$work/folder"
  (cd "$work/folder" && eval "$prepare")
  local status=0
  (cd "$work/folder" && exec "${as_user[@]}" "$cli" "${copy[@]}") >"$work/out" 2>"$work/err" || status=$?
  chmod -R u+w "$work/folder"
  echo "$status"
}

case_name="read-only define file"
status=$(run_copy "chmod 444 MaterialManagerDefine.con")
expect_refused "$work/folder" 8 "$work/out" "$work/err" "$status" "$work/old" "the file is read-only"

case_name="read-only settings file"
status=$(run_copy "chmod 444 MaterialManagerSettings.con")
expect_refused "$work/folder" 9 "$work/out" "$work/err" "$status" "$work/old" "the file is read-only"

case_name="read-only folder"
status=$(run_copy "chmod 555 .")
expect_refused "$work/folder" 8 "$work/out" "$work/err" "$status" "$work/old" "Permission denied"

echo "save-as-ordinary-user: all three refused cleanly (as uid $(${as_user[@]+"${as_user[@]}"} id -u))"
