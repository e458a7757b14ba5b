#!/usr/bin/env bash
# Runs the program under valgrind's memory checker for the end-to-end tests
# (`make valgrind`). Any error, or memory the program lost for good, is
# written to stderr, which the tests require to be empty, and turns the exit
# status into 99.
here=$(dirname "$(realpath "$0")")
exec valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --suppressions="$here/../tests/valgrind.supp" "$@"
