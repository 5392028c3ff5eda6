#!/bin/bash
# Runs a test program with the files it writes limited in size, as on a nearly full disk:
# a write past the limit fails (the signal that would end the process is ignored).
trap '' XFSZ
ulimit -f 512 # KiB
export NUVARO_FILE_SIZE_LIMIT=524288
exec /usr/lib/wine/wine64 "$@"
