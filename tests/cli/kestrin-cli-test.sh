#!/usr/bin/env bash
# Runs the real kestrin-cli on copies of the example files and checks its
# contract: what goes to standard output and error, the exit status, the files.
#   kestrin-cli-test.sh PATH-TO-KESTRIN-CLI EXAMPLES-DIR
set -uo pipefail
cli=$1
examples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

fresh() {
  rm -rf "$work/mods"
  mkdir -p "$work/mods"
  cp "$examples"/*.con "$work/mods/"
}

# check NAME EXPECTED ACTUAL
check() {
  if [[ "$2" == "$3" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL: %s\n--- expected\n%s\n--- actual\n%s\n' "$1" "$2" "$3"
  fi
}

run() {  # run ARGS...: sets out, err, status
  out=$("$cli" "$@" 2>"$work/err" </dev/null)
  status=$?
  err=$(cat "$work/err")
}

fresh
run -C "$work/mods" list
check "list: output" " # Materials: 7
Concrete
Default
Glass
gravel
Sheet Metal
Water
Wood" "$out"
check "list: status" 0 "$status"

fresh
cd "$work/mods"
run copy Wood Oak
check "copy without --create, no terminal: answered No" " # Materials: 7
CopyMaterial( Wood, Oak )
 ERROR! Unable to find a material defined of the name: Oak" "$out"
check "answered No: the question on stderr" 'Create New?
Unable to find destination material name!
Would you like to create this as a new material?

New Material name: "Oak"' "$err"
check "answered No: status" 1 "$status"
check "answered No: define unchanged" "" "$(cmp "$examples/MaterialManagerDefine.con" MaterialManagerDefine.con)"
cd - >/dev/null

fresh
run -C "$work/mods" copy --create Wood Oak
check "copy --create: output" " # Materials: 7
CopyMaterial( Wood, Oak )
 srcID: 3 -> destID: 7" "$out"
check "copy --create: status" 0 "$status"
check "copy --create: stderr has question and success" 'Create New?
Unable to find destination material name!
Would you like to create this as a new material?

New Material name: "Oak"
SUCCESS!
Copy and Save was a Success!' "$err"
check "copy --create: defines Oak last" 'Material.active 7
Material.name "Oak"
Material.type 1' "$(tail -c 200 "$work/mods/MaterialManagerDefine.con" | tr -d '\r' | grep -A2 'active 7')"
check "copy --create: settings has Oak's cells" 4 "$(grep -c 'createCell 7 ' "$work/mods/MaterialManagerSettings.con")"
run -C "$work/mods" list
check "list after copy: Oak is listed" "Oak" "$(echo "$out" | grep -x Oak)"

fresh
run -C "$work/mods" copy -- Wood wood
check "same name: status" 1 "$status"
check "same name: box" "ERROR!
ERROR! Please choose two seperate materials
Your source material name cannot be the same as your destination material name." "$err"

fresh
rm "$work/mods/MaterialManagerSettings.con"
run -C "$work/mods" list
check "missing settings: status" 1 "$status"
check "missing settings: box" "ERROR!
ERROR! Unable to load file: MaterialManagerSettings.con" "$err"

run -C "$work/nowhere" list
check "-C into a missing folder: usage error" 2 "$status"
run copy onlyone
check "copy with one name: usage error" 2 "$status"
run --version
check "--version: status" 0 "$status"
check "--version: output" "kestrin-cli" "${out%% *}"
run --help
check "--help: status" 0 "$status"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
