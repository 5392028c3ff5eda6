# Shared set-up of the build and of the emulated device; sourced by the scripts in tools/
# Everything here is idempotent: a second call finds the packages, the locales, the Wine
# prefix and the build folder in place and only rebuilds what changed.

# The whole run goes without address randomisation, which every Wine process inherits: this
# Wine has no preloader to keep 0x7ffe0000 free for the shared user data, and about one
# process in two thousand had its heap placed there and ended at once, with exit code 1 and
# no output (its error is hidden by WINEDEBUG=-all).
# Where the system refuses that (some containers), the run goes on with it.
if [ -z "${NUVARO_NO_ASLR:-}" ]; then
    export NUVARO_NO_ASLR=1
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        exec setarch "$(uname -m)" -R "$0" "$@"
    fi
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${NUVARO_CACHE:-$HOME/.cache/nuvaromemowm}
BUILD_DIR=${NUVARO_BUILD_DIR:-$ROOT/build}
# The prefix made once; each run works in a private copy of it (use_private_prefix).
TEMPLATE_PREFIX=${WINEPREFIX:-$CACHE/wine-prefix}
export WINEPREFIX=$TEMPLATE_PREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}
export WINEARCH=win64
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

PACKAGES="cmake make g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xserver-xephyr
fonts-ipafont-gothic fonts-wine imagemagick xdotool locales googletest"

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "installing:$missing"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

ensure_locales() {
    local want="ja_JP.UTF-8 en_US.UTF-8" need=0
    for l in $want; do
        locale -a 2>/dev/null | grep -qix "$(echo "$l" | sed 's/UTF-8/utf8/')" || need=1
    done
    [ $need = 0 ] && return 0
    for l in $want; do
        grep -q "^$l UTF-8" /etc/locale.gen 2>/dev/null || echo "$l UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen >/dev/null
}

# Xvfb or Xephyr started with -displayfd prints the display number it took.
start_x_server() { # server args... ; sets X_PID and X_DISPLAY
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    "$@" -displayfd 3 3>"$fifo" >/dev/null 2>&1 &
    X_PID=$!
    read -r X_DISPLAY <"$fifo"
    rm -f "$fifo"
    X_DISPLAY=":$X_DISPLAY"
}

STARTED_PIDS=""
stop_started() {
    if [ -n "${WINESERVER_STARTED:-}" ]; then
        "$WINESERVER" -k 2>/dev/null || true
        WINESERVER_STARTED=""
    fi
    if [ -n "${RUN_PREFIX:-}" ]; then
        remove_run_prefix "$RUN_PREFIX"
        RUN_PREFIX=""
    fi
    for pid in $STARTED_PIDS; do kill "$pid" 2>/dev/null || true; done
    for pid in $STARTED_PIDS; do wait "$pid" 2>/dev/null || true; done
    STARTED_PIDS=""
}

# The emulated handheld: a nested X server of the device's size on the user's display,
# or on a private Xvfb when there is none. Exports DISPLAY for Wine.
DEVICE_WIDTH=240
DEVICE_HEIGHT=320
start_device_screen() { # [private]
    local host="${DISPLAY:-}"
    if [ "${1:-}" = private ] || [ -z "$host" ] || ! DISPLAY=$host xdotool getdisplaygeometry >/dev/null 2>&1; then
        start_x_server Xvfb -screen 0 1024x768x24 -nolisten tcp
        STARTED_PIDS="$STARTED_PIDS $X_PID"
        host=$X_DISPLAY
        HOST_IS_PRIVATE=1
    fi
    DISPLAY=$host start_x_server Xephyr -screen "${DEVICE_WIDTH}x${DEVICE_HEIGHT}" -nolisten tcp -ac -dpi "${DEVICE_DPI:-96}"
    STARTED_PIDS="$STARTED_PIDS $X_PID"
    export DISPLAY=$X_DISPLAY
    export NUVARO_HOST_DISPLAY=$host
}

# Japanese Windows' money settings for ja-JP where Wine's ja-JP data differ from them: a
# negative amount as -¥1 (Wine: (￥1)) and the yen sign U+00A5 (Wine: the fullwidth U+FFE5).
# Each line: the value's name, the value, and the line the prefix's user.reg holds for it.
JAPANESE_REGIONAL_SETTINGS='iNegCurr 1 "iNegCurr"="1"
sCurrency ¥ "sCurrency"="\xa5"'

# Wine keeps them as the user's settings of the Japanese user locale and rewrites them all
# from its own data when a process of another user locale starts, so they only reach Japanese
# runs. Whether the prefix holds them, read from its registry file without starting Wine:
japanese_regional_settings_set() {
    local section name value line
    section=$(sed -n '/^\[Control Panel\\\\International\]/,/^\[/p' "$WINEPREFIX/user.reg" 2>/dev/null || true)
    grep -qxF '"Locale"="00000411"' <<<"$section" || return 1
    while read -r name value line; do
        grep -qxF "$line" <<<"$section" || return 1
    done <<<"$JAPANESE_REGIONAL_SETTINGS"
}

set_japanese_regional_settings() {
    local name value line
    echo "setting the Japanese regional settings in $WINEPREFIX"
    while read -r name value line; do
        LC_ALL=ja_JP.UTF-8 "$WINE" reg add 'HKCU\Control Panel\International' /v "$name" \
            /d "$value" /f </dev/null >/dev/null 2>&1
    done <<<"$JAPANESE_REGIONAL_SETTINGS"
    "$WINESERVER" -w
}

# A prefix made before the regional settings were, or one a run in another locale rewrote,
# gets them when it lacks them.
ensure_prefix() {
    [ -f "$WINEPREFIX/.nuvaro-ready" ] && japanese_regional_settings_set && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Runs started together make or mend the prefix once.
    exec 8>"$WINEPREFIX.lock"
    flock 8
    if [ -f "$WINEPREFIX/.nuvaro-ready" ]; then
        japanese_regional_settings_set || set_japanese_regional_settings
        flock -u 8
        return 0
    fi
    echo "creating Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    "$WINESERVER" -w
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    set_japanese_regional_settings
    touch "$WINEPREFIX/.nuvaro-ready"
    flock -u 8
}

# Debian's Wine keeps the name of the server's folder under /tmp in the prefix.
remove_run_prefix() { # prefix
    local server
    server=$(cat "$1/wineserver" 2>/dev/null || true)
    case "$server" in wine-*) rm -rf "/tmp/$server" ;; esac
    rm -rf "$1"
}

# Each run works in a private copy of the prefix, with a wineserver of its own: runs at the
# same time would otherwise share one server, its processes, windows and named objects. The
# copy is hard links to the prefix's files (a few milliseconds) with the registry copied, and
# without the record of the prefix's server. Copies of runs that were killed go first.
use_private_prefix() {
    local runs="$TEMPLATE_PREFIX.runs" old
    mkdir -p "$runs"
    for old in "$runs"/*; do
        case "${old##*/}" in *[!0-9]*) continue ;; esac
        kill -0 "${old##*/}" 2>/dev/null && continue
        WINEPREFIX=$old "$WINESERVER" -k 2>/dev/null || true
        remove_run_prefix "$old"
    done
    RUN_PREFIX=$runs/$$
    mkdir "$RUN_PREFIX"
    cp -al "$TEMPLATE_PREFIX/drive_c" "$TEMPLATE_PREFIX/dosdevices" "$RUN_PREFIX/"
    cp "$TEMPLATE_PREFIX"/*.reg "$TEMPLATE_PREFIX/.update-timestamp" "$RUN_PREFIX/"
    export WINEPREFIX=$RUN_PREFIX
}

# A persistent wineserver keeps Wine's services from holding ctest's pipes per test.
start_wineserver() {
    "$WINESERVER" -p
    WINESERVER_STARTED=1
    # In the Japanese user locale, which keeps the regional settings (ensure_prefix) in place.
    LC_ALL=ja_JP.UTF-8 "$WINE" wineboot </dev/null >/dev/null 2>&1
    # Wine's font resolution, which it does not take from the X server: the device's, per run,
    # as the prefix is shared between runs of either size.
    LC_ALL=ja_JP.UTF-8 "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "${DEVICE_DPI:-96}" /f >/dev/null 2>&1
}

# The run's Wine: the prefix, made once, in a private copy with a wineserver of its own.
start_wine() {
    ensure_prefix
    use_private_prefix
    start_wineserver
}

# Closes the program started in the background as its exit command does, or ends its process
# when it has no window, and waits for it.
close_program() { # pid
    "$WINE" "$BUILD_DIR/bin/devicectl.exe" close NuvaroMemoWM 2>/dev/null || kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

build_project() {
    # Runs started together on one build folder build one after the other.
    mkdir -p "$BUILD_DIR"
    exec 9>"$BUILD_DIR/.build-lock"
    flock 9
    # Configuring again is cheap and picks up subsystem folders that are new.
    cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD_DIR" -j "$(nproc)" -- --no-print-directory
    flock -u 9
}

prepare() {
    ensure_packages
    ensure_locales
    build_project
}
