#pragma once
// The debugger object an editor has while it is in test mode, with the
// output that carries its error lines to the editor's output bar.
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CBuildBar;
class Ruk_CDataServer;
class Vek_CDebugOutput;
class Wib_CDebug;

class Vek_CDebuggerHolder {
public:
    Vek_CDebuggerHolder();
    ~Vek_CDebuggerHolder();
    Vek_CDebuggerHolder(const Vek_CDebuggerHolder&) = delete;
    Vek_CDebuggerHolder& operator=(const Vek_CDebuggerHolder&) = delete;

    // The object, null when there is none.
    Wib_CDebug* Get() const { return m_pDebug.get(); }
    // Makes the object when there is none, registers `owner` for its
    // messages and initialises it once the target data server serves its
    // configurations (the workbench may tell of test mode before its server
    // is up, and a server of the last session may answer before it
    // leaves), at the latest after some tens of seconds; a configuration
    // that merely was not served yet is not told as an error. In single-resource mode the object
    // keeps to `resource`. A new session begins: what the output bar says of the end of the last
    // one goes.
    void Start(Ruk_CDataServer& server, const std::string& projectPath, CBuildBar* output, int32_t realOrSimulation,
               intptr_t owner, bool singleResource, int32_t resource);
    // Where the changes of a resource's locked variables that the object
    // tells `owner` go (with the resource's number, on the link's thread);
    // taken by the next Start.
    void SetLockListHandler(std::function<void(int32_t resource)> handler) {
        m_lockListHandler = std::move(handler);
    }
    // Deletes the object once `owner` is unregistered; true when it was
    // deleted.
    bool Stop(intptr_t owner);

private:
    void InitWhenServerAnswers();
    // The data server stopped in order: while the editor still debugs (the
    // workbench tells the end of debugging after its server stopped, or a
    // server of the last session leaves as this one starts) the line waits
    // for the end of this session, else it is shown at once.
    void OnLinkEnded(const std::string& line);
    void ShowEnd(const std::string& line);

    std::unique_ptr<Vek_CDebugOutput> m_pOutput;
    std::unique_ptr<Wib_CDebug> m_pDebug;
    QTimer m_timer;
    int m_nWaits = 0;
    QPointer<CBuildBar> m_pBar;
    std::string m_strPendingEnd;
    std::function<void(int32_t)> m_lockListHandler;
};
