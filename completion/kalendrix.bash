# bash completion for kalendrix(1): the options, the word CHECK, and file
# names after the options that take a file.

_kalendrix()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -f | --file | --import-ics)
            _filedir
            return
            ;;
        --days)
            return
            ;;
        --export-ics)
            # Its file is optional: a file name here, or the next option.
            if [[ $cur != -* ]]; then
                _filedir
                return
            fi
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-f --file --due --notify --days --force
            --export-ics --import-ics --undo -h --help -V --version' -- "$cur"))
        return
    fi
    # The commands for scripts take no word; check mode's is read in any case.
    local word
    for word in "${words[@]:1:cword-1}"; do
        case $word in
            --due | --notify | --export-ics* | --import-ics* | --undo) return ;;
        esac
    done
    [[ CHECK == "${cur^^}"* ]] && COMPREPLY=(CHECK)
}
complete -F _kalendrix kalendrix
