#pragma once
// The output of an editor's debugger object.
#include <QMetaObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "controls/Bosk/Bosk.h"
#include "debugger/debug/Wib_DebugOutput.h"

// While the debugger object exists, its error lines reach the output bar
// (queued: they may come from a link's thread); everything else goes on to
// the output installed before. The end of the link (the data server gone)
// goes, on the bar's thread, to `linkEnded` when one is given. A change of
// a resource's locked variables told to the window `owner` goes to
// `lockListChanged` with the resource's number, on the link's thread (the
// receiver queues it).
class Vek_CDebugOutput : public Wib_IDebugOutput {
public:
    using LinkEnded = std::function<void(const std::string& line)>;
    using LockListChanged = std::function<void(int32_t resource)>;
    explicit Vek_CDebugOutput(CBuildBar* bar, LinkEnded linkEnded = {}, intptr_t owner = 0,
                              LockListChanged lockListChanged = {})
        : m_bar(bar), m_linkEnded(std::move(linkEnded)), m_owner(owner),
          m_lockListChanged(std::move(lockListChanged)), m_next(&Wib_GetDebugOutput()) {
        Wib_SetDebugOutput(this);
    }
    ~Vek_CDebugOutput() override {
        if (&Wib_GetDebugOutput() == this) Wib_SetDebugOutput(m_next);
    }
    intptr_t Window() const { return reinterpret_cast<intptr_t>(this); }
    void OnErrorLine(intptr_t window, const std::string& line) override {
        if (window != Window()) return m_next->OnErrorLine(window, line);
        QPointer<CBuildBar> bar = m_bar;
        QMetaObject::invokeMethod(
            bar.data(), [bar, line] { if (bar) bar->DisplayMessage(line); }, Qt::QueuedConnection);
    }
    void OnConfigurationError(intptr_t window, const std::string& configuration) override {
        m_next->OnConfigurationError(window, configuration);
    }
    void OnCommunicationBroken(intptr_t window, const std::string& line) override {
        if (window != Window()) return m_next->OnCommunicationBroken(window, line);
        if (!m_linkEnded) return OnErrorLine(window, line);
        QPointer<CBuildBar> bar = m_bar;
        QMetaObject::invokeMethod(
            bar.data(),
            [bar, ended = m_linkEnded, line] {
                if (bar) ended(line);
            },
            Qt::QueuedConnection);
    }
    void OnLockListChanged(intptr_t window, int32_t userId) override {
        if (window == m_owner && m_lockListChanged) return m_lockListChanged(userId);
        m_next->OnLockListChanged(window, userId);
    }
    void ShowMessage(intptr_t window, const std::string& text) override { m_next->ShowMessage(window, text); }

private:
    QPointer<CBuildBar> m_bar;
    LinkEnded m_linkEnded;
    intptr_t m_owner;
    LockListChanged m_lockListChanged;
    Wib_IDebugOutput* m_next;
};
