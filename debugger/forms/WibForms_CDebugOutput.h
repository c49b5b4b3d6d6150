#pragma once
// The message boxes of the debugger object: modal for the application, with
// "OK", each opening without waiting for the answer. Everything else the debugger tells the
// program's windows goes on to the output installed before (the program's output window).
#include <atomic>

#include "debugger/debug/Wib_DebugOutput.h"

class WibForms_CDebugOutput : public Wib_IDebugOutput {
public:
    // `next` receives every call but ShowMessage (not owned).
    void PutNext(Wib_IDebugOutput* next) { m_next = next; }
    Wib_IDebugOutput* GetNext() const { return m_next; }

    void OnErrorLine(intptr_t window, const std::string& line) override;
    void OnConfigurationError(intptr_t window, const std::string& configuration) override;
    void OnCommunicationBroken(intptr_t window, const std::string& line) override;
    void OnLockListChanged(intptr_t window, int32_t userId) override;
    // A box with "OK" (objectName "WibMessage"), opened on the application's
    // thread; without an application the message goes to the next output.
    void ShowMessage(intptr_t window, const std::string& text) override;

private:
    Wib_IDebugOutput& Next() {
        Wib_IDebugOutput* next = m_next.load();
        return next ? *next : m_headless;
    }
    std::atomic<Wib_IDebugOutput*> m_next{nullptr};
    Wib_IDebugOutput m_headless;
};
