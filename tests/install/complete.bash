# Completes one command line as bash-completion would on Tab, loading the
# completion from where bash-completion looks for it (XDG_DATA_DIRS), and
# prints the words it offers, one a line.
#
#   bash --norc --noprofile complete.bash LINE WORD...
# WORD... are LINE split as readline splits it.
COMP_WORDBREAKS=$' \t\n"\'><=;|&(:'
source /usr/share/bash-completion/bash_completion
__load_completion kalendrix || { echo "no completion found for kalendrix" >&2; exit 4; }
registered=$(complete -p kalendrix)
[[ $registered =~ ^complete\ -F\ ([^ ]+)\ kalendrix$ ]] || { echo "unexpected: $registered" >&2; exit 4; }
COMP_LINE=$1
shift
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_POINT=${#COMP_LINE}
"${BASH_REMATCH[1]}" kalendrix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
