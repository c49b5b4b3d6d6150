#pragma once
// One upload connection over the exchange layer: a context of its own, one
// asynchronous dialog with the target, and the session's requests sent as
// asynchronous requests whose replies come back as notifications. Nothing
// blocks: the owner calls Drain from a timer, and every reply and time-out
// becomes an event of the sink.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/fiz/Fiz_Session.h"

struct strTgxCnx;
struct strTgxCtx;

class Fiz_CTgxLink : public Fiz_IPort {
public:
    // The calls' results as the wizard reads them.
    enum : int32_t { kStarted = 0, kNoLayer = 2, kFailed = 3, kBusy = 4, kInternal = 5 };
    // The target number of a configuration's own manager.
    static constexpr uint16_t kConfigurationManager = 0xFFF;

    explicit Fiz_CTgxLink(Fiz_CSession::Sink sink, std::chrono::milliseconds timeOut = std::chrono::seconds(10));
    ~Fiz_CTgxLink() override;
    Fiz_CTgxLink(const Fiz_CTgxLink&) = delete;
    Fiz_CTgxLink& operator=(const Fiz_CTgxLink&) = delete;

    // Sets up the link's exchange context; false when the layer cannot be used.
    bool Open();
    // Starts the dialog with the target: `network` names the driver,
    // `connectParams` (or, when empty, `netParams`) is its address,
    // `resourceNb` "0" (or empty) the configuration manager, otherwise the
    // resource's number. A non-empty password is checked before the
    // connection event tells success.
    int32_t Connect(const std::string& network, const std::string& netParams, const std::string& connectParams,
                    const std::string& password, const std::string& resourceNb);
    // Ends the dialog at once; a file being received is dropped, no event.
    void Disconnect();
    int32_t GetList();
    int32_t Upload(int16_t fileId, const std::string& localPath);
    int32_t AbortUpload();
    // Takes the notifications that arrived and ends a request whose answer
    // is overdue.
    void Drain();
    bool Connected() const { return connected_; }

    bool AskList(uint16_t start) override;
    bool AskPiece(uint16_t number, const std::string& name, uint32_t offset, uint32_t size) override;

private:
    enum class Wait { None, Dialog, Password, List, Piece };
    // A reply, decoded inside the layer's callback and handled after it.
    struct Answer {
        Wait what = Wait::None;
        bool ok = false;
        uint16_t start = 0, total = 0;
        std::vector<Fiz_SFile> files;
        uint32_t size = 0, length = 0;
        std::array<uint8_t, Fiz_CSession::kPiece> data{};
    };
    static void OnNotification(strTgxCnx* cnx, uint16_t id, uint16_t kind, uint32_t user);
    void Take(strTgxCnx* cnx, uint16_t id, uint16_t kind);
    void Handle(const Answer& answer);
    // Keeps what a request started on the connection waits for; false when
    // it was not sent.
    bool Await(Wait what, int16_t sent);
    void ConnectionEvent(int32_t status);
    void Close();

    Fiz_CSession::Sink sink_;
    std::chrono::milliseconds timeOut_;
    std::unique_ptr<strTgxCtx> ctx_;
    uint32_t user_ = 0;
    bool open_ = false;
    strTgxCnx* cnx_ = nullptr;
    bool connected_ = false;
    std::string password_;  // until it was sent
    Wait wait_ = Wait::None;
    uint16_t waitId_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::vector<Answer> answers_;
    std::unique_ptr<Fiz_CSession> session_;
};
