#pragma once
// What the crash test's child reports while it works.
#include <windows.h>

#define WHOLE_RECORDS 2000

struct CrashShared {
    volatile LONG started;   // the child is at work
    volatile LONG inFlight;  // round being written
    volatile LONG committed; // last round whose unmount returned success
};
