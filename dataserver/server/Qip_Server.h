#pragma once
// The data server program: start-up in its fixed order, the command-pipe
// listener on the main thread, and the shutdown (a control connection's
// stop request, or SIGTERM / SIGINT).
//
// A start that fails ends the process with QIP_EXIT_FAILED (255); a stop
// ends it with 0 after the shutdown trace.
#include <cstdint>

// Runs the server; returns only when the start failed (the exit code).
int Qip_ServerMain(int argc, char** argv);
