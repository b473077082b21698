#!/usr/bin/env bash
# Kills `kestrin-cli copy --create` with SIGKILL at random moments while it
# saves a pair of large files, again and again for about SECONDS seconds.
# After every kill each file must hold either its old bytes or its complete
# new bytes, the new define file may stand beside the old settings file only
# when the kill fell between the two replacements, and the old files must
# never be touched in place. Then an editing command that starts on the
# folder (and changes nothing itself) must leave the old pair or the new
# pair, finishing a save that was killed between the replacements.
#   kill-during-save.sh KESTRIN_CLI [SECONDS]
set -euo pipefail
cli=$(realpath "$1")
budget=${2:-40}
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrin-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/old" "$work/new" "$work/run"
"$here/generate-materials.sh" "$work/old" 1000 80
old_sums=$(cd "$work/old" && sha256sum MaterialManager*.con)
files=(MaterialManagerDefine.con MaterialManagerSettings.con)
copy=(copy --create "Generated 00005" "Crash Copy")

now_ms() { date +%s%3N; }
saving() { compgen -G "$work/run/.MaterialManager*.kestrin-*" >/dev/null; }
# Waits without starting a process: a read that times out on a pipe nobody writes.
exec {never}<> <(:)
nap() { read -r -t "$1" -u "$never" || true; }
wait_for_save() { while kill -0 "$1" 2>/dev/null && ! saving; do nap 0.002; done; }

# One undisturbed run gives the new bytes and how long a save takes.
cp "$work/old/"* "$work/new/"
(cd "$work/new" && "$cli" "${copy[@]}" >/dev/null 2>&1)
ln "$work/old/"* "$work/run/"
(cd "$work/run" && exec "$cli" "${copy[@]}" >/dev/null 2>&1) &
pid=$!
wait_for_save "$pid"
save_start=$(now_ms)
wait "$pid"
save_ms=$(( ($(now_ms) - save_start) * 9 / 10 + 1 ))
for file in "${files[@]}"; do
  cmp -s "$work/run/$file" "$work/new/$file" || { echo "FAIL: an undisturbed run wrote other bytes to $file"; exit 1; }
done
rm -f "$work/run/"*
echo "kill-during-save: $(du -sh "$work/old" | cut -f1) of files, a save takes about ${save_ms} ms"

# A start on the folder that may save: the repair and the cleanup run, then
# the delete of a name no material holds changes nothing.
repair_start() { (cd "$work/run" && exec "$cli" delete "No Such Material") >/dev/null 2>"$work/repair.err" || true; }
finished_line="kestrin-cli: finished a save that was cut short: MaterialManagerSettings.con replaced with its saved version"

kills=0 old_old=0 new_old=0 new_new=0 leftovers=0 exited=0 finished=0
deadline=$(( $(date +%s) + budget ))
while (( $(date +%s) < deadline )); do
  ln "$work/old/"* "$work/run/"
  (cd "$work/run" && exec "$cli" "${copy[@]}" >/dev/null 2>&1) &
  pid=$!
  wait_for_save "$pid"
  delay_ms=$(( RANDOM % save_ms ))
  nap "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); else exited=$((exited + 1)); fi
  wait "$pid" 2>/dev/null || true

  state=""
  for file in "${files[@]}"; do
    if cmp -s "$work/run/$file" "$work/old/$file"; then
      state+="old "
    elif cmp -s "$work/run/$file" "$work/new/$file"; then
      state+="new "
    else
      echo "FAIL: after a kill ${delay_ms} ms into the save, $file holds neither its old nor its new bytes"
      exit 1
    fi
  done
  case $state in
    "old old ") old_old=$((old_old + 1)) ;;
    "new old ")
      # Both new files are complete before either replaces its target: with
      # the define file replaced, the settings file's new file must wait
      # whole under its hidden name.
      between=0
      for waiting in "$work/run/".MaterialManagerSettings.con.kestrin-*; do
        if [[ -f $waiting ]] && cmp -s "$waiting" "$work/new/MaterialManagerSettings.con"; then between=1; fi
      done
      if (( !between )); then
        echo "FAIL: after a kill ${delay_ms} ms into the save, the new define file stands beside the old" \
             "settings file, and the new settings file was not complete"
        exit 1
      fi
      new_old=$((new_old + 1)) ;;
    "new new ") new_new=$((new_new + 1)) ;;
    *) echo "FAIL: the settings file was replaced before the define file ($state)"; exit 1 ;;
  esac
  # A killed save may leave its unfinished new file behind under its own
  # hidden name, never under a target's name.
  leftovers=$(( leftovers + $(find "$work/run" -name '.MaterialManager*.kestrin-*' | wc -l) ))

  repair_start
  repaired=""
  for file in "${files[@]}"; do
    if cmp -s "$work/run/$file" "$work/old/$file"; then repaired+="old "; else
      cmp -s "$work/run/$file" "$work/new/$file" || { echo "FAIL: after the repair start, $file holds other bytes"; exit 1; }
      repaired+="new "
    fi
  done
  case "$state/$repaired" in
    "old old /old old "|"new new /new new ") ;;
    "new old /new new ")
      grep -qxF "$finished_line" "$work/repair.err" || { echo "FAIL: the repair said: $(cat "$work/repair.err")"; exit 1; }
      finished=$((finished + 1)) ;;
    *) echo "FAIL: after a kill ${delay_ms} ms into the save, the repair start turned ($state) into ($repaired)"; exit 1 ;;
  esac
  [[ ! -e "$work/run/.MaterialManager.kestrin-pending" ]] || { echo "FAIL: the pending record stayed"; exit 1; }
  rm -f "$work/run/"* "$work/run/".MaterialManager*
done

if [[ "$(cd "$work/old" && sha256sum MaterialManager*.con)" != "$old_sums" ]]; then
  echo "FAIL: an old file was changed in place"
  exit 1
fi
echo "kill-during-save: $kills kills survived (both old: $old_old, define new between the replacements: $new_old," \
     "both new: $new_new; $finished finished by the next start;" \
     "$exited runs ended before the kill), $leftovers new files left under hidden names"
(( kills >= 10 )) || { echo "FAIL: only $kills kills landed during a save"; exit 1; }
