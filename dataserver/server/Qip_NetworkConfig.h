#pragma once
// The network configuration of a client connection and the symbol solving
// of its links: the project's "NetworkConf" module (written by the build in
// the project folder) lists, per connection, a resource number, the
// exchange-layer driver ("network") that reaches it, the address block for
// that driver, and the configuration's and the resource's names. A link
// names a configuration and a resource; the table says through which
// network and address the server connects, two default networks of
// "Qip.INI" deciding between several.
//
// Takes: the project folder a client gives, the server's mode extension;
// the driver start-up (the network table of the same module) as a function
// the server hands in. Leaves: per link, the network name and an owned copy
// of the address block.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dataserver/pipe/Qip_PipeProtocol.h"

// Results (and QIP_ERR_NO_NETWORK_CONF of the pipe protocol).
inline constexpr int32_t QIP_ERR_NOT_SOLVED = -528;
inline constexpr int32_t QIP_ERR_NETWORK_CONF_FILE = -550;

// Link kinds of the symbol solving.
enum : int32_t { QIP_LINK_CONFIGURATION = 5, QIP_LINK_RESOURCE = 6, QIP_LINK_VARIABLE = 7 };

// The resource number of a configuration manager.
inline constexpr int32_t QIP_CONFIG_MANAGER = 0xFFF;

// One entry of the connection table.
struct Qip_SConnection {
    uint16_t resourceNumber = 0;
    std::string network;
    std::vector<uint8_t> address;
    std::string configuration;
    std::string resource;
};

// The connection table of a "NetworkConf" module; nullopt when the module
// is malformed (an offset, a text or a block outside it).
std::optional<std::vector<Qip_SConnection>> Qip_ReadConnectionTable(const std::vector<uint8_t>& image);

// Whether a network is one of the generation-3 drivers ("VMO3_...").
bool Qip_IsGeneration3Network(const std::string& network);

// The size that goes with a connection's address data to the exchange
// layer. A generation-3 driver reads the data as a record of its own
// layout when the size is not 0 and as a text of fields when it is: an
// address that is such a text ("IP:host:port", "RS:...", "WM:...") goes
// with 0. Other drivers get the data's size.
uint32_t Qip_ConnectDataSize(const std::string& network, const std::vector<uint8_t>& data);

// The address data handed to the exchange layer with that size: the data's
// bytes, or one zero byte for an address of none.
void* Qip_ConnectData(std::vector<uint8_t>& data);

class NetworkConfig {
public:
    // The driver start-up run when a project's file is loaded: (project
    // path, the module's bytes) -> 0 or an error.
    using DriverStartup = std::function<int32_t(const std::string&, const std::vector<uint8_t>&)>;

    // Reads the default networks ("NETWORK" "Default1" and "Default2" of the
    // server's ini file, "ETCP" and "VMORSI" when missing), upper case.
    void NetworkConfigInit(const std::string& iniPath);
    // Loads "<path>\NetworkConf<extension>" (".xcc" when only that exists
    // for ".xtc") and starts the drivers. 0, QIP_ERR_NETWORK_CONF_FILE, -1
    // (unreadable or malformed) or the start-up's result.
    int32_t NetworkConfigLoad(const std::string& projectPath, const std::string& modeExtension,
                              const DriverStartup& startup);
    void NetworkConfigFree();

    // Solves a link of `kind` to configuration `configuration`: the resource
    // text (a number for a resource link, the resource name for a variable
    // link; replaced by the chosen entry's name for a resource link), the
    // network, the address block and the resource number. In simulation mode
    // a generation-3 link goes through the simulator's window mailboxes.
    // 0, QIP_ERR_NO_NETWORK_CONF or QIP_ERR_NOT_SOLVED.
    int32_t LocalizeResource(const std::string& configuration, std::string& resourceText, std::string& network,
                             std::vector<uint8_t>& address, int32_t& resourceNumber, int32_t kind,
                             const std::string& g3ResourceName, bool g3, bool simulation);

    const std::string& DefaultNetwork1() const { return m_default1; }
    const std::string& DefaultNetwork2() const { return m_default2; }
    int32_t m_lLastError = 0;

private:
    static void Say(int32_t type, const std::string& text);
    static void Say(int32_t type, const char* text);  // a fixed line: no text made for it

    std::optional<std::string> m_projectPath;
    std::optional<std::vector<Qip_SConnection>> m_table;  // the loaded file's
    bool m_unreadable = false;  // the last load found a file it could not read
    std::string m_default1 = "ETCP", m_default2 = "VMORSI";
};
