#!/usr/bin/env bash
# Lists the pointer members (controls, timers, menus) declared in a public
# section of a class in the headers under src/, one "file: declaration" a
# line; none is the goal for window classes, whose tests find controls by
# their object names. Run from the checkout's top folder.
set -euo pipefail
git ls-files 'src/*.h' | while IFS= read -r header; do
    awk -v file="$header" '
        /^(public|public slots):/ { open = 1 }
        /^(private|protected)( slots)?:/ { open = 0 }
        /^};/ { open = 0 }
        open && /^[ \t]+[A-Za-z_:]+[ \t]*\*[ \t]*[A-Za-z_0-9]+ = nullptr;/ { print file ": " $0 }
    ' "$header"
done
