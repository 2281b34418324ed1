#!/bin/bash
# on_display.sh COMMAND [ARGS...]: COMMAND under an Xvfb of its own, made by
# journey_display; the server ends with it. In place of xvfb-run, whose
# server resets when its last client leaves and drops a client connecting
# meanwhile.
set -euo pipefail
source "$(dirname "$0")/journey.sh"
journey_display
status=0
"$@" || status=$?
exit "$status"
