#!/bin/bash
# Shows the plug-in's real message boxes under a private Xvfb display, photographs each one,
# answers it with keys as a user would, and checks what the entry point returned.
# It runs in a Wine prefix of its own: Wine picks a session's display driver when the session's
# first program starts, and the build tree's shared prefix may already be running programs
# without a display. That prefix is made on the first run and kept.
# The stand-in Restart Manager goes into the prefix's system folder, where the plug-in finds the
# real one, and the override makes Wine load it instead of its own.
# usage: message-boxes.sh WINE_RUN WINE_PREFIX BENCH_DIR OUTPUT_DIR RESTART_MANAGER_DLL
set -uo pipefail
run=$1
prefix=$2
bench=$3
out=$4
restart_manager=$5
export WINEDLLOVERRIDES="rstrtmgr=n"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log

passed=0
failed=0
check() {  # check NAME EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $1: expected [$2], got [$3]"
    fi
}

windows_path() { echo "Z:$1" | tr / '\\'; }

# A display number nobody uses, and an Xvfb that always goes away with this script.
display=97
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    "$run" --prefix "$prefix" --stop 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"

"$run" --prefix "$prefix" --init
cp "$restart_manager" "$prefix/drive_c/windows/system32/rstrtmgr.dll"
# Real, unmanaged windows that xdotool can find and photograph.
"$run" --prefix "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

# Starts the host in the background; its standard output goes to $out/NAME.out.
start_host() {  # start_host NAME ARGS...
    local name=$1
    shift
    "$run" --prefix "$prefix" "$bench/marlin-host.exe" "$@" >"$out/$name.out" 2>&1 &
    host_pid=$!
}

# Waits for the host and prints what it printed (without CR), or TIMEOUT.
host_result() {
    for _ in $(seq 300); do
        if ! kill -0 "$host_pid" 2>/dev/null; then
            wait "$host_pid"
            host_pid=
            tr -d '\r' <"$out/$1.out"
            return
        fi
        sleep 0.1
    done
    echo TIMEOUT
}

# Finds a visible window by exact title other than the one given, within 30 s.
find_box() {  # find_box TITLE [OLD_ID]
    local id
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${2:-none}" | head -1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
}

# Photographs the box, then presses a key in it.
answer_box() {  # answer_box ID PNG KEY
    sleep 1
    import -window "$1" "$2" 2>/dev/null
    # Keys go through XTEST to the focused box; events sent to a window are not trusted.
    timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key "$3"
}

# 1. Display MessageBox: text with both markup tokens and the exclamation icon; OK.
start_host display action "Display MessageBox" \
    "The installation of Example 2.0 is about to begin.<P><P>Folder:<T>C:\\Program Files\\Example" \
    exclamation
box=$(find_box Setup)
check "Setup box shown" yes "$([ -n "$box" ] && echo yes || echo no)"
[ -n "$box" ] && answer_box "$box" "$out/display-messagebox.png" Return
check "Display MessageBox returns" 1 "$(host_result display)"
check "Setup box photographed" yes "$([ -s "$out/display-messagebox.png" ] && echo yes || echo no)"

# 2. Files in Use: three applications hold files; Retry (the default button), then the one
#    that is still open makes the box come back; Cancel (Escape) gives 1.
tree="$out/tree"
mkdir -p "$tree"
: >"$tree/Example.exe"
log="$out/files-in-use.log"
rm -f "$log"
export MARLIN_TEST_RM_LOG
MARLIN_TEST_RM_LOG=$(windows_path "$log")
export MARLIN_TEST_RM_HOLDERS="Example Editor,Zulu Player,beta Tool:1,Print Spooler:3;Example Editor"
start_host files-in-use condition "Files in Use" "$(windows_path "$tree")"
first=$(find_box "Files in Use")
check "Files in Use box shown" yes "$([ -n "$first" ] && echo yes || echo no)"
[ -n "$first" ] && answer_box "$first" "$out/files-in-use.png" Return
second=$(find_box "Files in Use" "$first")
check "Files in Use box shown again after Retry" yes "$([ -n "$second" ] && echo yes || echo no)"
[ -n "$second" ] && answer_box "$second" "$out/files-in-use-again.png" Escape
check "Files in Use after Retry, Cancel" 1 "$(host_result files-in-use)"
check "sessions after Retry, Cancel" 2 "$(grep -c '^RmStartSession' "$log" 2>/dev/null)"

# 3. Files in Use: the user closes the application and presses Retry: 0, no further box.
rm -f "$log"
export MARLIN_TEST_RM_HOLDERS="Example Editor;"
start_host files-cleared condition "Files in Use" "$(windows_path "$tree")"
box=$(find_box "Files in Use")
check "Files in Use box shown before clearing" yes "$([ -n "$box" ] && echo yes || echo no)"
[ -n "$box" ] && answer_box "$box" "$out/files-cleared.png" Return
check "Files in Use after the application closed" 0 "$(host_result files-cleared)"
check "sessions after Retry" 2 "$(grep -c '^RmStartSession' "$log" 2>/dev/null)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
