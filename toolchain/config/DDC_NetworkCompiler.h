#pragma once
// The network configuration data file (DntCNetworkCompiler): the tables
// __MAIN, __CONF_INFO (the network drivers with their OEM parameters) and
// __ROUTING_TABLE (for every resource reached, the driver to use and its
// connection parameters) of a project-wide or per-configuration network
// configuration module.
//
// Takes: the target's sizes and alignments (DntCTargetParameters), the
// drivers and routes the build controller registers with their OEM
// parameters. Leaves: the tagged record file, written whole or not at all;
// equal connection parameters of two configurations, values that do not
// convert and files that cannot be written are reported and give 0. Needs
// before: the target memory model (for the alignments).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class cls_gclb0ctx;
class DDC_CDataFile;

// The sizes (S8, S16, S32, S64) and alignments (A8 ... A64) of the target,
// its alignment number, quantum (0 or less counts as 1) and strict alignment.
struct DntCTargetParameters {
    int32_t s8 = 1, s16 = 2, s32 = 4, s64 = 8;
    int32_t a8 = 1, a16 = 2, a32 = 4, a64 = 4;
    int32_t alignNumber = 4;
    int32_t quantum = 1;
    bool strictAlign = false;
};

class DntCOemParameter {
public:
    std::string m_strName;
    std::string m_strValue;
    int32_t m_lFormat = 0;
    int32_t m_lNumber = 0;
    uint8_t m_ucStorageClass = 0;
    int32_t m_lSize = 0;
    int32_t m_lAlignment = 0;
    int32_t m_lPadCount = 0;
};

class DntCOemBlock {
public:
    bool IsEmpty() const { return m_byNumber.empty(); }
    // The parameters in number order (a later one of the same number
    // replaces the earlier).
    std::vector<DntCOemParameter*> Parameters() const;
    void Add(std::unique_ptr<DntCOemParameter> parameter);
    void ComputeLayout(const DntCTargetParameters& t);

    std::vector<std::unique_ptr<DntCOemParameter>> m_list;
    std::map<int32_t, DntCOemParameter*> m_byNumber;
    int32_t m_lAlignment = 0;
    int32_t m_lSize = 0;
    int32_t m_lFinalGap = 0;
    int32_t m_lGapAfter = 0;
};

class DntCDriverEntry {
public:
    std::string m_strName;
    DntCOemBlock m_network;
    DntCOemBlock m_hardware;
    int32_t m_lNameOffset = 0;
    int32_t m_lNetworkOffset = 0;
    int32_t m_lHardwareOffset = 0;
    int32_t m_lNetworkSize = 0;
    int32_t m_lHardwareSize = 0;
};

class DntCRoutingEntry {
public:
    uint16_t m_usResource = 0;
    int32_t m_lLocalization = 0;  // 1 reached over a network of its configuration, 0 through its target
    std::string m_strDriver;
    std::string m_strConfiguration;
    std::string m_strResource;  // upper case
    std::string m_strProject;   // another project's path, empty within the project
    DntCRoutingEntry* m_pGroupFirst = nullptr;
    DntCOemBlock m_block;
    int32_t m_lDriverOffset = 0;
    int32_t m_lOemOffset = 0;
    int32_t m_lConfigurationOffset = 0;
    int32_t m_lResourceOffset = 0;
    DntCRoutingEntry* m_pDriverTwin = nullptr;
    DntCRoutingEntry* m_pConfigurationTwin = nullptr;

    // The OEM parameters the route uses: its group's when it has one.
    const DntCRoutingEntry& OemOwner() const { return m_pGroupFirst ? *m_pGroupFirst : *this; }
};

class DntCNetworkCompiler {
public:
    DntCNetworkCompiler() = default;
    virtual ~DntCNetworkCompiler() = default;
    DntCNetworkCompiler(const DntCNetworkCompiler&) = delete;
    DntCNetworkCompiler& operator=(const DntCNetworkCompiler&) = delete;

    void SetTargetParameters(const DntCTargetParameters& target);
    // The build's messages (error reporter and output sink).
    void SetContext(cls_gclb0ctx* ctx) { m_pCtx = ctx; }

    DntCDriverEntry* AddDriver(const std::string& name);
    bool HasDriver(const std::string& name) const;
    DntCRoutingEntry* AddNetworkItem(uint16_t resource, int32_t localization, const std::string& driver,
                                     DntCRoutingEntry* groupFirst, const std::string& configuration,
                                     const std::string& resourceName, const std::string& project);
    bool HasNetworkItem(uint16_t resource, const std::string& configuration, const std::string& driver) const;
    void AddNetworkOemParameter(DntCDriverEntry* entry, const std::string& name, const std::string& value,
                                int32_t format, int32_t number);
    void AddNetworkOemParameter(DntCRoutingEntry* item, const std::string& name, const std::string& value,
                                int32_t format, int32_t number);
    void AddHardwareOemParameter(DntCDriverEntry* entry, const std::string& name, const std::string& value,
                                 int32_t format, int32_t number);

    // `configuration` true for a configuration's file, false for the
    // project-wide one; `final` the configuration's flag. 1 written, 0 not.
    int32_t Generate(const std::string& path, bool configuration, bool final);

    int32_t GetConfInfoAddress() const { return m_lConfInfoAddress; }
    int32_t GetRoutingTableAddress() const { return m_lRoutingAddress; }
    const std::vector<std::unique_ptr<DntCDriverEntry>>& GetDrivers() const { return m_drivers; }
    const std::vector<std::unique_ptr<DntCRoutingEntry>>& GetItems() const { return m_items; }

private:
    std::unique_ptr<DntCOemParameter> MakeParameter(const std::string& name, const std::string& value,
                                                    int32_t format, int32_t number);
    bool CheckValues();
    bool CheckRoutes();
    void LayoutDrivers();
    void LayoutRoutes(bool configuration);
    void LayoutMain();
    bool _GenerateFile(const std::string& path, bool configuration, bool final);
    void WriteBlock(DDC_CDataFile& file, const DntCOemBlock& block) const;
    void WritePadRun(DDC_CDataFile& file, int32_t gap) const;

    cls_gclb0ctx* m_pCtx = nullptr;
    DntCTargetParameters m_target;
    std::vector<std::unique_ptr<DntCDriverEntry>> m_drivers;
    std::vector<std::unique_ptr<DntCRoutingEntry>> m_items;
    // The driver names and the items' (resource, configuration, driver)
    // keys added, for the look-ups the fillers make before each addition.
    std::unordered_set<std::string> m_driverNames, m_itemKeys;
    // Driver table layout.
    int32_t m_lDriverEntryGap = 0;
    int32_t m_lDriverEntrySize = 0;
    int32_t m_lDriverNamesGap = 0;
    int32_t m_lDriverTableSize = 0;
    // Routing table layout.
    int32_t m_lRouteEntryGap = 0;
    int32_t m_lRouteEntrySize = 0;
    int32_t m_lRouteNamesGap = 0;
    // __MAIN.
    int32_t m_lMainGap = 0;
    int32_t m_lConfInfoAddress = 0;
    int32_t m_lRoutingAddress = 0;
};
