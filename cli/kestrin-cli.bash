# bash completion for kestrin-cli: commands, options, material names and
# the folders that diff and import compare with.
# kestrin-cli itself answers (its __complete command), from the command table
# that its parser uses and from the define file of the folder in question.

# Sets _kestrin_cli_word to $1 as the shell will pass it: without its quotes
# and backslashes, and with a leading ~/ expanded.
_kestrin_cli_unquote() {
  local word=$1 plain='' i
  case $word in
    \"*) word=${word#\"}; plain=${word%\"} ;;
    \'*) word=${word#\'}; plain=${word%\'} ;;
    *)
      for ((i = 0; i < ${#word}; i++)); do
        [[ ${word:i:1} == \\ ]] && ((i++))
        plain+=${word:i:1}
      done ;;
  esac
  [[ $plain == "~/"* ]] && plain=$HOME/${plain#"~/"}
  _kestrin_cli_word=$plain
}

_kestrin_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} _kestrin_cli_word
  COMPREPLY=()
  if [[ ${COMP_WORDS[COMP_CWORD-1]} == -C ]]; then
    compopt -o filenames 2>/dev/null
    _kestrin_cli_unquote "$cur"
    local IFS=$'\n'
    COMPREPLY=($(compgen -d -- "$_kestrin_cli_word"))
    return
  fi
  local words=() i
  for ((i = 0; i <= COMP_CWORD; i++)); do
    _kestrin_cli_unquote "${COMP_WORDS[i]}"
    words+=("$_kestrin_cli_word")
  done
  local candidate quoted
  while IFS= read -r candidate; do
    # A folder (diff's and import's OTHER) goes on with its next part.
    [[ $candidate == */ ]] && compopt -o nospace 2>/dev/null
    # Inside an opened quote the name goes as it is; otherwise blanks and
    # other special characters are escaped.
    if [[ $cur == [\"\']* ]]; then
      COMPREPLY+=("$candidate")
    else
      printf -v quoted '%q' "$candidate"
      COMPREPLY+=("$quoted")
    fi
  done < <("${words[0]}" __complete "${words[@]:1}" 2>/dev/null)
}
complete -F _kestrin_cli kestrin-cli
