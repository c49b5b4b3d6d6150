#pragma once
// The debugger client seen through the project model's port: the step
// debugger of the project reads and sets the target's breakpoints through
// it. The main frame makes one for its debugger object and gives it to the
// project while that object exists.
#include "projectmodel/Zam_IDebugClient.h"

class Wib_CDebug;

class Zam_CDebugClientAdapter : public Zam_IDebugClient {
public:
    explicit Zam_CDebugClientAdapter(Wib_CDebug& debug) : m_debug(debug) {}

    int AddBreakpoint(const std::string& configuration, const std::string& resource,
                      uint16_t pouNumber, uint32_t position) override;
    int RemoveBreakpoint(const std::string& configuration, const std::string& resource,
                         uint16_t pouNumber, uint32_t position) override;
    uint16_t GetBreakPointList(const std::string& configuration, const std::string& resource,
                               uint16_t pou, uint16_t start, uint16_t max,
                               Zam_TargetBreakpoint* list, int32_t* count, int32_t* next) override;
    int GetSimulateMode() override;

    Wib_CDebug& GetDebug() { return m_debug; }

private:
    Wib_CDebug& m_debug;
};
