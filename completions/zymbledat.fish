# fish completion for zymbledat: its commands, their switches, the methods and file names.

# The command: the first word that is neither a switch nor a switch's value, as switches may
# stand before it ("zymbledat --fit -o x.dat build"); after a leading "--", the next word.
# Prints it, or fails while there is none on the line.
function __zymbledat_command
    set -l words (commandline -opc)[2..-1]
    while set -q words[1]
        switch $words[1]
            case -o --output --entry --method
                set words $words[3..-1]
            case --
                set -q words[2]; or return 1
                echo -- $words[2]
                return 0
            case '-?*'
                set words $words[2..-1]
            case '*'
                echo -- $words[1]
                return 0
        end
    end
    return 1
end

# True where a switch of these commands may stand: before the command, or after one of them.
function __zymbledat_switch_of
    set -l command (__zymbledat_command); or return 0
    contains -- $command $argv
end

complete -c zymbledat -f
complete -c zymbledat -n 'not __zymbledat_command' -a build -d 'make a catalogue from a source file'
complete -c zymbledat -n 'not __zymbledat_command' -a list -d 'print the entries in the source form'
complete -c zymbledat -n 'not __zymbledat_command' -a state -d 'print or change the current entry and the method'
complete -c zymbledat -n 'not __zymbledat_command' -a check -d 'report everything that would make zymbles stop'
complete -c zymbledat -l help -d 'show the usage'
complete -c zymbledat -n 'not __zymbledat_command' -l version -d 'show the version'

# The operand: build's source, the others' catalogue.
complete -c zymbledat -n '__zymbledat_command | string match -qr "^(build|list|state|check)\$"' -F
complete -c zymbledat -n '__zymbledat_switch_of build' -s o -l output -r -F -d 'the catalogue to write'
complete -c zymbledat -n '__zymbledat_switch_of build' -l fit -d 'cut and replace what does not fit'
complete -c zymbledat -n '__zymbledat_switch_of build state' -l entry -x -d 'the current entry'
complete -c zymbledat -n '__zymbledat_switch_of build state' -l method -x -a 'incrementing decrementing random' -d 'the method'
