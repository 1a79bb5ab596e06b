# bash completion for kalendrix(1): the options, the word CHECK, file names
# after the options that take a file, directories after --sync, and the
# words for a date.

_kalendrix()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -f | --file | --import-ics)
            _filedir
            return
            ;;
        --sync)
            _filedir -d
            return
            ;;
        --add | --date)
            COMPREPLY=($(compgen -W 'today tomorrow monday tuesday wednesday thursday friday
                saturday sunday' -- "${cur,,}"))
            return
            ;;
        --days | --lead | --edit | --delete | --event)
            return
            ;;
        --type)
            COMPREPLY=($(compgen -W 'O X D W B M Q S A' -- "${cur^^}"))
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
        COMPREPLY=($(compgen -W '-f --file --due --notify --list --agenda --days
            --json --force --add --edit --delete --date --event --type --lead --export-ics
            --import-ics --sync --undo --redo --history -h --help -V --version' -- "$cur"))
        return
    fi
    # The commands for scripts take no word, and check mode's comes once; it
    # is read in any case. An option's value ("-f x", "--file = x") is no word.
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --due | --notify | --list | --agenda | --add* | --edit* | --delete* | \
                --export-ics* | --import-ics* | --sync* | --undo | --redo | --history) return ;;
            -f | --file | --days | --type | --lead | --date | --event)
                [[ ${words[i + 1]-} == = ]] && ((i++))
                ((i++))
                ;;
            -*) ;;
            *) return ;;
        esac
    done
    [[ CHECK == "${cur^^}"* ]] && COMPREPLY=(CHECK)
}
complete -F _kalendrix kalendrix
