#!/usr/bin/env bash
# The commands that promise not to write (list, show, check, help, every
# --dry-run, diff, the completion; an import in the folder it imports from)
# change nothing in the folder: no cleanup of what a killed save left, no
# repair of a pending save, no lock file. Each runs on a folder holding a
# stale new file and a pending record that a start which may save would act
# on; the folder's listing (names, sizes, times, modes) and bytes must stay
# the same.
#   commands-that-do-not-write.sh KESTRIN_CLI
set -euo pipefail
cli=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
source "$here/common.sh"
case_name=setup

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-readonly.XXXXXX")
trap 'rm -rf "$work"' EXIT
dir="$work/mods"
mkdir "$dir" "$work/base"
cp "$here/../../examples/"*.con "$dir/"
cp "$here/../../examples/"*.con "$work/base/"
# A new file of a save killed an hour ago, which the cleanup would remove...
printf 'unfinished' >"$dir/.MaterialManagerSettings.con.kestrin-Ab12Cd"
# ...and a pending save whose define file was not yet replaced, which a
# repair would drop with its new files.
printf 'new define' >"$dir/.MaterialManagerDefine.con.kestrin-Ef34Gh"
printf 'new settings' >"$dir/.MaterialManagerSettings.con.kestrin-Ij56Kl"
printf 'Kestrin pending save 1\r\nMaterialManagerDefine.con 10 0000000000000001 .MaterialManagerDefine.con.kestrin-Ef34Gh\r\nMaterialManagerSettings.con 12 0000000000000002 .MaterialManagerSettings.con.kestrin-Ij56Kl\r\n' \
  >"$dir/.MaterialManager.kestrin-pending"
touch -d '1 hour ago' "$dir"/.MaterialManager* "$dir"/*.con "$dir"

snapshot() {
  (cd "$dir" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort -k2)
}
before=$(snapshot)

commands=(
  "list" "list --ids" "show Wood" "check" "check --quiet"
  "help" "help copy" "copy --help" "--help" "--version"
  "copy --dry-run --create Wood Oak" "copy --dry-run Wood Stone"
  "rename --dry-run Wood Oak" "delete --dry-run Wood"
  "set --dry-run Wood friction 0.5" "set --dry-run --partner Stone --create-cell Wood friction 0.5"
  "__complete show W" "__complete copy --create Wood ''"
  "diff $work/base" "import --dry-run --create $work/base Wood Oak" "__complete import $work/base W"
)
for args in "${commands[@]}"; do
  case_name="kestrin-cli $args"
  eval "set -- $args"
  "$cli" -C "$dir" "$@" >/dev/null 2>&1 </dev/null || true
  after=$(snapshot)
  [[ "$after" == "$before" ]] || fail "the folder changed:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
done

# An import from the folder into another one only reads it.
case_name="kestrin-cli import from it"
"$cli" -C "$work/base" import --create "$dir" Wood Oak >/dev/null 2>&1 </dev/null || fail "the import failed"
[[ "$(snapshot)" == "$before" ]] || fail "the folder imported from changed"

# The same folder given to an editing command is repaired and cleaned up.
case_name="an editing command"
"$cli" -C "$dir" delete "No Such Material" >/dev/null 2>&1 || true
[[ ! -e "$dir/.MaterialManager.kestrin-pending" ]] || fail "the pending record stayed"
leftovers=$(find "$dir" -name '*.kestrin-*')
[[ -z $leftovers ]] || fail "left: $leftovers"
echo "commands-that-do-not-write: ${#commands[@]} commands left the folder as it was"
