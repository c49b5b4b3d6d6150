// The simulator program, as the workbench starts it:
//   VELMORA -simul -prjpath="<project folder>" -s=<n1,n2,...>
//   VELMORA -simul -prjpath="<project folder>" -stgMode=0 -s=<n>
// Each resource of the list is loaded from the load files the workbench
// prepared in the project folder (code loaded, not started) and served on
// its server queue with the configuration manager's and the download
// daemon's, until SIGTERM (or SIGINT) ends the program.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/Simulator/kernel/Sim_ImageCode.h"
#include "platform/Simulator/kernel/Sim_Target.h"
#include "platform/Simulator/server/Sim_Arguments.h"
#include "platform/Simulator/server/Sim_QueueServer.h"
#include "platform/VmoSys/VmoSys.h"

int main(int argc, char** argv) {
    const Sim_Arguments arguments = Sim_ParseArguments(argc, argv);
    if (!arguments.Ok()) {
        std::fprintf(stderr, "VELMORA: %s\n", arguments.error.c_str());
        std::fprintf(stderr, "usage: VELMORA -simul -prjpath=\"<project folder>\" [-stgMode=0] -s=<n1,n2,...>\n");
        return 2;
    }
    // The quit signals are taken by this thread alone (the server's and the
    // resources' threads inherit the mask).
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGINT);
    pthread_sigmask(SIG_BLOCK, &quit, nullptr);

    dsysInit(2, static_cast<uint32_t>(::getpid()), 0, nullptr);
    int result = 0;
    {
        // Files sent to the configuration manager are kept beside the load files.
        Sim_CTarget target(Sim_MakeImageCodeBuilder(arguments.projectFolder),
                           arguments.projectFolder + "/Simulator");
        for (uint16_t number : arguments.resources) {
            target.AddResource(number);
            if (const Sim_Status status = target.LoadFiles(arguments.projectFolder, number))
                std::fprintf(stderr, "VELMORA: resource %u has no code to load (status %u): it waits for a download\n",
                             number, status);
            else
                std::fprintf(stderr, "VELMORA: resource %u loaded\n", number);
        }
        // Local clients may read the variables straight from each resource's data area.
        if (!target.ShareDataAreas())
            std::fprintf(stderr, "VELMORA: a data area could not be made: direct reads of it are not served\n");
        Sim_CQueueServer server(target);
        std::string error;
        if (!server.Start(arguments.resources, &error)) {
            std::fprintf(stderr, "VELMORA: %s\n", error.c_str());
            result = 1;
        } else {
            std::fprintf(stderr, "VELMORA: serving %zu resource(s)\n", arguments.resources.size());
            int signal = 0;
            sigwait(&quit, &signal);
            server.Stop();
        }
        target.Shutdown();
    }
    dsysExit(2, static_cast<uint32_t>(::getpid()));
    return result;
}
