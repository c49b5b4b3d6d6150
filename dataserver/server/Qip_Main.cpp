// The target data server program.
#include "dataserver/server/Qip_Server.h"

int main(int argc, char** argv) { return Qip_ServerMain(argc, argv); }
