// The target data server program.
#include <unistd.h>

#include <cstdio>

#include "dataserver/server/Qip_Server.h"

int main(int argc, char** argv) {
    const int code = Qip_ServerMain(argc, argv);
    // A start that failed half-way leaves threads running: the process ends
    // without tearing down what they use.
    std::fflush(stdout);
    ::_exit(code);
}
