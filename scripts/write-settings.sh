#!/usr/bin/env bash
# Writes what the suite needs to run from BIN_DIR on this machine, leaving
# alone whatever an engineer wrote:
# - LIST_DIR/borage.ini (LIST_DIR is BIN_DIR unless given), the launcher's
#   list of every program built in BIN_DIR with a title that says its task
#   (a list that an engineer wrote is left alone; one that this script wrote
#   is brought up to date);
# - in the Windows directory ($HALVORN_WINDIR, else ~/.config/halvorn), each
#   when it has none: colctl.ini, whose [System] Path names BIN_DIR, where
#   sedge starts the manager from, and colmgr.ini and adjust.ini, the
#   stand-in's installation, without which the setup programs say "System is
#   not installed.".
# usage: write-settings.sh BIN_DIR [LIST_DIR]
set -euo pipefail
# Absolute: the paths are read from other folders.
bin=$(cd "$1" && pwd)
list="${2:-$bin}/borage.ini"

# The launcher's list, in the order of the suite: program and button title.
programs=(
    "larkspur:Scan magnification"
    "bracken32:Service menu"
    "wrenfold1:Column workbench"
    "yarrow32:Gun bias"
    "nettle32:Video A/D"
    "betony32:Z sensor"
    "tansy32:OL working distance"
    "hyssop:Stigmator alignment"
    "thistle32:Stigmator presets"
    "fescue32:AFC alignment presets"
    "madder32:BEIW detector"
    "teasel32:BCX adjustment"
    "vetch32:Magnification cursor"
    "burdock32:ACB correction values"
    "chicory32:Exposure marker"
    "comfrey32:Scan rotation"
    "sorrel32:Low-vacuum valves"
    "sedge:Manager and images"
    "mallow32:Fine-shift calibration"
    "sainfoin32:RS-485 command"
    "larkspur4_32:Scan magnification steps"
    "harrow:Serial ports"
    "option:Hardware options"
    "linden:Mains frequency"
)
marker="; written by run.sh"
if [ ! -e "$list" ] || head -n 1 "$list" | grep -qxF "$marker"; then
    built=()
    for entry in "${programs[@]}"; do
        [ -x "$bin/${entry%%:*}" ] && built+=("$entry")
    done
    {
        echo "$marker"
        echo "[System]"
        echo "Count=${#built[@]}"
        echo "[List]"
        i=1
        for entry in "${built[@]}"; do
            # Doubled quotes: one pair is taken off the whole value when it is read.
            echo "Name$i=\"\"$bin/${entry%%:*}\"\""
            echo "Title$i=${entry#*:}"
            i=$((i + 1))
        done
    } > "$list"
fi

windir="${HALVORN_WINDIR:-$HOME/.config/halvorn}"
# The default folder is one engineer's: made private, as the programs make it.
if [ -z "${HALVORN_WINDIR:-}" ] && [ ! -e "$windir" ]; then
    mkdir -p "$(dirname "$windir")"
    mkdir -m 700 "$windir"
fi
mkdir -p "$windir"
# Whether the Windows directory holds the file, its name in any case.
has() {
    [ -n "$(find "$windir" -maxdepth 1 -iname "$1" -print -quit)" ]
}
# Writes the file from the lines given, each ended as Windows ends it, when
# the Windows directory holds none of that name; one that turns up meanwhile
# is not overwritten either (noclobber), and is no failure.
write_new() {
    local name=$1
    shift
    has "$name" && return 0
    (set -C && printf '%s\r\n' "$@" > "$windir/$name") 2>/dev/null || has "$name" || {
        echo "cannot write $windir/$name" >&2
        return 1
    }
}
write_new colctl.ini '[System]' "Path=$bin"
# The stand-in answers for the operation keyboard and the motor drive stage
# (at the ports harrow offers first), the backscattered electron detector and
# the scan rotation; nothing else is installed.
write_new colmgr.ini '[OKB]' 'OKB=ON' 'PORT=COM2' '[PRD]' 'PRD=OFF' '[SRT]' 'SRT=ON' \
    '[STAGE]' 'STAGE=ON' 'PORT=COM3' '[TSLD]' 'TSLD=OFF' '[HS]' 'HS=OFF' '[CRU]' 'CRU=OFF' \
    '[SHIC]' 'SHIC=OFF' '[SSU]' 'SSU=OFF' '[DETECTOR]' 'BEIW=ON' 'BEIC=OFF' 'BEIR=OFF' \
    'BEIY=OFF' 'CLD=OFF' 'CLDIR=OFF' 'EMF=OFF' 'LVSE=OFF'
# An installed instrument's adjust.ini holds the mains frequency from its
# set-up (linden's default, 50 Hz, for the stand-in); the adjusted data the
# other programs read from it (the valve table, the fine-shift widths, the
# scan magnification preset data, the video settings) come only from a run
# that stores them.
write_new adjust.ini '[POWERSYNC]' 'FEQ=50'
