#pragma once
// The network description files of a project (DNT_CNetworkFiles): "Conf.mws"
// for targets of the ".rws" code kind, "Conf.mtc" for the ".rtc" and ".rcc"
// kinds, and the file "APPLI.PPL" of every resource of a generation-3
// configuration (its communication settings).
//
// Takes: the project's rows of networks, project networks, connections,
// network and connection parameters, resources and configurations (read
// only, owned by the caller), which files are wanted and the project folder.
// Leaves: the text files (lines end with CR LF), each written whole or not
// at all; a file that cannot be written is reported with its path and the
// others are still written. Needs before: nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cls_gclb0ctx;

// The rows the files are made from.
struct DNT_CNetworkRow {
    int32_t ref = 0;
    std::string name;
    bool localNet = false;
};
struct DNT_CProjectNetworkRow {
    int32_t ref = 0;
    int32_t network = 0;
};
struct DNT_CConnectionRow {
    int32_t ref = 0;
    int32_t projectNetwork = 0;
    int32_t configuration = 0;
};
struct DNT_CNetParameterValueRow {
    int32_t projectNetwork = 0;
    int32_t definition = 0;
    std::string value;
};
struct DNT_CNetParameterDefinitionRow {
    int32_t ref = 0;
    std::string name;
    int32_t network = 0;
    int32_t format = 0;
};
struct DNT_CConnectionValueRow {
    int32_t connection = 0;
    int32_t definition = 0;
    std::string value;
};
struct DNT_CConnectionDefinitionRow {
    int32_t ref = 0;
    std::string name;
};
struct DNT_CResourceRow {
    int32_t configuration = 0;
    int32_t number = 0;
    std::string name;
};
struct DNT_CConfigurationRow {
    int32_t ref = 0;
    std::string name;
    bool generation3 = false;
};

struct DNT_CNetworkInputs {
    std::vector<DNT_CNetworkRow> networks;
    std::vector<DNT_CProjectNetworkRow> projectNetworks;
    std::vector<DNT_CConnectionRow> connections;
    std::vector<DNT_CNetParameterValueRow> networkValues;
    std::vector<DNT_CNetParameterDefinitionRow> networkDefinitions;
    std::vector<DNT_CConnectionValueRow> connectionValues;
    std::vector<DNT_CConnectionDefinitionRow> connectionDefinitions;
    std::vector<DNT_CResourceRow> resources;
    std::vector<DNT_CConfigurationRow> configurations;
};

// A network of Conf.mws or Conf.mtc.
class DNT_CTGXClientNetwork {
public:
    int32_t m_lNumber = 0;
    int32_t m_lProjectNetwork = 0;
    std::string m_strItemName;
    std::string m_strNetworkName;
    std::vector<const DNT_CNetParameterDefinitionRow*> m_definitions;
    std::vector<const DNT_CNetParameterValueRow*> m_values;

    // The value texts of the parameters in the order of the definitions: a
    // boolean as "ON" or "OFF", a character upper-cased; a definition without
    // a value is traced and left out.
    std::vector<std::string> GetNetParam() const;
};

// The communication settings of a generation-3 configuration. The numbers
// are kept as entered (a baud rate of 115200 stays 115200).
class DNT_CPplParameters {
public:
    uint32_t m_ulSlave = 1;
    uint32_t m_ulTimeOut = 2;
    uint32_t m_ulRetry = 1;
    uint32_t m_ulSerialPort = 1;
    uint32_t m_ulBaudRate = 19200;
    uint32_t m_ulDataBits = 8;
    uint32_t m_ulStopBits = 1;
    uint32_t m_ulHandshake = 0;
    char m_cParity = 'N';
    std::string m_strSocket;
    uint32_t m_ulSocketPort = 1100;

    // Takes one parameter of a connection to the network named `network`.
    void Fill(const std::string& network, const std::string& name, const std::string& value);
    // The eleven lines of APPLI.PPL.
    std::string Text() const;
};

class DNT_CConfItem {
public:
    int32_t m_lNumber = 0;
    int32_t m_lConfiguration = 0;
    std::string m_strName;
    std::vector<const DNT_CTGXClientNetwork*> m_networks;
    std::vector<std::string> m_texts;
    std::unique_ptr<DNT_CPplParameters> m_pPpl;
};

class DNT_CResItem {
public:
    int32_t m_lNumber = 0;
    uint16_t m_usResource = 0;
    std::string m_strName;
    const DNT_CConfItem* m_pConf = nullptr;
};

class DNT_CNetworkFiles {
public:
    DNT_CNetworkFiles() = default;
    virtual ~DNT_CNetworkFiles() = default;
    DNT_CNetworkFiles(const DNT_CNetworkFiles&) = delete;
    DNT_CNetworkFiles& operator=(const DNT_CNetworkFiles&) = delete;

    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }
    void SetInputs(const DNT_CNetworkInputs* inputs) { m_pInputs = inputs; }
    void AskConfMws(bool on) { m_bMws = on; }
    void AskConfMtc(bool on) { m_bMtc = on; }

    // Builds the items and writes Conf.mws and Conf.mtc (when asked) into the
    // project folder, then the APPLI.PPL files. 1 when every file was
    // written, 0 when one failed (the others are still written).
    int32_t Generate(const std::string& projectFolder);

    const std::vector<std::unique_ptr<DNT_CConfItem>>& GetConfItems() const { return m_confItems; }
    const std::vector<std::unique_ptr<DNT_CResItem>>& GetResItems() const { return m_resItems; }

private:
    void BuildItems();
    void BuildNetworkItems();
    void BuildConfItems();
    void BuildResItems();
    bool WriteDescription(const std::string& path, bool mws);
    bool WritePplFiles();
    bool WriteText(const std::string& path, const std::string& text);

    cls_gclb0ctx* m_pCtx = nullptr;
    const DNT_CNetworkInputs* m_pInputs = nullptr;
    bool m_bMws = false;
    bool m_bMtc = false;
    std::string m_strProjectFolder;
    std::vector<std::unique_ptr<DNT_CTGXClientNetwork>> m_mtcNetworks;
    std::vector<std::unique_ptr<DNT_CTGXClientNetwork>> m_mwsNetworks;
    std::vector<std::unique_ptr<DNT_CConfItem>> m_confItems;
    std::vector<std::unique_ptr<DNT_CResItem>> m_resItems;
};
