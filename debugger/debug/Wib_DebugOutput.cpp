/*
 * Keeps the process-wide output pointer in an atomic, readable from any thread, with a do-nothing
 * object standing in for null.
 */
#include "debugger/debug/Wib_DebugOutput.h"

#include <atomic>

namespace {
Wib_IDebugOutput g_headless;
std::atomic<Wib_IDebugOutput*> g_output{nullptr};
}  // namespace

void Wib_SetDebugOutput(Wib_IDebugOutput* output) { g_output.store(output); }

Wib_IDebugOutput& Wib_GetDebugOutput() {
    Wib_IDebugOutput* output = g_output.load();
    return output ? *output : g_headless;
}
