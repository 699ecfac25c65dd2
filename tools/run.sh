#!/usr/bin/env bash
# Sets up the machine, builds the release tree and starts vexa_sql; arguments go to the program, for
# example: tools/run.sh --demo, or tools/run.sh --replay tests/data/scenarios/batch_basic.json
#
# Without an Oracle client library (see VEXA_ORACLE_CLIENT in the README) a logon could only fail, so the
# program starts on the bundled demo instance instead, unless the arguments already choose --demo or
# --replay.
#
# VEXA_RUN_PREBUILT=DIR starts the programs of DIR as they are, without setting up or building (the tests
# of this script use it).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ -n "${VEXA_RUN_PREBUILT:-}" ]; then
    bin=$VEXA_RUN_PREBUILT
else
    "$root/tools/setup.sh"
    "$root/tools/build.sh" release
    bin=$root/build/src/app
fi

chosen=no
for arg in "$@"; do
    case "$arg" in
        --) break ;;
        --demo | --replay | --replay=*) chosen=yes ;;
    esac
done

if [ "$chosen" = no ] && ! "$bin/vexa_sql_batch" --find-client >/dev/null 2>&1; then
    echo "run: no Oracle client library found, so vexa_sql starts on the demo instance;" \
        "set VEXA_ORACLE_CLIENT to the folder of an Oracle Instant Client (12.1 or later) to reach a database"
    set -- --demo "$@"
fi

echo "run: $bin/vexa_sql $*"
exec "$bin/vexa_sql" "$@"
