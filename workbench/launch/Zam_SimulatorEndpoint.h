#pragma once
// The TCP/IP endpoint the simulator target serves besides the local queues:
// the address of a configuration's TCP/IP network ("ETCP" driver) when it
// names this computer, so that the communication server reaches the
// simulator where the built connection table sends it.
#include <optional>
#include <string>

class Zam_CProject;

// "address:port" of a parameter value that names an IPv4 address of this
// computer (loopback, "localhost" or one of its interfaces) and a port from
// 1 to 65535; nullopt for any other text.
std::optional<std::string> Zam_LocalTcpEndpoint(const std::string& value);

// The first local endpoint among the parameter values of the TCP/IP
// networks the project's configurations are connected to (the network's
// values, then the connection's); nullopt when none names this computer.
std::optional<std::string> Zam_SimulatorTcpEndpoint(Zam_CProject& project);
