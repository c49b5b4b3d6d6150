#pragma once
// The TCP/IP endpoint the simulator target serves besides the local queues:
// the address of a configuration's TCP/IP network ("ETCP" driver) when it
// names this computer, so that the communication server reaches the
// simulator where the built connection table sends it.
#include <optional>
#include <string>

class Zam_CConfiguration;
class Zam_CProject;

// "address:port" of a parameter value that names an IPv4 address of this
// computer (loopback, "localhost" or one of its interfaces) and a port from
// 1 to 65535; nullopt for any other text.
std::optional<std::string> Zam_LocalTcpEndpoint(const std::string& value);

// The first local endpoint among the parameter values of the TCP/IP
// networks the project's configurations are connected to (the network's
// values, then the connection's), with the configuration connected there;
// nullopt when none names this computer.
struct Zam_SSimulatorTcp {
    std::string endpoint;
    Zam_CConfiguration* configuration = nullptr;
};
std::optional<Zam_SSimulatorTcp> Zam_SimulatorTcp(Zam_CProject& project);

// The password of the simulator that listens at `endpoint`: `configured`
// (the configuration's, its first 8 characters, as the data server sends
// it) or, when that is empty, one drawn at random for this run. It is
// written to the endpoint's file in the user's runtime folder (mode 0600),
// where the simulator is told to read it and the data server finds it; the
// password itself never goes on a command line or into a trace. The file,
// or nullopt with `error` when it cannot be written.
std::optional<std::string> Zam_HandOverSimulatorPassword(const std::string& endpoint, const std::string& configured,
                                                         std::string* error);
