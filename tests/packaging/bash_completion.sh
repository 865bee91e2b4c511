#!/bin/bash
# SPDX-License-Identifier: MIT
# The bash completion of velista-cli, sourced into this shell: commands, each command's
# options, files where a FILE goes, sheet names after the FILE of cells.
#   bash_completion.sh COMPLETION_FILE
set -euo pipefail
source "$1"
failed=0
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
touch book.xlsx notes.txt

# complete_line WORDS...: COMPREPLY for the last word, sorted, one line.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _velista_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {  # expected, then the words
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    [ "$got" = "$want" ] || { echo "FAILED: $*: got '$got', want '$want'"; failed=1; }
}

expect "load" velista-cli lo
expect "--help --version" velista-cli --
expect "cells check" velista-cli c
expect "--batch --explain --help --json --ndfl --workbook" velista-cli check 30 1 --
expect "--explain" velista-cli check 30 1 --e
expect "book.xlsx" velista-cli check --batch b
expect "book.xlsx" velista-cli check --batch = b
expect "--ndfl" velista-cli check 30 1 --n
expect "book.xlsx" velista-cli check 30 1 --workbook b
expect "book.xlsx" velista-cli check 30 1 --workbook = b
expect "book.xlsx notes.txt" velista-cli load ""
expect "--json" velista-cli load --j
expect "" velista-cli load book.xlsx ""
expect "book.xlsx" velista-cli cells bo
expect "banks" velista-cli cells book.xlsx b
expect "check" velista-cli help ch
[ "$(complete -p velista-cli)" = "complete -F _velista_cli velista-cli" ] ||
    { echo "FAILED: velista-cli has no completion"; failed=1; }
exit $failed
