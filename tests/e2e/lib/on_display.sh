#!/bin/bash
# on_display.sh COMMAND [ARGS...]: COMMAND under an Xvfb of its own, made by
# journey_display (in place of xvfb-run, which counts only lock files and so
# may pick a number a server without one holds); the server ends with it.
set -euo pipefail
source "$(dirname "$0")/journey.sh"
journey_display
status=0
"$@" || status=$?
exit "$status"
