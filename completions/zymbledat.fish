# fish completion for zymbledat: its commands, their switches, the methods and file names.

set -l commands build list state check

complete -c zymbledat -f
complete -c zymbledat -n '__fish_is_nth_token 1' -a build -d 'make a catalogue from a source file'
complete -c zymbledat -n '__fish_is_nth_token 1' -a list -d 'print the entries in the source form'
complete -c zymbledat -n '__fish_is_nth_token 1' -a state -d 'print or change the current entry and the method'
complete -c zymbledat -n '__fish_is_nth_token 1' -a check -d 'report everything that would make zymbles stop'
complete -c zymbledat -l help -d 'show the usage'
complete -c zymbledat -n "not __fish_seen_subcommand_from $commands" -l version -d 'show the version'

# The operand: build's source, the others' catalogue.
complete -c zymbledat -n "__fish_seen_subcommand_from $commands" -F
complete -c zymbledat -n '__fish_seen_subcommand_from build' -s o -l output -r -F -d 'the catalogue to write'
complete -c zymbledat -n '__fish_seen_subcommand_from build' -l fit -d 'cut and replace what does not fit'
complete -c zymbledat -n '__fish_seen_subcommand_from build state' -l entry -x -d 'the current entry'
complete -c zymbledat -n '__fish_seen_subcommand_from build state' -l method -x -a 'incrementing decrementing random' -d 'the method'
