# Completes one command line in an interactive zsh, as Tab would, and
# writes the words that completion offers to OUT, one a line.
#
#   zsh -f complete.zsh FPATH_DIR CWD OUT LINE
zmodload zsh/zpty || exit 3
fpath_dir=$1 cwd=$2 out=$3 line=$4
integer step=0

# Types a command and waits until the shell has run it.
run() {
  (( step++ ))
  zpty -w kz "$1; print -r -- READY\$(( $step * 2 ))"
  local text
  zpty -r -m kz text "*READY$(( step * 2 ))*" || { print -r "zsh did not run: $1" >&2; exit 4 }
}

zpty kz zsh -f -i
run "PS1='' PS2=''; cd ${(q)cwd}"
run "fpath=(${(q)fpath_dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Everything compadd is given to add, as it matches the word, is noted first.
run 'compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "$@"; return; fi
  local -a found; builtin compadd -O found "$@"
  (( $#found )) && print -rl -- $found >> '${(q)out}'
  builtin compadd "$@"
}'
: >> $out
# Keys typed before the line editor puts the terminal in raw mode meet the
# terminal's own line editing, where Ctrl-U kills them: wait for the editor.
run 'zle-line-init() { print -n -- ZLE-READ$(( 2 * 3 )) }; zle -N zle-line-init'
zpty -r -m kz text "*ZLE-READ6*" || { print -r "zsh did not start its editor" >&2; exit 4 }
# The keys after Tab wait in the terminal until completion is done.
zpty -w -n kz "$line"$'\t\C-e\C-u'
run true
zpty -d kz
