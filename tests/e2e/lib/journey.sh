# Shared helpers of the journeys through the real program under Xvfb.
# Sourced by tests/e2e/*.sh and scripts/*.sh; the script sets build, the build directory.
#
# A journey waits on what the program shows or writes (a window, a line of
# the message log, a file) and never on the clock: every wait polls with a
# time limit and, when the limit passes, fails the journey naming what it
# waited for.
#
#   journey_display                  own Xvfb on a display of its own; DISPLAY set
#   journey_start HOME [ARGS...]     kestrelon --home HOME in the background
#   wait_window NAME                 a shown window whose title matches; id in journey_window
#   wait_closed ID                   that window closed
#   main_window                      the main window; id in journey_main
#   wait_message REGEX [LOG]         a line of the message log (KS_MESSAGE_LOG)
#   wait_file / wait_filled / wait_gone PATH, wait_file_in DIR REGEX
#   wait_end [STATUS]                the program's end, with STATUS (0)
#   send_keys NAME KEY...            keys to the window NAME ("main": the main window)
#   type_text NAME TEXT              text typed into it
#   answer NAME KEY...               keys to a dialog, which they close
#   exit_program                     File > Exit, then wait_end
#   fail MESSAGE                     ends the journey, showing the message log

# Seconds a single wait may take; raise it on a very slow machine.
: "${JOURNEY_WAIT:=30}"
# The program's own lifetime: a safety net far beyond any wait, so a
# journey whose keys went astray still ends.
: "${JOURNEY_LIFETIME_MS:=150000}"
JOURNEY_POLL=0.05

journey_temps=()
journey_xvfb_pid=""
journey_xvfb_err=""
ks_pid=""
journey_main=""

fail() {
    echo "FAIL: $*" >&2
    # A server gone under the program is the first thing to know.
    if [ -n "$journey_xvfb_pid" ] && ended "$journey_xvfb_pid"; then
        echo "--- Xvfb on ${DISPLAY:-} ended: $(cat "$journey_xvfb_err" 2>/dev/null)" >&2
    fi
    local log=${KS_MESSAGE_LOG:-}
    if [ -n "$log" ] && [ -s "$log" ]; then
        echo "--- message log $log:" >&2
        cat "$log" >&2
    fi
    exit 1
}

# ended PID: the process is gone or a zombie not yet waited for.
ended() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1")" = Z ]; }

# stop PID: ends a process this journey started, by force if it does not
# go within seconds; one left behind would hold the test's output open.
stop() {
    kill "$1" 2>/dev/null || return 0
    local i
    for i in $(seq 1 50); do
        ended "$1" && break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

journey_cleanup() {
    set +e # a process already gone is no failure here
    [ -n "$ks_pid" ] && stop "$ks_pid"
    [ -n "$journey_xvfb_pid" ] && stop "$journey_xvfb_pid"
    [ ${#journey_temps[@]} -gt 0 ] && rm -rf "${journey_temps[@]}"
    return 0
}
trap journey_cleanup EXIT
# A journey stopped from outside (a test timeout) still cleans up.
trap 'exit 1' INT TERM

# journey_temp VAR [mktemp options]: a temporary file or directory, removed at the end.
journey_temp() {
    local path
    path=$(mktemp "${@:2}") || fail "cannot make a temporary ${2:-file}"
    journey_temps+=("$path")
    printf -v "$1" '%s' "$path"
}

# poll WHAT SECONDS COMMAND...: runs COMMAND until it succeeds, or fails the journey.
poll() {
    local what=$1 limit=$2
    shift 2
    local deadline=$(( ${EPOCHREALTIME//[.,]/} + limit * 1000000 ))
    until "$@"; do
        if [ "${EPOCHREALTIME//[.,]/}" -gt "$deadline" ]; then
            fail "no $what within ${limit}s"
        fi
        sleep "$JOURNEY_POLL"
    done
}

# Xvfb on a display of its own. An X server resets when its last client
# leaves and drops a client that connects during the reset: the program
# started right after xdotool or after the program before it ended could
# not connect. -noreset keeps the server as it is between clients.
# The number is a random high one with no lock file and no socket, not the
# lowest free one of -displayfd: that is :0 again right after the last
# journey's server, and such a server writes no lock file, so other
# checkouts' journeys and xvfb-run do not see it. The server's own lock
# settles a race for a number; a server that finds it taken ends at once
# and another number is tried.
journey_display() {
    journey_temp journey_xvfb_err
    local n try
    for try in $(seq 1 20); do
        n=$((200 + RANDOM % 700))
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        if journey_xvfb_on "$n"; then
            export DISPLAY=":$n"
            # Under Xvfb Qt must not take the offscreen platform ctest may set.
            export QT_QPA_PLATFORM=xcb
            # Qt wants a runtime directory of its own, or it warns on every start.
            if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
                journey_temp XDG_RUNTIME_DIR -d
                chmod 700 "$XDG_RUNTIME_DIR"
                export XDG_RUNTIME_DIR
            fi
            return 0
        fi
    done
    fail "no display number for Xvfb in $try tries: $(cat "$journey_xvfb_err")"
}

# journey_xvfb_on N: Xvfb on :N, once a client's connection succeeds and the
# lock file is this server's; false when the server ended (the number was
# taken).
journey_xvfb_on() {
    Xvfb ":$1" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$journey_xvfb_err" &
    journey_xvfb_pid=$!
    local deadline=$(( ${EPOCHREALTIME//[.,]/} + JOURNEY_WAIT * 1000000 ))
    until DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1 &&
          [ "$(tr -d ' \n' 2>/dev/null < "/tmp/.X$1-lock")" = "$journey_xvfb_pid" ]; do
        if ended "$journey_xvfb_pid"; then
            wait "$journey_xvfb_pid" 2>/dev/null || true
            journey_xvfb_pid=""
            return 1
        fi
        if [ "${EPOCHREALTIME//[.,]/}" -gt "$deadline" ]; then
            fail "Xvfb on :$1 took no connection within ${JOURNEY_WAIT}s: $(cat "$journey_xvfb_err")"
        fi
        sleep "$JOURNEY_POLL"
    done
}

# steal_automatically HOME: HOME's KS.CFG (the defaults of a new home when
# it has none) with Auto-Grab Tagline on, so each message shown offers its
# tagline; a journey answers that offer to know the message is on screen.
steal_automatically() {
    local cfg=$1/KS.CFG
    if [ ! -e "$cfg" ]; then
        "$build/ks-mkpacket" --demo-settings "$1" > /dev/null
        # At startup and at exit: ask, and erase WORK, as a new home does.
        printf '\000\002' | dd of="$cfg" bs=1 seek=395 conv=notrunc status=none
    fi
    printf '\000' | dd of="$cfg" bs=1 seek=403 conv=notrunc status=none
}

# journey_start HOME [ARGS...]: the program in HOME, in the background; ks_pid is its process.
journey_start() {
    local home=$1
    shift
    journey_main=""
    "$build/kestrelon" --home "$home" --quit-after "$JOURNEY_LIFETIME_MS" "$@" &
    ks_pid=$!
}

running() { [ -n "$ks_pid" ] && kill -0 "$ks_pid" 2>/dev/null; }

# The newest shown window whose title matches NAME (a regular expression).
find_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1
}

window_shown() {
    local w
    w=$(find_window "$1")
    [ -n "$w" ] && { journey_window=$w; return 0; }
    running || fail "the program ended before a window '$1' showed"
    return 1
}

# wait_window NAME: once the window shows, its id is in journey_window.
wait_window() {
    journey_window=""
    poll "window '$1'" "$JOURNEY_WAIT" window_shown "$1"
}

window_closed() {
    ! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"
}

# wait_closed ID: the window ID is closed (or hidden). A dialog shown next
# under the same title is a new window.
wait_closed() {
    poll "closing of window $1" "$JOURNEY_WAIT" window_closed "$1"
}

# answer NAME KEY...: the keys to the dialog NAME, which they close.
answer() {
    local name=$1
    shift
    wait_window "$name"
    local w=$journey_window
    keys_to "$w" "$@"
    wait_closed "$w"
}

message_logged() {
    [ -f "$2" ] && grep -Eq -- "$1" "$2" && return 0
    running || fail "the program ended before the message /$1/"
    return 1
}

# wait_message REGEX [LOG]: a message box whose log line matches REGEX
# (the line is CAPTION|ICON|TEXT, line breaks written as \r\n).
wait_message() {
    poll "message /$1/ in ${2:-${KS_MESSAGE_LOG:-}}" "$JOURNEY_WAIT" message_logged "$1" "${2:-${KS_MESSAGE_LOG:-}}"
}

wait_file() { poll "file $1" "$JOURNEY_WAIT" test -e "$1"; }
wait_filled() { poll "contents in $1" "$JOURNEY_WAIT" test -s "$1"; }
wait_gone() { poll "removal of $1" "$JOURNEY_WAIT" test ! -e "$1"; }

# wait_file_in DIR REGEX: a file whose name matches REGEX (any case) in DIR.
file_in() { ls -A "$1" 2>/dev/null | grep -Eqi -- "$2"; }
wait_file_in() { poll "file /$2/ in $1" "$JOURNEY_WAIT" file_in "$1" "$2"; }

# wait_end [STATUS]: the program has ended, with STATUS (0 unless told).
wait_end() {
    local want=${1:-0} status=0
    poll "end of the program" "$JOURNEY_WAIT" program_ended
    wait "$ks_pid" || status=$?
    ks_pid=""
    [ "$status" -eq "$want" ] || fail "the program ended with status $status, not $want"
}

program_ended() { ended "$ks_pid"; }

# The main window, found by its first title (later ticks change the
# title); its id stays in journey_main for the rest of the run.
main_window() {
    if [ -z "$journey_main" ]; then
        wait_window "^Kestrelon 2\.10"
        journey_main=$journey_window
    fi
}

# keys_to ID KEY...: the keys (xdotool names) to the window ID.
keys_to() {
    local w=$1
    shift
    timeout "$JOURNEY_WAIT" xdotool windowfocus --sync "$w" key --delay 30 "$@" ||
        fail "keys $* did not reach window $w"
}

# send_keys NAME KEY...: the keys to the window whose title matches NAME
# ("main" is the main window).
send_keys() {
    local name=$1
    shift
    if [ "$name" = main ]; then
        main_window
        keys_to "$journey_main" "$@"
    else
        wait_window "$name"
        keys_to "$journey_window" "$@"
    fi
}

# type_text NAME TEXT: the text typed into the window NAME ("main" as above).
type_text() {
    local w
    if [ "$1" = main ]; then main_window; w=$journey_main; else wait_window "$1"; w=$journey_window; fi
    timeout "$JOURNEY_WAIT" xdotool windowfocus --sync "$w" type --delay 20 "$2" ||
        fail "text '$2' did not reach window $w"
}

# exit_program: the Exit command of the File menu; its question is answered
# from KS_ANSWERS (Yes unless told). Then the program's end.
exit_program() {
    send_keys main alt+f x
    wait_end
}
