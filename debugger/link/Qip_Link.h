#pragma once
// The debugger client's connection to the target data server: a command
// pipe on which every request is written and answered, and an event pipe
// on which the server pushes the changes of the objects linked through the
// connection. A link connects on its first link request; any pipe failure
// closes the connection and marks the link broken, and the next link
// request connects again as a new client of the server.
//
// A link is used by one owner thread at a time; only its callback thread
// (see Qip_ObjsList) runs beside it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "dataserver/pipe/Qip_NamedObjects.h"
#include "dataserver/pipe/Qip_PipeProtocol.h"

// What the callback thread tells the owner of a link. `eventKind` is one of
//   QIP_EVENT_VALUE_CHANGE (0x4001): the value of the variable linked under
//       `userId` changed (read it from the shared memory);
//   QIP_EVENT_LIST_CHANGE (0x400A): the locked-variable list of the resource
//       linked under `userId` changed (GetLastList has the items);
//   QIP_EVENT_END (0x4002), `userId` 0: the event stream ended without the
//       owner asking for it (the data server went away, or a pipe broke).
//       The link is then broken (ConnectionState() == QIP_LINK_BROKEN) and
//       its requests answer QIP_ERR_PIPE_BROKEN until the next link request
//       connects again. The callback thread ends after this call.
// The calls come on the callback thread; a call must not wait for the
// owner's thread while that thread deactivates the callback.
class Qip_Callback {
public:
    virtual ~Qip_Callback() = default;
    virtual void QipCallback(int32_t userId, int32_t eventKind) {}
};

// The states of a link's connection.
enum : int32_t {
    QIP_LINK_NEVER_CONNECTED = 0,
    QIP_LINK_CONNECTED = 1,
    QIP_LINK_BROKEN = 2,
};

// A block of bytes sent as B (length, then the bytes).
struct Qip_SBlock {
    std::string_view bytes;
};

class Qip_Link {
public:
    Qip_Link();
    virtual ~Qip_Link();
    Qip_Link(const Qip_Link&) = delete;
    Qip_Link& operator=(const Qip_Link&) = delete;

    // The project folder sent to the server (request 0x8016) before the
    // next link request; 0.
    int32_t SetProject(std::string_view folder);

    // Whether the last event stream ended because the data server stopped
    // in order (as when the workbench ends a simulation), rather than because
    // it died or the pipe broke.
    bool EndedByServer() const { return m_bEndedByServer.load(); }

    // Attaches to the command pipe and greets the server; the server's
    // answer is the client number. -518 when no server runs.
    int32_t LinkQipServer(int32_t greeting);
    // Attaches to the event pipe as this client; -519 when that fails.
    int32_t LinkEventServer();
    // Connects when not connected, sends the project folder when not yet
    // sent, then request `code` (0x8007) with the object's path and the
    // connection data `block`; the object's handle, or a negative status.
    // The control greeting 0x8999 only connects (no project needed) and
    // gives the server's STATUS.
    int32_t LinkQipObject(int32_t code, int32_t userId, std::string_view path,
                          std::string_view password, int32_t option, std::string_view block);
    // Request 0x8008; the handle, or -514 when the request did not reach
    // the server.
    int32_t Unlink(int32_t handle);
    // Request 0x8017; its STATUS.
    int32_t ValidateObject(int32_t handle);
    // Request 0x805B; 0, or -514.
    int32_t SetNotifyWindow(int32_t window, int32_t message);

    // Stops the data server through a control connection of a link of its
    // own; the server's final answer (0), or -518 when no server runs.
    static int32_t QipStop();
    // Whether a data server answers a control connection (which is ended
    // with a word that is not the stop word: the server goes on).
    static bool ServerAnswers();

    int32_t ConnectionState() const { return m_lQipConnected.load(); }
    int32_t ClientNumber() const { return m_lClientNumber; }
    // The system error code that followed the last STATUS of -1.
    int32_t LastSystemError() const { return m_lLastSystemError; }
    int32_t LinkedCount() const { return m_lLinkedCount; }
    // How many times the link has connected (each time as a new client).
    int32_t ConnectionCount() const { return m_lConnectionCount; }

protected:
    // The link's pipe operations: 0, or -514 after closing the connection
    // (a broken link answers -514 without touching its pipes).
    int32_t WriteLong(int32_t value);
    int32_t ReadLong(int32_t* value);
    int32_t ReadText(std::string* text);
    // STATUS: the status, or -514. A -1 keeps the system error that follows.
    int32_t ReadStatus();
    // The rest of a STATUS whose first word `first` was read as a number.
    int32_t FinishStatus(int32_t first);
    const std::string& ProjectFolder() const { return m_psPrjRootPath; }
    int32_t WriteLongReadStatus(int32_t value) {
        const int32_t written = WriteLong(value);
        return written < 0 ? written : ReadStatus();
    }
    // Writes a request: the code, then each field (int32_t as L, texts as
    // S, Qip_SBlock as B). A text too long for the pipe is refused with
    // -514 before anything is written, and the link stays usable.
    template <class... Fields>
    int32_t Send(int32_t code, const Fields&... fields) {
        QipBufferStream message;
        QipWriteLong(message, code);
        bool fits = true;
        ((fits = fits && Encode(message, fields) == 0), ...);
        if (!fits) return QIP_ERR_PIPE_BROKEN;
        return WriteMessage(message.Bytes());
    }
    // Send, then the STATUS.
    template <class... Fields>
    int32_t Ask(int32_t code, const Fields&... fields) {
        const int32_t sent = Send(code, fields...);
        return sent < 0 ? sent : ReadStatus();
    }
    // Closes what the owner's side holds of the connection and marks it
    // broken; -514.
    int32_t Broken();

    // The callback: the object called back, and what the callback thread
    // shares with the owner.
    Qip_Callback* m_pCallback = nullptr;
    std::function<void()> m_threadProc;  // the callback thread's body
    bool m_bActivateOnCnx = false;
    bool m_bCallbackActive = false;          // the owner's view: a thread was started
    std::atomic<bool> m_bActivated{false};   // cleared by the owner to end the thread
    std::atomic<bool> m_bThreadEnded{true};  // set by the thread as its last action
    std::atomic<bool> m_bEndedByServer{false};  // see EndedByServer
    std::recursive_mutex m_eventLock;        // the current event against the owner
    qip_named::NamedSync m_clientSem;        // the server waits on it between events
    PipeHandle* m_hPipeToEvtMng = nullptr;   // the callback thread's while it runs
    PipeHandle* m_hPipeToQip = nullptr;
    std::atomic<int32_t> m_lQipConnected{QIP_LINK_NEVER_CONNECTED};

    // Request 0x800B, then the callback thread on the event pipe.
    int32_t Activate();
    // Waits for the callback thread's end, calling `whileWaiting` every
    // 100 ms, and forgets it.
    void JoinCallbackThread(const std::function<void()>& whileWaiting);
    // The callback thread's end of the stream: the link is broken when the
    // owner did not ask for it. `endMarkRead` when the stream ended with the
    // server's end mark (a stop in order) rather than broke.
    void CallbackStreamEnded(bool endMarkRead);

private:
    static int32_t Encode(QipSink& sink, int32_t value) { return QipWriteLong(sink, value); }
    static int32_t Encode(QipSink& sink, std::string_view text) { return QipWriteText(sink, text); }
    static int32_t Encode(QipSink& sink, const std::string& text) {
        return QipWriteText(sink, text);
    }
    static int32_t Encode(QipSink& sink, const char* text) {
        return QipWriteText(sink, text ? text : "");
    }
    static int32_t Encode(QipSink& sink, const Qip_SBlock& block) {
        return QipWriteBlock(sink, block.bytes);
    }
    int32_t WriteMessage(const std::string& bytes);
    bool Usable() const { return m_hPipeToQip && m_lQipConnected.load() == QIP_LINK_CONNECTED; }
    // Before a new connection: what is left of the old one.
    void ForgetConnection();

    std::thread m_hEventTh;
    int32_t m_lLastSystemError = 0;
    int32_t m_lLinkedCount = 0;
    int32_t m_lClientNumber = 0;
    int32_t m_lConnectionCount = 0;
    bool m_bProjectSent = false;
    std::string m_psPrjRootPath;
};
