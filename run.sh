#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in instrument manager
# (unless one runs already) and the launcher with every built program listed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset ci >/dev/null
cmake --build --preset ci
bin="$PWD/build/ci/bin"

# The launcher's list, in the order of the suite. A list that an engineer
# wrote is left alone; one that this script wrote is brought up to date.
programs=(larkspur bracken32 wrenfold1 yarrow32 nettle32 betony32 tansy32 hyssop
          thistle32 fescue32 madder32 teasel32 vetch32 burdock32 chicory32 comfrey32
          sorrel32 sedge mallow32 sainfoin32 larkspur4_32 harrow option linden)
marker="; written by run.sh"
list="$bin/borage.ini"
if [ ! -e "$list" ] || head -n 1 "$list" | grep -qxF "$marker"; then
    built=()
    for p in "${programs[@]}"; do
        [ -x "$bin/$p" ] && built+=("$p")
    done
    {
        echo "$marker"
        echo "[System]"
        echo "Count=${#built[@]}"
        echo "[List]"
        i=1
        for p in "${built[@]}"; do
            # Doubled quotes: one pair is taken off the whole value when it is read.
            echo "Name$i=\"\"$bin/$p\"\""
            echo "Title$i=$p"
            i=$((i + 1))
        done
    } > "$list"
fi

# sedge starts the manager from the folder that colctl.ini [System] Path names:
# with no colctl.ini yet, one is written that names the stand-in's folder. An
# existing file is the engineer's and is left alone.
windir="${HALVORN_WINDIR:-$HOME/.config/halvorn}"
mkdir -p "$windir"
if [ -z "$(find "$windir" -maxdepth 1 -iname colctl.ini -print -quit)" ]; then
    printf '[System]\r\nPath=%s\r\n' "$bin" > "$windir/colctl.ini"
fi

# One manager per Windows directory: a second one says so and ends at once.
"$bin/colmgr32" 2>/dev/null &
manager=$!
sleep 0.5
if kill -0 "$manager" 2>/dev/null; then
    echo "Started the stand-in instrument manager (colmgr32, pid $manager); stop it with: kill $manager"
else
    echo "The stand-in instrument manager is already running."
fi

# The launcher reads its list from the current folder.
cd "$bin"
exec ./borage
