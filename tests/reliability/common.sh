# Helpers for the save tests that run kestrin-cli on a folder of files.

# The step of a copy whose save must fail, and what the folder holds after it.
#   expect_refused FOLDER STEP CLI_OUT CLI_ERR STATUS OLD_FOLDER REASON
# STEP 8: the define file could not be saved; STEP 9: the settings file could
# not be. Either way both files keep their old bytes (from OLD_FOLDER): both
# new files are written before either replaces its target. After the box,
# the last line gives the system's reason: REASON, an extended regex.
expect_refused() {
  local folder=$1 step=$2 out=$3 err=$4 status=$5 old=$6 reason=$7
  local failed=MaterialManagerDefine.con box="ERROR! Unable to save material define file!"
  if [[ $step == 9 ]]; then
    failed=MaterialManagerSettings.con box="ERROR! Unable to save material settings file!"
  fi
  [[ $status == 1 ]] || fail "exit status $status, not 1"
  [[ "$(tail -n 3 "$err" | head -n 2)" == "ERROR!"$'\n'"$box" ]] || fail "the last box shown: $(cat "$err")"
  tail -n 1 "$err" | grep -qxE "kestrin-cli: $failed: ($reason)" || fail "the reason given: $(tail -n 1 "$err")"
  grep -qxF "ERROR! Unable to write to file: $failed" "$out" || fail "no write error line for $failed"
  cmp -s "$folder/MaterialManagerDefine.con" "$old/MaterialManagerDefine.con" || fail "the define file changed"
  cmp -s "$folder/MaterialManagerSettings.con" "$old/MaterialManagerSettings.con" || fail "the settings file changed"
  local stray
  stray=$(find "$folder" -mindepth 1 -name '*.kestrin-*')
  [[ -z $stray ]] || fail "a new file was left behind: $stray"
}

fail() {
  echo "FAIL ($case_name): $*"
  exit 1
}
