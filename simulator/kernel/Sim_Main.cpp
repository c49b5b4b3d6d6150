// The simulator program, as the workbench starts it:
//   VELMORA -simul -prjpath="<project folder>" -s=<n1,n2,...>
//   VELMORA -simul -prjpath="<project folder>" -stgMode=0 -s=<n>
// optionally with -tcp=[address:]port and -passwordFile=<file>; on TCP/IP
// without a password file, a password is drawn for the run.
// Each resource of the list is loaded from the load files the workbench
// prepared in the project folder (code loaded, not started) and served on
// its server queue with the configuration manager's and the download
// daemon's (and, with -tcp, on that TCP port for the TCP/IP driver), until
// SIGTERM (or SIGINT) ends the program.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "simulator/kernel/Sim_ImageCode.h"
#include "simulator/kernel/Sim_Target.h"
#include "simulator/server/Sim_Arguments.h"
#include "simulator/server/Sim_QueueServer.h"
#include "simulator/server/Sim_TcpServer.h"
#include "platform/VmoSys/VmoSys.h"
#include "platform/VmoSys/VmoSysSecrets.h"

int main(int argc, char** argv) {
    const Sim_Arguments arguments = Sim_ParseArguments(argc, argv);
    if (!arguments.Ok()) {
        std::fprintf(stderr, "VELMORA: %s\n", arguments.error.c_str());
        std::fprintf(stderr,
                     "usage: VELMORA -simul -prjpath=\"<project folder>\" [-stgMode=0] -s=<n1,n2,...>"
                     " [-tcp=[address:]port] [-passwordFile=<file of mode 0600>]\n");
        return 2;
    }
    std::string password;
    if (!arguments.passwordFile.empty()) {
        std::string error;
        if (!Sim_ReadPasswordFile(arguments.passwordFile, &password, &error)) {
            std::fprintf(stderr, "VELMORA: %s\n", error.c_str());
            return 2;
        }
    }
    // On TCP/IP the target always has a password: without a file one is
    // drawn for the run and left, once the port is known, in the endpoint's
    // owner-only file of the runtime folder, where the data server finds it.
    const bool drawn = arguments.tcp && password.empty();
    if (drawn && (password = vmosys::RandomText(SIM_PASSWORD_MAX)).empty()) {
        std::fprintf(stderr, "VELMORA: no password can be drawn for TCP/IP\n");
        return 2;
    }
    const bool guarded = !password.empty();
    std::string drawnFile;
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
                           arguments.projectFolder + "/Simulator", password);
        // A resource stopped by a fault of its code says why on the log.
        target.SetStopLog(
            [](const std::string& line) { std::fprintf(stderr, "VELMORA: %s\n", line.c_str()); });
        for (uint16_t number : arguments.resources) {
            target.AddResource(number);
            if (const Sim_Status status = target.LoadFiles(arguments.projectFolder, number))
                std::fprintf(stderr, "VELMORA: resource %u has no code to load (%s): it waits for a download\n",
                             number, Sim_StatusText(status).c_str());
            else
                std::fprintf(stderr, "VELMORA: resource %u loaded\n", number);
        }
        // Local clients may read the variables straight from each resource's
        // data area; a resource whose area cannot be made says so on the log.
        target.ShareDataAreas();
        Sim_CQueueServer server(target);
        Sim_CTcpServer::Options tcpOptions;
        tcpOptions.address = arguments.tcpAddress;
        tcpOptions.port = arguments.tcpPort;
        tcpOptions.log = [](const std::string& line) { std::fprintf(stderr, "VELMORA: tcp: %s\n", line.c_str()); };
        Sim_CTcpServer tcp(target, tcpOptions);
        std::string error;
        bool started = server.Start(arguments.resources, &error) &&
                       (!arguments.tcp || tcp.Start(arguments.resources, &error));
        if (started && drawn) {
            const std::string endpoint = arguments.tcpAddress + ":" + std::to_string(tcp.Port());
            drawnFile = vmosys::TcpPasswordFile(endpoint).value_or("");
            started = !drawnFile.empty() && vmosys::WriteSecretFile(drawnFile, password);
            if (!started) error = "the password drawn for " + endpoint + " cannot be kept in the runtime folder";
        }
        std::fill(password.begin(), password.end(), '\0');
        if (!started) {
            std::fprintf(stderr, "VELMORA: %s\n", error.c_str());
            result = 1;
        } else {
            if (arguments.tcp)
                std::fprintf(stderr, "VELMORA: listening on %s:%u\n", arguments.tcpAddress.c_str(), tcp.Port());
            if (drawn) std::fprintf(stderr, "VELMORA: its password, drawn for this run, is in %s\n", drawnFile.c_str());
            std::fprintf(stderr, "VELMORA: serving %zu resource(s)%s\n", arguments.resources.size(),
                         guarded ? " behind the configuration password" : "");
            int signal = 0;
            sigwait(&quit, &signal);
            tcp.Stop();
        }
        server.Stop();
        target.Shutdown();
    }
    if (!drawnFile.empty()) ::unlink(drawnFile.c_str());
    dsysExit(2, static_cast<uint32_t>(::getpid()));
    return result;
}
