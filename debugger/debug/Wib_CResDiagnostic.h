#pragma once
// The diagnostic object of one resource: reads the resource's state and
// its cycle time, and writes the cycle time and the modes, through the system variables
// ("__SYSVA_...") that every target kernel publishes. Each write or read of
// a system variable links it on a temporary variable link of its own.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class Qip_ResObjsList;
class Qip_VariablesList;

// One system variable of a diagnosis with its last value text.
class Wib_CVarSystemData {
public:
    void PutVarSystemName(const std::string& name) { m_strName = name; }
    std::string GetVarSystemName() const { return m_strName; }
    void PutVarSystemValue(const std::string& value) { m_strValue = value; }
    std::string GetVarSystemValue() const { return m_strValue; }
    void PutId(uint16_t id) { m_uId = id; }
    uint16_t GetId() const { return m_uId; }

private:
    std::string m_strName;
    std::string m_strValue;
    uint16_t m_uId = 0;
};

using Wib_CVarSystemList = std::vector<std::unique_ptr<Wib_CVarSystemData>>;

class Wib_CResDiagnostic {
public:
    Wib_CResDiagnostic(std::string conf, std::string password, std::string res, int32_t number,
                       std::string projectPath, Qip_ResObjsList* resLink);
    ~Wib_CResDiagnostic();

    // The diagnosis: the system variables are linked once on the
    // diagnostic list (a variable the target does not publish has no
    // record), their values read on every refresh, and all unlinked at the
    // end.
    void StartDiagnostic();
    void RefreshValues();
    void EndDiagnostic();
    const Wib_CVarSystemList& Records() const { return m_records; }

    // The resource's state (request 0x8019; 7 when the server refuses it).
    uint16_t ReadState(int32_t generation3);
    // The cycle time in milliseconds as text; `milliseconds` is left as it
    // is when the value cannot be read. 1 when read.
    bool GetCycleTime(std::string& milliseconds);
    // Writes "t#<text>ms" once the current value could be read: 0, the
    // write's STATUS, kNotRead, or kNotANumber for a text that is not a
    // decimal number of milliseconds (nothing is written).
    static constexpr int32_t kNotRead = 1, kNotANumber = 2;
    int32_t UpdateCycleTime(const std::string& milliseconds);

    // The mode and one cycle, written into "__SYSVA_RESMODE" and
    // "__SYSVA_CCEXEC": 0, or the failure of the link or the write.
    int32_t WriteRealTime();
    int32_t WriteCycleToCycle();
    int32_t WriteOneCycle();

    const std::string& GetResName() const { return m_strResName; }

    // The error line of the object: ":" + the text of `message` + " " + the
    // message file's text of a negative code; without the message file
    // "Can't open Qip errors file! error number: " + the code.
    std::string ErrorLine(int32_t code, uint32_t message);
    // The message file ("PyxWib.err" of the language folder). An open while
    // it is open only counts; it is closed when every open was closed. True
    // when it is open.
    bool OpenMessageFile();
    void CloseMessageFile();
    int MessageFileOpenCount() const { return m_iOpenCount; }

private:
    std::string m_strConfName;
    std::string m_strConfPassword;
    std::string m_strResName;
    std::string m_strProjectPath;
    int32_t m_lResNumber = 0;
    Qip_ResObjsList* m_pResLink = nullptr;
    std::unique_ptr<Qip_VariablesList> m_diagnosticList;
    Wib_CVarSystemList m_records;
    bool m_bDiagnosisActive = false;
    std::unique_ptr<std::ifstream> m_messageFile;
    int m_iOpenCount = 0;
};
