#!/usr/bin/env bash
# Fails when the translation file is not complete for the code as it is: a
# text lupdate finds that the file lacks, or an entry lrelease reports as
# unfinished.
# Usage: check-translations.sh LUPDATE LRELEASE SOURCE_DIR FILE.ts [LUPDATE OPTIONS...]
set -euo pipefail
lupdate=$1 lrelease=$2 sources=$3 ts=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/current.ts"
"$lupdate" "$@" -recursive "$sources" -ts "$work/current.ts" >"$work/lupdate.log" 2>&1
cat "$work/lupdate.log"
"$lrelease" "$work/current.ts" -qm "$work/current.qm" >"$work/lrelease.log" 2>&1
cat "$work/lrelease.log"
if ! grep -q "(0 new and" "$work/lupdate.log"; then
    echo "the code has texts the translation file lacks: run the update_translations target and translate them" >&2
    exit 1
fi
if ! grep -q " 0 unfinished)" "$work/lrelease.log"; then
    echo "the translation has unfinished entries:" >&2
    grep -B1 -A2 'type="unfinished"' "$work/current.ts" | grep "<source>" >&2 || true
    exit 1
fi
