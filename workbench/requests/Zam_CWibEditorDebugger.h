#pragma once
// The editor requests' debugger over the debugger client's object. The
// resource commands and the stepping mark belong to the debug mode, which
// derives from this class.
#include "workbench/requests/Zam_EditorRequests.h"

class Wib_CDebug;

class Zam_CWibEditorDebugger : public Zam_IEditorDebugger {
public:
    explicit Zam_CWibEditorDebugger(Wib_CDebug& debug) : m_debug(debug) {}

    uint16_t GetCallStack(const std::string& conf, const std::string& res, uint16_t start,
                          uint16_t max, Zam_SStackInfoExt* entries, int32_t* count, int32_t* total,
                          int32_t* flag) override;
    uint16_t GetState(const std::string& conf, const std::string& res) override;
    void StopAll() override;
    void StopResource(const std::string& conf, const std::string& res) override;
    void StartResource(const std::string& conf, const std::string& res) override;
    void UpdateCycleTime(const char* cycleTime, const std::string& conf,
                         const std::string& res) override;
    void GetCycleTime(const std::string& conf, const std::string& res,
                      std::string& cycleTime) override;

private:
    Wib_CDebug& m_debug;
};
