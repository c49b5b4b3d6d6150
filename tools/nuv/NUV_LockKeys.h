#pragma once
// The state of the keyboard's lock keys, which the status bar shows.

enum : unsigned {
    NUV_LOCK_CAPS = 1,
    NUV_LOCK_NUM = 2,
    NUV_LOCK_SCROLL = 4,
};

// The lock keys that are on (NUV_LOCK_* bits).
using NUV_LockKeySource = unsigned (*)();
// The process's source; null gives back the built-in one, which asks the X
// server's keyboard extension on an X display and answers 0 elsewhere.
void NUV_SetLockKeySource(NUV_LockKeySource source);
unsigned NUV_LockKeys();
