#pragma once
// The records of the debugger object: what it knows of each configuration
// and resource it linked, the resources the configuration managers list,
// the stepping information of a resource, and the download properties of a
// resource. Plus two helpers on text lists.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a Wib_CResourceFromCmg came from (its target state).
enum Wib_ETargetState : uint16_t {
    WIB_TARGET_ACTIVE = 11,  // the configuration manager's list of active resources
    WIB_TARGET_STORED = 12,  // its list of stored resources
    WIB_TARGET_UNKNOWN = 13,
};

// The stepping information of a resource (request 0x805C, in reply order).
struct Wib_STEPPING_INFO {
    static constexpr size_t kTextSize = 320;
    int32_t values[5] = {};
    char first[kTextSize] = {};
    char second[kTextSize] = {};
};

// The information of a resource (local, active or stored): its name, the
// data-base CRC, four further values (the second a date, the third a
// version) and the target's state code.
struct Wib_RES_VERSION_INFO {
    static constexpr size_t kNameSize = 256;
    char name[kNameSize] = {};
    int32_t values[6] = {};
};

// One configuration or resource known to the debugger.
class Wib_CDebugObject {
public:
    int32_t m_lNumber = 0;            // RefConfiguration, or ResourceNb
    int32_t m_lConnectionNumber = 0;  // user identifier of its configuration-manager object
    int32_t m_lLinkHandle = -1;       // -1 until linked, negative after a failed link
    std::string m_strName;            // upper case
    int m_iPasswordState = 1;
    // A failure to ask for the locked list (the dictionary's request) and to
    // read it (the editors') was told, and is not again until the next
    // request that goes through.
    bool m_bLockListFailureTold = false;
    bool m_bIoLockListFailureTold = false;
    // The configuration refused its last link: why was told then, and what
    // cannot be asked of it since adds nothing.
    bool m_bLinkRefused = false;

    bool IsLinked() const { return m_lLinkHandle >= 0; }
};

// A resource as the configuration managers list it.
class Wib_CResourceFromCmg {
public:
    void PutPrjName(const std::string& name) { m_strPrjName = name; }
    std::string GetPrjName() const { return m_strPrjName; }
    void PutConfName(const std::string& name) { m_strConfName = name; }
    std::string GetConfName() const { return m_strConfName; }
    void PutResName(const std::string& name) { m_strResName = name; }
    std::string GetResName() const { return m_strResName; }
    void PutResNum(int32_t number) { m_lResNum = number; }
    int32_t GetResNum() const { return m_lResNum; }
    void PutConfNum(int32_t number) { m_lConfNum = number; }
    int32_t GetConfNum() const { return m_lConfNum; }
    void PutStateTarget(uint16_t state) { m_uStateTarget = state; }
    uint16_t GetStateTarget() const { return m_uStateTarget; }
    void PutStateRes(uint16_t state) { m_uStateRes = state; }
    uint16_t GetStateRes() const { return m_uStateRes; }
    void PutSteppingInfo(const Wib_STEPPING_INFO& info) { m_stepping = info; }
    void GetSteppingInfo(Wib_STEPPING_INFO& info) const { info = m_stepping; }

private:
    int32_t m_lConfNum = 0;
    std::string m_strPrjName, m_strConfName, m_strResName;
    int32_t m_lResNum = 0;
    uint16_t m_uStateTarget = WIB_TARGET_UNKNOWN;
    uint16_t m_uStateRes = 7;  // no code
    Wib_STEPPING_INFO m_stepping;
};

using Wib_CResourceList = std::vector<std::unique_ptr<Wib_CResourceFromCmg>>;

// What the download dialogs need of a resource.
class Wib_CResDownloadProps {
public:
    std::string m_strResKey;  // configuration ":" resource, upper case
    int32_t m_lRefConfiguration = 0;
    int32_t m_lRefResource = 0;
    bool m_bGenerateDebugInfo = false;
    uint16_t m_uSymbolTableOption = 0;
    bool m_bEmbedSource = false;
    int32_t m_lTypeEmbedSource = 0;
};

// 0 when both lists hold the same texts in the same order, else 1.
int CompareStringLists(const std::vector<std::string>* first,
                       const std::vector<std::string>* second);
// Empties `to` and appends a copy of every text of `from`.
void DuplicateStringList(std::vector<std::string>* to, const std::vector<std::string>* from);
