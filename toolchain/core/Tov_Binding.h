#pragma once
// The binding of a state that one build or one compile owns to the thread
// that runs it (Tov_CBinding).
//
// Takes: a state object of its owner (the compile, the image generation,
// the build), bound while the binding lives. Leaves: the stage's functions
// reading and changing that object (Current) instead of one shared by the
// process, so two builds or compiles on two threads never share it.
// Bindings nest: the previous one is back when a binding ends. Outside any
// binding each thread has a state of its own.
#include "toolchain/core/Tov_ThreadLocal.h"

template <class T>
class Tov_CBinding {
public:
    explicit Tov_CBinding(T& state) : m_pPrevious(Slot()) { Slot() = &state; }
    ~Tov_CBinding() { Slot() = m_pPrevious; }
    Tov_CBinding(const Tov_CBinding&) = delete;
    Tov_CBinding& operator=(const Tov_CBinding&) = delete;

    // The state bound on the calling thread, else the thread's own.
    static T& Current() {
        if (T* bound = Slot()) return *bound;
        TOV_INITIAL_EXEC thread_local T own;
        return own;
    }

private:
    static T*& Slot() {
        TOV_INITIAL_EXEC thread_local T* bound = nullptr;
        return bound;
    }

    T* m_pPrevious;
};
