// The calling thread's error number.
#include "platform/VmoSys/VmoSys.h"

namespace {
thread_local uint32_t t_errno = 0;
}

extern "C" void dsysFctErrnoSet(uint32_t code) { t_errno = code; }

extern "C" uint32_t dsysFctErrnoGet(void) { return t_errno; }
