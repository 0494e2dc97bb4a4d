#!/usr/bin/env bash
# Runs a command on a virtual 1280x1024 screen of its own with a window
# manager, as on an engineer's desktop: Xvfb and openbox, ended afterwards.
# usage: screen_session.sh COMMAND [ARGS...]
# Exits with the command's code, or 77 (CTest: skipped) when a tool is missing.
set -u
for tool in Xvfb openbox xwininfo xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

session=$(mktemp -d)
pids=()
finish() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$session"
}
trap finish EXIT

# Polls until the command succeeds; false after the given seconds.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# Xvfb takes a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$session/display" >"$session/xvfb.log" 2>&1 &
pids+=($!)
if ! wait_for 60 grep -q '[0-9]' "$session/display"; then
    echo "Xvfb did not start:"
    cat "$session/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$session/display")"

openbox >"$session/openbox.log" 2>&1 &
pids+=($!)
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if ! wait_for 60 managed; then
    echo "openbox did not start on $DISPLAY:"
    cat "$session/openbox.log"
    exit 1
fi

# Qt keeps the file dialog's history in the user's configuration: the
# session's own folder, not the engineer's.
export XDG_CONFIG_HOME="$session/config"
QT_QPA_PLATFORM=xcb "$@"
exit $?
