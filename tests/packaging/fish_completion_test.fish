# fish completion of zymbledat: each line completed as fish completes it (complete -C), the
# candidates compared.
# Usage: fish --no-config fish_completion_test.fish COMPLETION_FILE
set -l completion (realpath $argv[1])
set -l work (mktemp -d); or exit 1
cd $work; or exit 1
mkdir notes.d
touch source.txt zymble.dat zymbles.txt

source $completion; or begin
    echo "FAIL: $completion does not load"
    exit 1
end

set -g failures 0
# expect LINE REPLY: REPLY the sorted candidates (without their descriptions) joined with blanks.
function expect -a line reply
    set -l got (complete -C "$line" | string replace -r '\t.*' '' | sort | string join ' ')
    if test "$got" = "$reply"
        echo "ok: [$line] -> [$got]"
    else
        echo "FAIL: [$line] gave [$got], expected [$reply]"
        set failures (math $failures + 1)
    end
end

expect 'zymbledat ' 'build check list state'
expect 'zymbledat st' 'state'
expect 'zymbledat --v' '--version'
expect 'zymbledat build --' '--entry --fit --help --method --output'
expect 'zymbledat state --' '--entry --help --method'
expect 'zymbledat check -' '--help'
expect 'zymbledat build --method ' 'decrementing incrementing random'
expect 'zymbledat build --method r' 'random'
expect 'zymbledat state --method=d' '--method=decrementing'
expect 'zymbledat build --entry ' ''
expect 'zymbledat build -o zy' 'zymble.dat zymbles.txt'
expect 'zymbledat build --output=so' '--output=source.txt'
expect 'zymbledat build --fit so' 'source.txt'
expect 'zymbledat list zymble' 'zymble.dat zymbles.txt'
expect 'zymbledat check no' 'notes.d/'
expect 'zymbledat bake ' ''
# Switches before the command: the command, its switches and its operand completed past them.
expect 'zymbledat --fit ' 'build check list state'
expect 'zymbledat --fit b' 'build'
expect 'zymbledat --' '--entry --fit --help --method --output --version'
expect 'zymbledat --method r' 'random'
expect 'zymbledat -o zy' 'zymble.dat zymbles.txt'
expect 'zymbledat --fit build so' 'source.txt'
expect 'zymbledat -o x.dat build --' '--entry --fit --help --method --output'
expect 'zymbledat --entry 3 --method=random st' 'state'
expect 'zymbledat --entry 3 state --' '--entry --help --method'
expect 'zymbledat --method random list zymble' 'zymble.dat zymbles.txt'
expect 'zymbledat --fit check -' '--help'
expect 'zymbledat --fit bake ' ''

cd /
rm -rf $work
echo "fish completion: $failures failures"
test $failures -eq 0
