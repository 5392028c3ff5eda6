#!/bin/bash
# A volume mounted by a process of another Wine server, in another prefix, cannot be mounted
# here; once that process is killed it can.
#   two_servers_test.sh WINE CRASH_CHILD
set -u
WINE=$1
CHILD=$2
other=$WINEPREFIX.other-$$
store=$(mktemp -d)
holder=""
cleanup() {
    [ -n "$holder" ] && kill -9 "$holder" 2>/dev/null
    WINEPREFIX=$other "$(dirname "$WINE")/wineserver" -k 2>/dev/null
    rm -rf "$other" "$store"
}
trap cleanup EXIT

# The other prefix: hard links to this one's files, its own registry and no record of this
# one's server.
mkdir "$other"
cp -al "$WINEPREFIX/drive_c" "$WINEPREFIX/dosdevices" "$other/"
cp "$WINEPREFIX"/*.reg "$WINEPREFIX/.update-timestamp" "$other/"

export NUVARO_OBJECT_STORE=$store
WINEPREFIX=$other NUVARO_CEDB_CHILD=hold "$WINE" "$CHILD" >"$store/held" 2>/dev/null &
holder=$!
for _ in $(seq 300); do
    grep -q held "$store/held" 2>/dev/null && break
    sleep 0.1
done
grep -q held "$store/held" || { echo "the other server's process did not mount"; exit 1; }

NUVARO_CEDB_CHILD=probe "$WINE" "$CHILD"
held=$?
kill -9 "$holder"
wait "$holder" 2>/dev/null
holder=""
NUVARO_CEDB_CHILD=probe "$WINE" "$CHILD"
freed=$?
echo "mount while held by the other server: exit $held (5: refused); after its holder was killed: exit $freed (0: mounted)"
[ "$held" = 5 ] && [ "$freed" = 0 ]
