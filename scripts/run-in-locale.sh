#!/usr/bin/env bash
# Runs a program in a locale (LC_ALL and LANG), compiled first from the
# system's locale sources into a folder of this run's own, so that no locale
# needs to be installed on the machine. Wine takes it for the Windows locale
# (CAPTOOLS_LOCALE, read by wine-env.sh).
#   run-in-locale.sh LOCALE PROGRAM [ARGUMENTS...]     LOCALE such as es_ES.UTF-8
set -euo pipefail
locale=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! localedef -i "${locale%%.*}" -f "${locale#*.}" "$work/$locale" >"$work/localedef.log" 2>&1; then
    cat "$work/localedef.log" >&2
    echo "run-in-locale.sh: cannot compile the locale $locale (package locales)" >&2
    exit 1
fi
# The folder first, so that even this shell finds the locale it is set to.
export LOCPATH=$work
export LC_ALL=$locale LANG=$locale CAPTOOLS_LOCALE=$locale
unset LANGUAGE
"$@"
