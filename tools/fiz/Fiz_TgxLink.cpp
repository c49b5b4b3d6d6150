#include "tools/fiz/Fiz_TgxLink.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>

#include "exchange/Tgx_Errors.h"
#include "exchange/Tgx_Requests.h"
#include "exchange/VmoTGX.h"
#include "platform/VmoSys/VmoSys.h"

namespace {

// Asynchronous requests, answered by notifications.
constexpr uint32_t kAsyncMode = 17;
// The process numbers tried for the link's context, one per process using it.
constexpr uint16_t kFirstProcessId = 4201, kLastProcessId = 4295;
// The code of the password check request, and how many entries a page of
// the list holds at most.
constexpr uint8_t kPasswordCheck = 121;
constexpr uint16_t kPageEntries = 128;

// The links by the user number given to their context.
std::map<uint32_t, Fiz_CTgxLink*>& Links() {
    static std::map<uint32_t, Fiz_CTgxLink*> links;
    return links;
}
uint32_t g_nextUser = 1;

}  // namespace

Fiz_CTgxLink::Fiz_CTgxLink(Fiz_CSession::Sink sink, std::chrono::milliseconds timeOut)
    : sink_(std::move(sink)), timeOut_(timeOut), ctx_(std::make_unique<strTgxCtx>()), user_(g_nextUser++) {
    Links()[user_] = this;
}

Fiz_CTgxLink::~Fiz_CTgxLink() {
    Close();
    if (open_) tgxExit(ctx_.get());
    Links().erase(user_);
}

bool Fiz_CTgxLink::Open() {
    if (open_) return true;
    for (uint16_t processId = kFirstProcessId; processId <= kLastProcessId; ++processId) {
        *ctx_ = strTgxCtx{};
        if (tgxInit(ctx_.get(), processId, &Fiz_CTgxLink::OnNotification, user_, dsysArgGet) == 0) {
            open_ = true;
            return true;
        }
        if (dsysFctErrnoGet() != TGX_ERR_CTX_FOREIGN) return false;
    }
    return false;
}

int32_t Fiz_CTgxLink::Connect(const std::string& network, const std::string& netParams,
                              const std::string& connectParams, const std::string& password,
                              const std::string& resourceNb) {
    if (!open_) return kNoLayer;
    if (cnx_) return kBusy;
    uint16_t target = kConfigurationManager;
    if (!resourceNb.empty() && resourceNb != "0") {
        unsigned number = 0;
        const auto [end, error] = std::from_chars(resourceNb.data(), resourceNb.data() + resourceNb.size(), number);
        if (error != std::errc() || end != resourceNb.data() + resourceNb.size() || number == 0 ||
            number > kConfigurationManager)
            return kFailed;
        target = static_cast<uint16_t>(number);
    }
    if (network.empty()) return kFailed;
    std::string address = connectParams.empty() ? netParams : connectParams;
    const strTgxAddress where{target, network.c_str(), kAsyncMode, static_cast<uint32_t>(timeOut_.count())};
    cnx_ = tgxConnect(ctx_.get(), &where, address.empty() ? nullptr : address.data(),
                      static_cast<uint32_t>(address.size()));
    if (!cnx_) return kFailed;
    session_ = std::make_unique<Fiz_CSession>(*this, sink_);
    password_ = password;
    if (!Await(Wait::Dialog, tgxStartDialog(cnx_, 0))) {
        Close();
        return kFailed;
    }
    return kStarted;
}

void Fiz_CTgxLink::Disconnect() { Close(); }

void Fiz_CTgxLink::Close() {
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
    session_.reset();  // a file being received goes with it
    wait_ = Wait::None;
    connected_ = false;
    answers_.clear();
    if (!cnx_) return;
    tgxStopDialog(cnx_, 0);
    tgxDisconnect(cnx_);
    cnx_ = nullptr;
}

int32_t Fiz_CTgxLink::GetList() {
    if (!connected_) return kInternal;
    return session_->GetList() ? kStarted : kInternal;
}

int32_t Fiz_CTgxLink::Upload(int16_t fileId, const std::string& localPath) {
    if (!connected_) return kBusy;
    // The configuration's folder may not exist yet in the project.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(localPath).parent_path(), error);
    return session_->Upload(static_cast<uint16_t>(fileId), localPath) ? kStarted : kInternal;
}

int32_t Fiz_CTgxLink::AbortUpload() {
    if (!connected_) return kInternal;
    if (wait_ == Wait::Piece) wait_ = Wait::None;  // a late piece is dropped
    session_->AbortUpload();
    return kStarted;
}

bool Fiz_CTgxLink::AskList(uint16_t start) {
    return Await(Wait::List, tgxUploadList(cnx_, 0, start, nullptr, 0, nullptr, nullptr));
}

bool Fiz_CTgxLink::AskPiece(uint16_t number, const std::string& name, uint32_t offset, uint32_t size) {
    return Await(Wait::Piece, tgxUploadData(cnx_, 0, number, name.c_str(), size, offset, nullptr));
}

bool Fiz_CTgxLink::Await(Wait what, int16_t sent) {
    // On this connection a request that went out gives its notification id.
    if (sent <= 0) return false;
    wait_ = what;
    waitId_ = static_cast<uint16_t>(sent);
    deadline_ = std::chrono::steady_clock::now() + timeOut_;
    return true;
}

void Fiz_CTgxLink::OnNotification(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t user) {
    const auto it = Links().find(user);
    if (it != Links().end()) it->second->Take(cnx, id, kind);
}

// Inside the layer's callback: the notification's data lives only now.
void Fiz_CTgxLink::Take(strTgxCnx* cnx, uint16_t id, uint16_t kind) {
    if (cnx != cnx_) return;
    if (kind == TGX_NTF_STOP_DLG) {
        tgxOnNotifStpDlgRc(cnx);
        return;
    }
    Answer answer;
    answer.what = wait_;
    if (kind == TGX_NTF_START_DLG) {
        if (wait_ != Wait::Dialog) return;
        answer.ok = tgxOnNotifStrtDlgRc(cnx) == 0;
    } else if (id == waitId_ && wait_ != Wait::None && wait_ != Wait::Dialog) {
        // A reply comes with its request's code as the kind.
        if (wait_ == Wait::Password) {
            uint8_t* data = nullptr;
            uint32_t size = 0;
            answer.ok = tgxOnNotifMsgProc(cnx, TGX_NTF_REPLY, &data, &size) == 0 && data && size >= 2 &&
                        data[0] == kPasswordCheck && data[1] == 0;
        } else if (wait_ == Wait::List) {
            strTgxUploadFile files[kPageEntries] = {};
            uint16_t count = 0;
            answer.ok = tgxOnNotifUploadList(cnx, &answer.start, files, kPageEntries, &count, &answer.total) == 0;
            for (uint16_t i = 0; answer.ok && i < count; ++i)
                answer.files.push_back({files[i].usNumber, files[i].ulSize, files[i].szName});
        } else {
            uint16_t number = 0;
            char name[64] = {};
            answer.ok = tgxOnNotifUploadData(cnx, &number, name, answer.data.data(), &answer.length, &answer.size) == 0;
        }
    } else {
        return;  // not what the link waits for (a late reply among them)
    }
    wait_ = Wait::None;
    answers_.push_back(std::move(answer));
}

void Fiz_CTgxLink::Drain() {
    if (!open_ || !cnx_) return;
    tgxCallbackActiv(ctx_.get(), nullptr);
    std::vector<Answer> answers;
    answers.swap(answers_);
    for (const Answer& answer : answers) {
        if (!cnx_) break;  // a previous answer closed the connection
        Handle(answer);
    }
    if (!cnx_ || wait_ == Wait::None || std::chrono::steady_clock::now() < deadline_) return;
    const Wait late = wait_;
    wait_ = Wait::None;
    switch (late) {
        case Wait::Dialog:
        case Wait::Password:
            Close();
            ConnectionEvent(Kwup_SUploadEvent::TimeOut);
            break;
        case Wait::List:
            session_->ListTimedOut();
            break;
        case Wait::Piece:
            session_->PieceTimedOut();
            break;
        case Wait::None:
            break;
    }
}

void Fiz_CTgxLink::Handle(const Answer& answer) {
    switch (answer.what) {
        case Wait::Dialog:
        case Wait::Password:
            if (!answer.ok) {
                Close();
                ConnectionEvent(Kwup_SUploadEvent::InternalError);
                return;
            }
            if (answer.what == Wait::Dialog && !password_.empty()) {
                const bool sent = Await(Wait::Password, tgxConfPasswdCheck(cnx_, 0, password_.c_str()));
                std::fill(password_.begin(), password_.end(), '\0');
                password_.clear();
                if (!sent) {
                    Close();
                    ConnectionEvent(Kwup_SUploadEvent::InternalError);
                }
                return;
            }
            connected_ = true;
            ConnectionEvent(Kwup_SUploadEvent::Done);
            return;
        case Wait::List:
            session_->OnListPage(answer.ok, answer.start, answer.total, answer.files);
            return;
        case Wait::Piece:
            session_->OnPiece(answer.ok, answer.size, answer.data.data(), std::min(answer.length, Fiz_CSession::kPiece));
            return;
        case Wait::None:
            return;
    }
}

void Fiz_CTgxLink::ConnectionEvent(int32_t status) {
    Kwup_SUploadEvent e;
    e.SetInt(4, Kwup_SUploadEvent::Connection);
    e.SetInt(8, status);
    sink_(e);
}
