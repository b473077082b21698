#!/usr/bin/env bash
# Starts two `kestrin-cli copy --create` on one folder at the same moment,
# each onto a destination of its own, round after round for about SECONDS
# seconds. After every round, each program that exited 0 must find its
# destination in the files (its material and its cells), and each one that
# did not must have been refused because the other changed the files: no
# change is ever lost.
#   two-kestrins.sh KESTRIN_CLI [SECONDS [RUNNER...]]
# With a RUNNER (wine), the program is kestrin-cli.exe run through it.
set -euo pipefail
cli=$(realpath "$1")
budget=${2:-4}
shift $(( $# < 2 ? $# : 2 ))
runner=("$@")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-two.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/old" "$work/run"
# Large enough that a load and a save take a while, so the two overlap.
"$here/generate-materials.sh" "$work/old" 400 20

# The id of the material named $2 in define file $1, or nothing.
id_of() {
  awk -v name="Material.name \"$2\"" '
    { sub(/\r$/, "") }
    /^Material\.active / { id = $2 }
    $0 == name { print id; exit }' "$1"
}

copy_onto() {  # copy_onto DESTINATION: runs in the folder, leaves out/err/status files
  local out=$work/$1
  (cd "$work/run" && exec "${runner[@]}" "$cli" copy --create "Generated 00007" "$1") >"$out.out" 2>"$out.err" &&
    echo 0 >"$out.status" || echo $? >"$out.status"
}

rounds=0 both=0 refused=0
deadline=$(( $(date +%s) + budget ))
while (( rounds < 3 || $(date +%s) < deadline )); do
  rounds=$((rounds + 1))
  rm -rf "$work/run" && mkdir "$work/run" && cp "$work/old/"* "$work/run/"
  copy_onto "First Kestrin" &
  copy_onto "Second Kestrin" &
  wait
  saved=0
  for destination in "First Kestrin" "Second Kestrin"; do
    status=$(cat "$work/$destination.status")
    if [[ $status != 0 ]]; then
      grep -q "was changed by another program since Kestrin loaded it" "$work/$destination.err" || {
        echo "FAIL (round $rounds): \"$destination\" failed (status $status) for another reason:"
        cat "$work/$destination.out" "$work/$destination.err"
        exit 1
      }
      refused=$((refused + 1))
      continue
    fi
    saved=$((saved + 1))
    id=$(id_of "$work/run/MaterialManagerDefine.con" "$destination")
    [[ -n $id ]] || { echo "FAIL (round $rounds): \"$destination\" was saved and then lost from the define file"; exit 1; }
    grep -q "^MaterialManager.createCell $id " "$work/run/MaterialManagerSettings.con" ||
      { echo "FAIL (round $rounds): the cells of \"$destination\" (id $id) were lost from the settings file"; exit 1; }
  done
  (( saved > 0 )) || { echo "FAIL (round $rounds): both were refused"; exit 1; }
  (( saved < 2 )) || both=$((both + 1))
  leftovers=$(find "$work/run" -mindepth 1 -name '*kestrin*')
  [[ -z $leftovers ]] || { echo "FAIL (round $rounds): left behind: $leftovers"; exit 1; }
done
echo "two-kestrins: $rounds rounds; both saved, one after the other: $both; one refused as changed by the other: $refused"
