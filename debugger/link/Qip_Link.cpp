/*
 * Speaks the client side of the data server's protocol: it opens a command pipe, pairs an event
 * pipe with it by client number, then exchanges requests and statuses. LinkQipObject drives the
 * connection, running ForgetConnection, LinkQipServer and LinkEventServer in that order before it
 * writes a request. Later reads and writes check Usable first, and a pipe failure in them ends in
 * Broken, whose state makes the next LinkQipObject reconnect. The event pipe passes to the
 * callback thread in Activate and is given up in JoinCallbackThread; m_bCallbackActive tells the
 * owner which side holds it.
 */
#include "debugger/link/Qip_Link.h"

#include <chrono>

#include "debugger/link/Qip_TraceLib.h"

namespace qip_link {

// A new command-pipe client waits this long before its greeting.
constexpr auto kGreetingDelay = std::chrono::milliseconds(200);
constexpr auto kThreadPoll = std::chrono::milliseconds(100);
constexpr int32_t kOptionMask = 0xFF;
constexpr const char* kClientSemStem = "Qip_EVT_SYNC_NAME";

std::string ClientSemName(int32_t client) {
    return qip_named::PipeObjectName(std::string(kClientSemStem) + "_CB_" + std::to_string(client));
}

}  // namespace qip_link

using namespace qip_link;

Qip_Link::Qip_Link() { QIP_LIB_TRACE("Qip_Link: (this)=%X ", QipTraceId(this)); }

Qip_Link::~Qip_Link() {
    QIP_LIB_TRACE(
        "~Qip_Link: (this)=%X  m_hEventTh=%X m_pbActivated=%X m_lQipConnected=%X "
        "m_psPrjRootPath=%X "
        "m_bActivateOnCnx=%X",
        QipTraceId(this), m_bCallbackActive ? 1u : 0u, m_bActivated ? 1u : 0u,
        static_cast<unsigned>(m_lQipConnected.load()), QipTraceId(m_psPrjRootPath.c_str()),
        m_bActivateOnCnx ? 1u : 0u);
    // The owner ends a callback before its link goes (Qip_ObjsList does);
    // one still running ends with its stream once the command pipe closes.
    if (m_bCallbackActive) {
        // Cleared before the pipe closes, so that CallbackStreamEnded takes the end as asked for
        // and does not call the callback object during destruction.
        m_bActivated = false;
        ClosePipe(m_hPipeToQip);
        m_hPipeToQip = nullptr;
        // The join comes after the close: the thread leaves its blocking read when the stream
        // ends, and nothing else here would end it.
        JoinCallbackThread({});
    }
    ClosePipe(m_hPipeToQip);
    ClosePipe(m_hPipeToEvtMng);
    m_hPipeToQip = m_hPipeToEvtMng = nullptr;
    if (m_lQipConnected != QIP_LINK_NEVER_CONNECTED) m_lQipConnected = QIP_LINK_BROKEN;
}

int32_t Qip_Link::SetProject(std::string_view folder) {
    m_psPrjRootPath = folder;
    QIP_LIB_TRACE("Qip_Link::SetProject: (this)=%X PRJname=%s", QipTraceId(this),
                  m_psPrjRootPath.c_str());
    // The folder is just stored here; clearing the flag makes the next link request send it, even
    // on a connection that already has another folder.
    m_bProjectSent = false;
    return 0;
}

// ---------------------------------------------------------------------------
// Connection

int32_t Qip_Link::LinkQipServer(int32_t greeting) {
    m_hPipeToQip = CreateNamedPipeInstance(QIP_COMMAND_PIPE);
    QIP_LIB_TRACE("Qip_Link::LinkQipServer: (this=%X)  m_hPipeToQip=%X", QipTraceId(this),
                  QipTraceId(m_hPipeToQip));
    if (!m_hPipeToQip) return QIP_ERR_NO_COMMAND_PIPE;
    std::this_thread::sleep_for(kGreetingDelay);
    // The greeting and the client number travel before the link counts as
    // connected.
    QipPipeStream stream(m_hPipeToQip);
    // The stream is used directly because WriteLong and ReadStatus refuse to work until
    // m_lQipConnected says connected, which LinkQipObject sets once both pipes are up.
    int32_t number = 0, error = 0;
    if (QipWriteLong(stream, greeting) != 0 || QipReadStatus(stream, &number, &error) != 0) {
        ClosePipe(m_hPipeToQip);
        m_hPipeToQip = nullptr;
        return QIP_ERR_PIPE_BROKEN;
    }
    m_lClientNumber = number;
    return 0;
}

int32_t Qip_Link::LinkEventServer() {
    m_hPipeToEvtMng = CreateNamedPipeInstance(QIP_EVENT_PIPE);
    QIP_LIB_TRACE("Qip_Link::LinkEventServer: (this=%X)  m_hPipeToEvtMng=%X", QipTraceId(this),
                  QipTraceId(m_hPipeToEvtMng));
    int32_t answer = -1, error = 0;
    if (m_hPipeToEvtMng) {
        QipPipeStream stream(m_hPipeToEvtMng);
        // The client number tells the server which command connection this event pipe belongs to,
        // so LinkQipServer must have stored it first. An answer other than 0 is a refusal and
        // falls through to the cleanup.
        if (QipWriteLong(stream, m_lClientNumber) == 0 &&
            QipReadStatus(stream, &answer, &error) == 0 && answer == 0)
            return 0;
    }
    if (!m_bCallbackActive) {
        ClosePipe(m_hPipeToQip);
        ClosePipe(m_hPipeToEvtMng);
        m_hPipeToQip = m_hPipeToEvtMng = nullptr;
    }
    m_lQipConnected = QIP_LINK_BROKEN;
    return QIP_ERR_NO_EVENT_PIPE;
}

void Qip_Link::ForgetConnection() {
    if (m_bCallbackActive) {
        // The thread of the old connection ends with its stream: the server
        // ends it when the connection's command pipe goes.
        ClosePipe(m_hPipeToQip);
        m_hPipeToQip = nullptr;
        // m_bActivated is still set here, so a thread that had not yet seen its stream end reports
        // QIP_EVENT_END before this returns.
        JoinCallbackThread({});
        // The callback goes on with the new connection.
        m_bActivateOnCnx = m_pCallback != nullptr;
    }
    ClosePipe(m_hPipeToQip);
    ClosePipe(m_hPipeToEvtMng);
    m_hPipeToQip = m_hPipeToEvtMng = nullptr;
    // A new client of the server has no project folder yet.
    m_bProjectSent = false;
}

int32_t Qip_Link::LinkQipObject(int32_t code, int32_t userId, std::string_view path,
                                std::string_view password, int32_t option, std::string_view block) {
    QIP_LIB_TRACE("Qip_Link::LinkQipObject (this=%X)  m_lQipConnected=%X", QipTraceId(this),
                  static_cast<unsigned>(m_lQipConnected.load()));
    if (code != QIP_CONTROL_GREETING && m_psPrjRootPath.empty()) return QIP_ERR_NO_PROJECT_PATH;
    if (m_lQipConnected != QIP_LINK_CONNECTED) {
        ForgetConnection();
        // The request code doubles as the greeting, so a link request on a new connection sends
        // its code twice: alone here, then at the head of the full request below.
        if (const int32_t linked = LinkQipServer(code); linked < 0) return linked;
        if (const int32_t linked = LinkEventServer(); linked < 0) return linked;
        m_lQipConnected = QIP_LINK_CONNECTED;
        ++m_lConnectionCount;
        // The result is not looked at. Activate clears m_bActivateOnCnx after the server has
        // accepted, so a refused or failed request leaves the flag set and the next connection
        // tries again.
        if (m_bActivateOnCnx) Activate();
    }
    if (code != QIP_CONTROL_GREETING) {
        if (!m_bProjectSent) {
            const int32_t sent = Ask(static_cast<int32_t>(QipRequestCode::SetProjectPath),
                                     m_psPrjRootPath, option & kOptionMask);
            // Any other status, even a negative one, counts as delivered, and the folder is not
            // sent again on this connection.
            if (sent == QIP_ERR_PIPE_BROKEN) return sent;
            m_bProjectSent = true;
        }
        const int32_t sent = Send(code, path, userId, password, option, Qip_SBlock{block});
        if (sent < 0) return sent;
    }
    const int32_t status = ReadStatus();
    if (status >= 0 && code != QIP_CONTROL_GREETING) ++m_lLinkedCount;
    return status;
}

int32_t Qip_Link::Unlink(int32_t handle) {
    const int32_t status = Ask(static_cast<int32_t>(QipRequestCode::UnlinkObject), handle);
    // A refusal by the server still counts as unlinked: the count goes down and the caller gets
    // its handle back.
    if (status == QIP_ERR_PIPE_BROKEN) return status;
    --m_lLinkedCount;
    return handle;
}

int32_t Qip_Link::ValidateObject(int32_t handle) {
    return Ask(static_cast<int32_t>(QipRequestCode::ValidateVariable), handle);
}

int32_t Qip_Link::SetNotifyWindow(int32_t window, int32_t message) {
    const int32_t status =
        Ask(static_cast<int32_t>(QipRequestCode::SetNotifyWindow), window, message);
    return status == QIP_ERR_PIPE_BROKEN ? status : 0;
}

// ---------------------------------------------------------------------------
// Pipe operations

int32_t Qip_Link::Broken() {
    // A link that never connected keeps that state, because ActivateCallbackObj reads it to decide
    // that the activation waits for the connection.
    if (!m_hPipeToQip && m_lQipConnected == QIP_LINK_NEVER_CONNECTED) return QIP_ERR_PIPE_BROKEN;
    ClosePipe(m_hPipeToQip);
    m_hPipeToQip = nullptr;
    // While the callback thread runs, the event pipe is its to close.
    if (!m_bCallbackActive) {
        ClosePipe(m_hPipeToEvtMng);
        m_hPipeToEvtMng = nullptr;
    }
    m_lQipConnected = QIP_LINK_BROKEN;
    return QIP_ERR_PIPE_BROKEN;
}

int32_t Qip_Link::WriteMessage(const std::string& bytes) {
    if (!Usable()) return Broken();
    // A message is written whole when it fits the pipe; a longer one goes in
    // pieces that the server reads as they come.
    for (size_t at = 0; at < bytes.size(); at += QIP_PIPE_BUFFER_SIZE) {
        const auto length =
            static_cast<int32_t>(std::min<size_t>(QIP_PIPE_BUFFER_SIZE, bytes.size() - at));
        // A failure part way leaves the server with half a request, so the connection cannot carry
        // another one and is given up.
        if (WritePipe(m_hPipeToQip, bytes.data() + at, length) != QIP_PIPE_OK) return Broken();
    }
    return 0;
}

int32_t Qip_Link::WriteLong(int32_t value) {
    if (!Usable()) return Broken();
    return WritePipeLong(m_hPipeToQip, value) == QIP_PIPE_OK ? 0 : Broken();
}

int32_t Qip_Link::ReadLong(int32_t* value) {
    if (!Usable()) return Broken();
    return ReadPipeLong(m_hPipeToQip, value) == QIP_PIPE_OK ? 0 : Broken();
}

int32_t Qip_Link::ReadText(std::string* text) {
    if (!Usable()) return Broken();
    QipPipeStream stream(m_hPipeToQip);
    return QipReadText(stream, text) == 0 ? 0 : Broken();
}

int32_t Qip_Link::ReadStatus() {
    if (!Usable()) return Broken();
    QipPipeStream stream(m_hPipeToQip);
    int32_t status = 0, error = 0;
    if (QipReadStatus(stream, &status, &error) != 0) return Broken();
    if (status == QIP_SYSTEM_ERROR) m_lLastSystemError = error;
    return status;
}

int32_t Qip_Link::FinishStatus(int32_t first) {
    if (first != QIP_SYSTEM_ERROR) return first;
    int32_t error = 0;
    // QIP_SYSTEM_ERROR has one more number behind it on the pipe. Left unread, it would be taken
    // as the start of the next reply.
    if (const int32_t read = ReadLong(&error); read < 0) return read;
    m_lLastSystemError = error;
    return first;
}

// ---------------------------------------------------------------------------
// The callback thread's start and end

int32_t Qip_Link::Activate() {
    if (!m_hPipeToEvtMng) return QIP_ERR_NO_EVENT_PIPE;
    if (const int32_t status = Ask(static_cast<int32_t>(QipRequestCode::ActivateCallback));
        status < 0)
        return status;
    m_bActivateOnCnx = false;
    if (!m_clientSem.Open(ClientSemName(m_lClientNumber))) return QIP_ERR_NO_EVENT_PIPE;
    m_bActivated = true;
    m_bEndedByServer = false;
    // Reset before the thread starts. Done afterwards, it could overwrite the true of a thread
    // that ended at once, and JoinCallbackThread would then wait without end.
    m_bThreadEnded = false;
    m_bCallbackActive = true;
    // Assigning over a thread that is still joinable would terminate the process, so an earlier
    // one must have gone through JoinCallbackThread.
    m_hEventTh = std::thread(m_threadProc);
    return 0;
}

void Qip_Link::JoinCallbackThread(const std::function<void()>& whileWaiting) {
    while (!m_bThreadEnded.load()) {
        if (whileWaiting) whileWaiting();
        std::this_thread::sleep_for(kThreadPoll);
    }
    if (m_hEventTh.joinable()) m_hEventTh.join();
    m_bCallbackActive = false;
    m_bActivated = false;
    // The thread closed the event pipe and the client semaphore.
    m_hPipeToEvtMng = nullptr;
}

void Qip_Link::CallbackStreamEnded(bool endMarkRead) {
    ClosePipe(m_hPipeToEvtMng);
    m_clientSem.Close();
    // A server that stops in order ends the stream with its end mark; one
    // that died leaves it broken.
    if (m_bActivated.load()) m_bEndedByServer = endMarkRead;
    if (m_bActivated.load()) {
        // Nobody asked for the end: the server or the connection has gone.
        m_lQipConnected = QIP_LINK_BROKEN;
        // The state is already broken when this call comes, so the callback object sees it.
        // m_bCallbackActive stays set until the owner joins the thread.
        if (m_pCallback) m_pCallback->QipCallback(0, QIP_EVENT_END);
    }
}

// ---------------------------------------------------------------------------

int32_t Qip_Link::QipStop() {
    // The destructor of this local link closes its pipes on the way out. In the last line,
    // ::QipStop is the stop word at global scope, not this method.
    Qip_Link control;
    const int32_t connected = control.LinkQipObject(QIP_CONTROL_GREETING, 0, "", "", 0, "");
    if (connected < 0) return connected;
    // The server answers the stop word, then ends.
    return control.WriteLongReadStatus(::QipStop);
}

bool Qip_Link::ServerAnswers() {
    Qip_Link control;
    if (control.LinkQipObject(QIP_CONTROL_GREETING, 0, "", "", 0, "") < 0) return false;
    constexpr int32_t kNotTheStopWord = 0;
    return control.WriteLongReadStatus(kNotTheStopWord) == 0;
}
