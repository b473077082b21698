#!/usr/bin/env bash
# Runs the real kestrin-cli on copies of the example files and of a hand-made
# fixture, and checks its contract: what goes to standard output and error,
# the exit status, the files.
#   kestrin-cli-test.sh PATH-TO-KESTRIN-CLI EXAMPLES-DIR [RUNNER...]
# With a RUNNER (wine), the program is kestrin-cli.exe run through it.
set -uo pipefail
cli=$1
examples=$2
shift 2
runner=("$@")
fixture=$(cd "$(dirname "$0")/findings" && pwd)
edits=$(cd "$(dirname "$0")/edits" && pwd)
completion=$(cd "$(dirname "$0")/../../cli" && pwd)/kestrin-cli.bash
work=$(mktemp -d)
# Saves keep their history in the scratch folder unless a test run names a store.
export KESTRIN_HISTORY_DIR=${KESTRIN_HISTORY_DIR:-$work/history}
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
passed=0
failed=0
declare -A deleted

fresh() {  # fresh [DIR [SOURCE-DIR]]: a copy of the examples (or SOURCE-DIR) in DIR
  local dir=${1:-$work/mods}
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "${2:-$examples}"/*.con "$dir/"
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

# run ARGS...: sets out, err, status. Windows writes CR LF to pipes.
run() {
  out=$("${runner[@]}" "$cli" "$@" 2>"$work/err" </dev/null | tr -d '\r')
  status=${PIPESTATUS[0]}
  err=$(tr -d '\r' <"$work/err")
}

# The two files' bytes and modification times, to compare before and after.
state() { cat "$1"/*.con | cksum; stat -c '%n %s %y' "$1"/*.con; ls -a "$1"; }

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
run -C "$work/mods" list --ids
check "list --ids: id, tab, name in list order" " # Materials: 7
1	Concrete
0	Default
5	Glass
6	gravel
2	Sheet Metal
4	Water
3	Wood" "$out"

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

run -C "" list
check "-C with an empty folder: usage error" 2 "$status"

# The question on a terminal: y or yes in any case, blanks aside; all else is No.
if [[ ${#runner[@]} -eq 0 ]]; then
  for reply in "yes" " Y " "YeS" "yx" "no" ""; do
    fresh
    printf '%s\n' "$reply" | script -qc "'$cli' -C '$work/mods' copy Wood Oak" /dev/null >/dev/null 2>&1
    expected=0
    [[ ${reply,,} =~ ^\ *(y|yes)\ *$ ]] && expected=1
    check "the terminal question answered \"$reply\"" "$expected" "$(grep -c 'active 7' "$work/mods/MaterialManagerDefine.con")"
  done
fi

fresh
run -C "$work/mods" copy --create Wood Oak
check "copy --create: output" " # Materials: 7
CopyMaterial( Wood, Oak )
 srcID: 3 -> destID: 7" "$out"
check "copy --create: status" 0 "$status"
check "copy --create: stderr has question, the dropped comment and success" 'Create New?
Unable to find destination material name!
Would you like to create this as a new material?

New Material name: "Oak"
kestrin-cli: this save drops 1 line of the files (comments, cells of missing materials, ...); "kestrin-cli check" lists them.
SUCCESS!
Copy and Save was a Success!' "$err"
check "copy --create: defines Oak last" 'Material.active 7
Material.name "Oak"
Material.type 1' "$(tail -c 200 "$work/mods/MaterialManagerDefine.con" | tr -d '\r' | grep -A2 'active 7')"
check "copy --create: settings has Oak's cells" 4 "$(grep -c 'createCell 7 ' "$work/mods/MaterialManagerSettings.con")"
run -C "$work/mods" list
check "list after copy: Oak is listed" "Oak" "$(echo "$out" | grep -x Oak)"
run -C "$work/mods" check
check "check after a save: nothing to report" "kestrin-cli check: no findings; a save keeps every line's meaning" "$out"
check "check after a save: status" 0 "$status"
run -C "$work/mods" copy --create Wood Pine
check "copy of files without droppable lines: no note" "" "$(grep 'drops' <<<"$err")"
run -C "$work/mods" copy Wood Glass
run -C "$work/mods" check
check "check after a copy onto an existing material: nothing to report" \
  "0 kestrin-cli check: no findings; a save keeps every line's meaning" "$status $out"

fresh
out=$("${runner[@]}" "$cli" -C "$work/mods" copy --create Wood Oak 2>&1 </dev/null | tr -d '\r')
check "2>&1: lines and boxes in the order they came" ' # Materials: 7
Create New?
Unable to find destination material name!
Would you like to create this as a new material?

New Material name: "Oak"
CopyMaterial( Wood, Oak )
 srcID: 3 -> destID: 7
kestrin-cli: this save drops 1 line of the files (comments, cells of missing materials, ...); "kestrin-cli check" lists them.
SUCCESS!
Copy and Save was a Success!' "$out"

fresh
run -C "$work/mods" copy -- Wood wood
check "same name: status" 1 "$status"
check "same name: box" "ERROR!
ERROR! Please choose two seperate materials
Your source material name cannot be the same as your destination material name." "$err"

# Several pairs: one load, the copies in order, one save.
fresh "$work/batch"
fresh "$work/singles"
run -C "$work/batch" copy --create Wood Oak Oak Pine Glass Wood
check "batch of three: status" 0 "$status"
check "batch of three: one success box" 1 "$(grep -c 'SUCCESS!' <<<"$err")"
for pair in "Wood Oak" "Oak Pine" "Glass Wood"; do
  run -C "$work/singles" copy --create $pair
done
check "batch of three equals three single runs" "" "$(cd "$work/batch" && for f in *.con; do cmp "$f" "$work/singles/$f"; done)"

fresh
before=$(state "$work/mods")
run -C "$work/mods" copy --create Wood Oak Marble Wood Glass Ice
check "batch whose second pair fails: status" 1 "$status"
check "batch whose second pair fails: says which" "kestrin-cli: copy 2 of 3 failed (Marble onto Wood); nothing was written." \
  "$(tail -1 <<<"$err")"
check "batch whose second pair fails: nothing written" "$before" "$(state "$work/mods")"
run -C "$work/mods" copy Wood Oak Glass
check "copy with an odd number of names: usage error" 2 "$status"

# A dry run copies in memory, says what a save would change, writes nothing.
fresh
touch -d '2001-02-03 04:05:06' "$work/mods"/*.con
before=$(state "$work/mods")
run -C "$work/mods" copy --dry-run --create Wood Oak Concrete Glass
check "dry run: status" 0 "$status"
check "dry run: bytes and times unchanged" "$before" "$(state "$work/mods")"
check "dry run: diagnostic lines and summary" " # Materials: 7
CopyMaterial( Wood, Oak )
 srcID: 3 -> destID: 7
CopyMaterial( Concrete, Glass )
 srcID: 1 -> destID: 5
Dry run: nothing was written. A save would
  remove 1 cell from \"Default\"
  add 2 cells to \"Default\"
  remove 1 cell from \"Concrete\"
  add 2 cells to \"Concrete\"
  add 1 cell to \"Sheet Metal\"
  add 1 cell to \"Wood\"
  set 4 properties of \"Glass\": type, friction, elasticity, resistance
  replace the 2 cells of \"Glass\" with 7
  create \"Oak\" with id 7
  set 6 properties of \"Oak\": active, name, type, friction, elasticity, resistance
  give \"Oak\" 4 cells
  drop 1 line of the files (kestrin-cli check lists them)" "$out"
check "dry run: no success box" "" "$(grep SUCCESS <<<"$err")"
run -C "$work/mods" copy --dry-run Oak Wood
check "dry run of a failing copy: status" 1 "$status"
check "dry run of a failing copy: its box" "ERROR!
ERROR! Unable to find source material name!" "$err"

# The fixture holds a name of 485 bytes without quotes: it loads, but a save
# would write it between quotes in a line the reader refuses. The copy is
# refused before anything is replaced.
fresh "$work/long" "$fixture"
before=$(state "$work/long")
run -C "$work/long" copy --create Stone Slab
check "copy with a name too long to save: status" 1 "$status"
check "copy with a name too long to save: the write error line" \
  "ERROR! Unable to write to file: MaterialManagerDefine.con" "$(tail -1 <<<"$out")"
check "copy with a name too long to save: its box" "ERROR!
ERROR! The material name \"$(printf 'L%.0s' {1..485})\" is too long to be saved: a material name can hold at most 483 characters.
Nothing was saved." "$(tail -3 <<<"$err")"
check "copy with a name too long to save: nothing written" "$before" "$(state "$work/long")"

# show and check on the fixture that holds every kind of finding; neither
# writes, so the folder may be read-only.
fresh "$work/fixture" "$fixture"
chmod a-w "$work/fixture" "$work/fixture"/*.con
before=$(state "$work/fixture")
run -C "$work/fixture" show STONE
check "show: the first material of that name, as a save writes it" "$(tr -d '\r' <"$fixture/show.expected")" "$out"
check "show: status" 0 "$status"
run -C "$work/fixture" check
check "check: every kind of finding, FILE:LINE: what" "$(tr -d '\r' <"$fixture/check.expected")" "$out"
check "check: status" 1 "$status"
run -C "$work/fixture" check --quiet
check "check --quiet: the summary only" "$(tail -1 "$fixture/check.expected")" "$out"
run -C "$work/fixture" show Marble
check "show of a missing name: status" 1 "$status"
check "show of a missing name: message" 'ERROR!
ERROR! No material is named "Marble".' "$err"
run -C "$work/fixture" show 'Stone "Slab"'
check "show of a name a save could not write: the copy's refusal" "ERROR!
ERROR! A material name cannot contain double quotes or line breaks." "$err"
run -C "$work/fixture" show ""
check "show of an empty name: the copy's refusal" "ERROR!
ERROR! Please choose a source material name and try again." "$err"
check "show and check wrote nothing" "$before" "$(state "$work/fixture")"
chmod u+w "$work/fixture" "$work/fixture"/*.con

# Lines the reader refuses or files it cannot read are findings too.
printf '\r\nMaterialManager.long %0490d\r\n' 0 >>"$work/fixture/MaterialManagerSettings.con"
run -C "$work/fixture" check
check "check: a line the reader refuses, with its message" \
  "MaterialManagerSettings.con: the reader refuses the next line after line 16: ERROR! Line length > 500!" \
  "$(tail -2 <<<"$out" | head -1)"
fresh
for kind in folder fifo; do
  rm -rf "$work/mods/MaterialManagerSettings.con"
  if [[ $kind == folder ]]; then mkdir "$work/mods/MaterialManagerSettings.con"; else mkfifo "$work/mods/MaterialManagerSettings.con"; fi
  out=$(timeout 20 "${runner[@]}" "$cli" -C "$work/mods" check 2>/dev/null </dev/null | tr -d '\r')
  status=${PIPESTATUS[0]}
  check "check: a $kind in a file's place is a finding, at once" "1 MaterialManagerSettings.con: cannot be opened (missing, or not a regular file)" \
    "$status $(tail -2 <<<"$out" | head -1)"
done
rm -rf "$work/mods/MaterialManagerSettings.con"
run -C "$work/mods" check
check "check: a missing file is a finding" "MaterialManagerSettings.con: cannot be opened (missing, or not a regular file)" "$(tail -2 <<<"$out" | head -1)"
check "check: a missing file: status" 1 "$status"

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
run copy --help
check "copy --help: the command's own help" "Usage: kestrin-cli [-C DIR] copy [--create] [--dry-run] [--] SOURCE DESTINATION [SOURCE DESTINATION ...]" \
  "$(head -1 <<<"$out")"
run help check
check "help COMMAND equals COMMAND --help" "$("${runner[@]}" "$cli" check --help | tr -d '\r')" "$out"

# rename, delete and set on a small fixture, in the form a save writes, whose
# Wood and Bark share id 2. Each refusal changes nothing.
# edit_case STATUS LINE ARGS...: the second line of standard error (a box's
# text) is LINE.
edit_case() {
  local expected=$1 line=$2 before
  shift 2
  fresh "$work/edit" "$edits"
  before=$(state "$work/edit")
  run -C "$work/edit" "$@"
  check "$*: status" "$expected" "$status"
  check "$*: box" "$line" "$(sed -n 2p <<<"$err")"
  if [[ $expected -ne 0 ]]; then
    check "$*: nothing written" "$before" "$(state "$work/edit")"
  fi
}
edit_case 0 "Rename and Save was a Success!" rename Stone Granite
edit_case 0 "Rename and Save was a Success!" rename stone STONE
edit_case 1 'ERROR! Another material is named "Wood" (letter case aside).' rename Stone wOOD
edit_case 1 'ERROR! Another material is named "Bark" (letter case aside).' rename Wood BARK
edit_case 1 "ERROR! A material name cannot contain double quotes or line breaks." rename Stone 'Gra"nite'
edit_case 1 "ERROR! A material name cannot contain double quotes or line breaks." rename Stone $'Gra\nnite'
edit_case 1 "ERROR! A material name can hold at most 483 characters." rename Stone "$(printf '%0484d' 0)"
edit_case 1 "ERROR! Please choose or name a destination material name and try again." rename Stone ""
edit_case 1 'ERROR! No material is named "Marble".' rename Marble Granite
check "rename to its own name in other case: lines" " # Materials: 4
RenameMaterial( stone, STONE )
 ID: 1 name: Stone -> STONE" "$(fresh "$work/edit" "$edits"; run -C "$work/edit" rename stone STONE; echo "$out")"
check "rename: only the name line changes" "" \
  "$(sed 's/"Stone"/"STONE"/' "$edits/MaterialManagerDefine.con" | cmp - "$work/edit/MaterialManagerDefine.con";
     cmp "$edits/MaterialManagerSettings.con" "$work/edit/MaterialManagerSettings.con")"

edit_case 1 "ERROR! A material's \"name\" and \"active\" (its id) are not set here." set Stone Name Granite
edit_case 1 "ERROR! A material's \"name\" and \"active\" (its id) are not set here." set Stone ACTIVE 7
edit_case 1 "ERROR! A cell's \"createCell\" holds the cell's ids, which every save writes itself." \
  set --partner Wood Stone createcell "1 9"
edit_case 1 "ERROR! A key or value cannot hold a line break or a zero byte." set Stone friction $'0.5\r'
edit_case 1 "ERROR! A key cannot be empty or hold a blank or a tab." set Stone "two words" 1
edit_case 1 "ERROR! A value cannot be empty: the next load would pass over its line." set Stone friction ""
edit_case 1 "ERROR! The line of \"friction\" would be 500 bytes long; a line of the material files holds at most 499." \
  set Stone friction "$(printf '%0482d' 0)"
edit_case 1 "ERROR! The line of \"friction\" would be 500 bytes long; a line of the material files holds at most 499." \
  set --partner Wood Stone friction "$(printf '%0475d' 0)"
edit_case 1 'ERROR! No material is named "Marble".' set --partner Marble Stone friction 1
edit_case 1 "ERROR! \"Default\" has no cell for \"Default\"." set --partner Default Default friction 0.3
edit_case 0 "Set and Save was a Success!" set --partner Default --create-cell Default friction 0.3
check "set --create-cell: the cell after the owner's others, createCell first" "" \
  "$(sed '/^MaterialManager.createCell 1 1\r$/i MaterialManager.createCell 0 0\r\nMaterialManager.friction 0.3\r' \
       "$edits/MaterialManagerSettings.con" | cmp - "$work/edit/MaterialManagerSettings.con")"

fresh "$work/edit" "$edits"
run -C "$work/edit" set stone FRICTION 0.5
check "set: the first of the key, its stored case kept" " # Materials: 4
SetMaterialProperty( stone, FRICTION, 0.5 )
 ID: 1 Friction: 0.9 -> 0.5" "$out"
run -C "$work/edit" set Stone sound s_stone
run -C "$work/edit" set --partner wood STONE FRICTION -0.65
check "set on a cell: its first cell for the partner's id" " # Materials: 4
SetCellProperty( STONE, wood, FRICTION, -0.65 )
 cell 1 2 friction: 0.6 -> -0.65" "$out"
check "set: a new key appended, the cell's value changed" "" \
  "$(sed 's/^Material.Friction 0.9\r$/Material.Friction 0.5\r\nMaterial.sound s_stone\r/' \
       "$edits/MaterialManagerDefine.con" | cmp - "$work/edit/MaterialManagerDefine.con";
     sed '/createCell 1 2\r$/{n;s/0.6/-0.65/}' "$edits/MaterialManagerSettings.con" |
       cmp - "$work/edit/MaterialManagerSettings.con")"

# delete, compared with golden files: Stone's id is its own, Wood's is Bark's too.
for name in Stone Wood; do
  fresh "$work/edit" "$edits"
  run -C "$work/edit" delete "$name"
  check "delete $name: status" 0 "$status"
  check "delete $name: the files" "" \
    "$(cd "$work/edit" && for f in *.con; do cmp "$f" "$edits/deleted-${name,,}/$f"; done 2>&1)"
  deleted[$name]=$out
done
check "delete: the lines count what went" " # Materials: 4
DeleteMaterial( Stone )
 ID: 1 removed with its 2 cells
 removed 2 cells for ID 1 from other materials" "${deleted[Stone]}"
check "delete of a shared id: the lines say what stayed" " # Materials: 4
DeleteMaterial( Wood )
 ID: 2 removed with its 2 cells
 kept 2 cells for ID 2: Bark has ID 2 too" "${deleted[Wood]}"

# Each dry run says what a save would change and leaves bytes and times alone.
fresh "$work/edit" "$edits"
touch -d '2001-02-03 04:05:06' "$work/edit"/*.con
before=$(state "$work/edit")
run -C "$work/edit" delete --dry-run Stone
check "delete --dry-run: summary" " # Materials: 4
DeleteMaterial( Stone )
 ID: 1 removed with its 2 cells
 removed 2 cells for ID 1 from other materials
Dry run: nothing was written. A save would
  remove 1 cell from \"Default\"
  remove \"Stone\" with id 1 and its 2 cells
  remove 1 cell from \"Wood\"" "$out"
run -C "$work/edit" rename --dry-run Stone Granite
check "rename --dry-run: summary" '  set 1 property of "Granite": name' "$(tail -1 <<<"$out")"
run -C "$work/edit" set --dry-run --partner Wood Stone friction 0.7
check "set --dry-run on a cell: summary" '  set 1 property of the cell of "Stone" for "Wood": friction' \
  "$(tail -1 <<<"$out")"
run -C "$work/edit" set --dry-run --partner Default --create-cell Default friction 0.3
check "set --dry-run --create-cell: summary" '  add 1 cell to "Default"' "$(tail -1 <<<"$out")"
check "dry runs: status" 0 "$status"
check "dry runs: bytes and times unchanged" "$before" "$(state "$work/edit")"

# A dry run is refused exactly where the save would be, for every reason
# known before writing: a settings file without write permission, a name in
# the file too long to save. Both print the same lines and box; neither writes.
dry_run_refusal() {  # dry_run_refusal WHAT DIR COMMAND ARGS...
  local what=$1 dir=$2
  shift 2
  local before
  before=$(state "$dir")
  run -C "$dir" "$1" --dry-run "${@:2}"
  local dry="$status
$out
$err"
  run -C "$dir" "$@"
  check "$what: the dry run is refused as the save is" \
    "$status
$out
$(grep -v '^kestrin-cli: this save drops' <<<"$err")" "$dry"
  check "$what: refused" 1 "$status"
  check "$what: nothing written" "$before" "$(state "$dir")"
}
fresh "$work/readonly" "$edits"
chmod a-w "$work/readonly/MaterialManagerSettings.con"
dry_run_refusal "set on a read-only settings file" "$work/readonly" set Stone friction 0.5
dry_run_refusal "copy on a read-only settings file" "$work/readonly" copy Stone Wood
fresh "$work/long" "$fixture"
dry_run_refusal "set beside a name too long to save" "$work/long" set Stone friction 0.5
dry_run_refusal "delete beside a name too long to save" "$work/long" delete Stone

# The last material is not deleted: a define file without materials would
# not load again. The dry run is refused the same way.
fresh "$work/single"
printf 'Material.active 0\r\nMaterial.name "Stone"\r\n\r\n' >"$work/single/MaterialManagerDefine.con"
printf 'Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\nMaterialManager.createCell 0 0\r\n' \
  >"$work/single/MaterialManagerSettings.con"
before=$(state "$work/single")
for dry in "" --dry-run; do
  run -C "$work/single" delete $dry stone
  check "delete $dry of the last material: refused" "1 # Materials: 1
ERROR!
ERROR! \"Stone\" is the last material; a define file without materials could not be loaded again.
Nothing was deleted." "$status$out
$err"
done
check "delete of the last material: nothing written" "$before" "$(state "$work/single")"

# What a save writes must read back as it was: a tab between words would come
# back as a blank, a blank that ends a value would be lost. Blanks elsewhere
# read back.
edit_case 1 "ERROR! A material name cannot contain a tab: the files would read it back as a blank." \
  copy --create Stone $'Sheet\tMetal'
edit_case 1 "ERROR! A material name cannot contain a tab: the files would read it back as a blank." \
  rename Stone $'\tStone'
for value in $'0.5\t1' "0.5 " $'0.5\t' $'\t\t0.5'; do
  edit_case 1 "ERROR! The next load would not read this value back as given: a tab between words comes back as a blank, a blank at its end is lost." \
    set Stone sound "$value"
done
fresh "$work/edit" "$edits"
run -C "$work/edit" set --partner Wood Stone sound $'two  blanks \tafter'
run -C "$work/edit" set Stone sound " two  blanks  "
run -C "$work/edit" show Stone
check "values with blanks that read back: saved, loaded and shown as given" \
  "[sound  two  blanks  ][sound two  blanks "$'\t'"after]" "$(grep -o 'sound .*' <<<"$out" | sed 's/.*/[&]/' | tr -d '\n')"

for usage in "rename Stone" "delete" "delete Stone Wood" "set Stone friction" "set --partner" \
  "set --partner Wood Stone friction" "set --bogus Stone friction 1" "set --create-cell Stone friction 1"; do
  run -C "$work/edit" $usage
  check "$usage: usage error" 2 "$status"
done
rm "$work/edit/MaterialManagerSettings.con"
run -C "$work/edit" rename Stone Granite
check "rename without the settings file: the dialog's load error" "1 ERROR!
ERROR! Unable to load file: MaterialManagerSettings.con" "$status $err"

# diff and import: a copy of the examples changed in several ways ("there"),
# compared with the examples ("here"); the same edits here and an import make
# the tables equal; a second import replaces what the first brought.
fresh "$work/here"
fresh "$work/there"
run -C "$work/here" diff "$work/there"
check "diff of equal tables: silent, status 0" "0 " "$status $out"
for edit in "set Wood friction 0.1" "delete Water" "copy --create Glass Crystal" \
  "set --partner Glass Wood damageMod 9" "set --partner Crystal Sheet\ Metal damageMod 7"; do
  eval "run -C \"\$work/there\" $edit"
done
run -C "$work/here" diff "$work/there"
check "diff names each change, sorted as the dialog sorts names" "Concrete / Crystal: only there
Concrete / Water: only here
Crystal: only there
Default / Crystal: only there
Default / Water: only here
Glass / Crystal: only there
Sheet Metal / Crystal: only there
Sheet Metal / Water: only here
Water: only here
Wood: friction: 0.7 -> 0.1
Wood / Crystal: only there
Wood / Glass: damageMod: 0.8 -> 9
Wood / Water: only here" "$out"
check "diff of differing tables: status 1" 1 "$status"
run -C "$work/here" set Wood friction 0.1
run -C "$work/here" delete Water
run -C "$work/here" set --partner Glass Wood damageMod 9
before=$(state "$work/here")
run -C "$work/here" import --dry-run --create "$work/there" Crystal
check "import --dry-run: the summary" "0 Dry run: nothing was written. A save would" "$status $(grep Dry <<<"$out")"
check "import --dry-run: writes nothing" "$before" "$(state "$work/here")"
run -C "$work/here" import "$work/there" Crystal
check "import without --create, no terminal: answered No, nothing written" \
  "1 $before" "$status $(state "$work/here")"
run -C "$work/here" import --create "$work/there" Crystal
check "import --create: the new material keeps its id" " # Materials: 6
ImportMaterial( Crystal, Crystal )
 new material Crystal: id 4, as in the other folder
 srcID: 4 -> destID: 4" "$out"
check "import --create: saved" "0 Import and Save was a Success!" "$status $(tail -n1 <<<"$err")"
run -C "$work/here" diff "$work/there"
check "after the same edits and an import: diff is silent" "0 " "$status $out"
run -C "$work/there" set Crystal friction 0.33
run -C "$work/there" set --partner Crystal Concrete damageMod 6
run -C "$work/here" diff "$work/there"
check "diff after the material changed there" "Concrete / Crystal: damageMod: 0.6 -> 6
Crystal: friction: 0.3 -> 0.33" "$out"
run -C "$work/here" import "$work/there" Crystal
run -C "$work/here" diff "$work/there"
check "a second import: diff is silent again" "0 " "$status $out"
check "a second import replaces the cells rather than doubling them" 1 \
  "$(grep -c 'createCell 1 4' "$work/here/MaterialManagerSettings.con")"
run -C "$work/here" check --quiet
check "a second import: check finds nothing" 0 "$status"

# diff through the files: a second createCell for a pair gives its keys
# again, and a second material of a name has its own line.
fresh "$work/dup-here"
fresh "$work/dup-there"
printf 'MaterialManager.createCell 0 1\r\nMaterialManager.friction 2\r\n' >>"$work/dup-there/MaterialManagerSettings.con"
printf '\r\nMaterial.active 7\r\nMaterial.name "GLASS"\r\n' >>"$work/dup-there/MaterialManagerDefine.con"
run -C "$work/dup-here" diff "$work/dup-there"
check "diff: a key given again by a second createCell, a second material of a name" \
  "1 Default / Concrete: friction: 0.72 -> 0.72, 2
GLASS: only there" "$status $out"

# Refusals: the box, status 1, nothing written in either folder.
import_refusal() {  # import_refusal WHAT LINE ARGS...: LINE is the box's text
  local what=$1 line=$2
  shift 2
  local here_before there_before
  here_before=$(state "$work/here")
  there_before=$(state "$work/there")
  run -C "$work/here" import --create "$@"
  check "import refused, $what" "1 $line" "$status $(sed -n 2p <<<"$err")"
  check "import refused, $what: nothing written" "$here_before$there_before" \
    "$(state "$work/here")$(state "$work/there")"
}
import_refusal "OTHER is this folder" \
  "ERROR! OTHER is this folder: a material cannot be imported from its own files." "$work/here/." Wood Oak
import_refusal "SOURCE missing there" 'ERROR! No material of the other folder is named "Water".' "$work/there" Water
import_refusal "an empty SOURCE" "ERROR! Please choose a source material name and try again." "$work/there" "" Oak
import_refusal "a destination name with a quote" 'ERROR! A material name cannot contain double quotes or line breaks.' "$work/there" Wood 'Oa"k'

# A file of this folder that is OTHER's under another path: a save here could
# change OTHER (a save writes through a symbolic link), so import refuses.
for how in "ln -s" "ln"; do
  for file in MaterialManagerDefine.con MaterialManagerSettings.con; do
    mv "$work/here/$file" "$work/kept.con"
    $how "$work/there/$file" "$work/here/$file"
    import_refusal "this folder's $file is OTHER's ($how)" "ERROR! This folder's $file is the other folder's $file\
 under another path (a link, or the same file): a save here could change the other folder, which an import only reads." \
      "$work/there" Crystal
    rm "$work/here/$file"
    mv "$work/kept.con" "$work/here/$file"
  done
done

# Import's namesakes and pairs, on a fresh copy of the examples.
fresh "$work/here"
run -C "$work/here" import --create "$work/there" crystal
check "import without DESTINATION: SOURCE's name as OTHER stores it, in every line" \
  "0 ImportMaterial( crystal, Crystal )
 new material Crystal: id 7, the lowest free (id 4 is taken here)" "$status $(sed -n 2,3p <<<"$out")"
run -C "$work/here" list
check "import without DESTINATION: the new material is named as in OTHER" 1 "$(grep -cx Crystal <<<"$out")"
# OTHER's Wood has one cell for Glass whose file gave the pair a second createCell.
mkdir -p "$work/twin"
printf 'Material.active 1\r\nMaterial.name "Wood"\r\n\r\nMaterial.active 5\r\nMaterial.name "Glass"\r\n' \
  >"$work/twin/MaterialManagerDefine.con"
printf 'Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n%s\r\n%s\r\n%s\r\n%s\r\n' \
  "MaterialManager.createCell 1 5" "MaterialManager.friction 0.1" \
  "MaterialManager.createCell 1 5" "MaterialManager.damageMod 9.9" >"$work/twin/MaterialManagerSettings.con"
fresh "$work/here"
run -C "$work/here" import --create "$work/twin" Wood Oak
check "import of a cell with a second createCell: both name the new pair" "0 2 1" \
  "$status $(grep -c 'createCell 7 5' "$work/here/MaterialManagerSettings.con") \
$(grep -c 'createCell 1 5' "$work/here/MaterialManagerSettings.con")"
run -C "$work/here" check --quiet
check "import of a cell with a second createCell: check finds nothing" 0 "$status"

run -C "$work/here" diff "$work/nowhere"
check "diff with an OTHER that cannot be loaded: its load error" "1 kestrin-cli: cannot load the files in $work/nowhere
ERROR!
ERROR! Unable to load file: MaterialManagerDefine.con" "$status $(head -n3 <<<"$err")"
for usage in "diff" "diff a b" "import $work/there" "import $work/there Wood Oak Pine"; do
  run -C "$work/here" $usage
  check "$usage: usage error" 2 "$status"
done

if [[ ${#runner[@]} -eq 0 ]]; then
  # Completion, as bash runs it: a name with a blank is offered quoted.
  fresh
  replies=$(cd "$work" && bash -c '
    source "$1"
    COMP_WORDS=("$2" -C mods copy Wood She); COMP_CWORD=5; _kestrin_cli; printf "[%s]" "${COMPREPLY[@]}"
    COMP_WORDS=("$2" -C mods show "\"she"); COMP_CWORD=4; _kestrin_cli; printf "[%s]" "${COMPREPLY[@]}"
    COMP_WORDS=("$2" -C mods copy --d); COMP_CWORD=4; _kestrin_cli; printf "[%s]" "${COMPREPLY[@]}"
    COMP_WORDS=("$2" -C mods diff the); COMP_CWORD=4; _kestrin_cli; printf "[%s]" "${COMPREPLY[@]}"
    COMP_WORDS=("$2" -C mods import there/ Cry); COMP_CWORD=5; _kestrin_cli; printf "[%s]" "${COMPREPLY[@]}"' \
    completion "$completion" "$cli")
  check "completion: names (quoted), options, folders, the other folder's names" \
    '[Sheet\ Metal][Sheet Metal][--dry-run][there/][Crystal]' "$replies"
else
  # Windows: arguments as UTF-16, names in the ANSI code page without
  # look-alikes, names on a console as the user sees them.
  fresh "$work/Ωmods"
  run -C "$work/Ωmods" copy --create Wood "Ωmega"
  check "Windows: a name outside the code page gets the dialog's refusal" "ERROR!
ERROR! A material name holds a character that the material files cannot store." "$err"
  check "Windows: ... and fails" 1 "$status"
  run -C "$work/Ωmods" copy --create Wood "Émile"
  check "Windows: a name in the code page is saved in its bytes" 1 \
    "$(LC_ALL=C grep -c $'Material.name "\xc9mile"' "$work/Ωmods/MaterialManagerDefine.con")"
  run -C "$work/Ωmods" rename Wood "Ωood"
  check "Windows: rename to a name outside the code page: the dialog's refusal" \
    "1 ERROR! A material name holds a character that the material files cannot store." "$status $(sed -n 2p <<<"$err")"
  run -C "$work/Ωmods" set "Émile" sound "sΩund"
  check "Windows: set of a value outside the code page: refused" \
    "1 ERROR! A key or value holds a character that the material files cannot store." "$status $(sed -n 2p <<<"$err")"
  run -C "$work/Ωmods" set "Émile" sound "süd"
  check "Windows: set stores the value in the code page" 1 \
    "$(LC_ALL=C grep -c $'Material.sound s\xfcd' "$work/Ωmods/MaterialManagerDefine.con")"
  run -C "$work/Ωmods" list
  check "Windows: list into a pipe gives the files' bytes" $'\xc9mile' "$(LC_ALL=C grep mile <<<"$out")"
  shown=$(script -qc "${runner[*]} '$cli' -C '$work/Ωmods' list" /dev/null </dev/null | tr -d '\r')
  check "Windows: list on a console shows the name as typed" "Émile" "$(grep -o 'Émile' <<<"$shown")"
fi

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
