#pragma once
// The command dispatcher of the HMI data server: one checked frame of a
// client in, the replies to send out. No sockets here, so the commands can
// be driven by tests and by the fuzzer directly.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hmi/server/Qordts_Frame.h"
#include "hmi/server/Qordts_Values.h"

namespace qordts {

// Statuses on the wire.
enum : uint32_t {
    kStatusOk = 0,
    kStatusSomeFailed = 0x10000000,
    kStatusError = 0x20000000,
    kStatusUnknownCommand = 0x20030001,
    kStatusBadDescriptor = 0x20030002,
    kStatusBadValue = 0x20030003,
    kStatusBadUser = 0x20030008,
    kStatusBadAdmin = 0x20030009,
    kStatusNotOwnSubscriber = 0x2003000d,
    kStatusBadKey = 0x2003000f,
    kStatusMalformed = 0x20030020,  // a request shorter than its fields
    kStatusNoSubscriber = 0x20020002,
    kStatusUnknownVariable = 0x2002000d,
    kStatusReserved = 0x30006,
};

// The passwords of the service. A password that is not configured matches
// nothing: the commands that need it are refused.
struct Passwords {
    std::optional<uint32_t> user;
    std::optional<uint32_t> admin;
    // The secret drawn for the run (128 bits as 32 hexadecimal digits) and
    // handed to the owner's programs in a file only the owner may read: a
    // client that gives it (code 30) is granted; without a user password it
    // grants the changes of the owner's recorders and files.
    std::optional<std::string> owner;
};

// Where written values go: the text of each value, for the variable named
// by its resource key and descriptor. 0 written, else the item's status.
class VariableWriter {
public:
    virtual ~VariableWriter() = default;
    virtual uint32_t Write(const ResourceKey& key, const Descriptor& d, const std::string& text) = 0;
};

// What a client's connection holds for the commands.
struct ClientSession {
    uint16_t subscriber = 0;  // 0: none
    uint16_t openRecorder = 0;  // opened for reading by code 14; 0: none
    uint64_t openSerial = 0;    // which recorder of that number it was
    // Set once the client gave the password that grants changes (the user
    // password, or the owner's secret without one): its connection is the
    // owner's and keeps its slot.
    bool granted = false;
    // The last request kept the connection alive: a request that changes
    // nothing (a version, an echo, a read) does not, unless it is granted.
    bool heard = false;
    // A change was refused: the connection ends once the reply is sent, so
    // that each guess of the secret costs a connection.
    bool endAfterReply = false;
    // Set with each refusal of a wrong password or secret, for the door that
    // counts them (cleared by it).
    bool refused = false;
    // Notifications gathered since the last service, in one code-10 frame.
    std::vector<FrameWriter> notices;
};

class Subscriptions;
class Recorders;
class ResourceSlots;

class Commands {
public:
    Commands(Passwords& passwords, VariableWriter& writer) : m_passwords(passwords), m_writer(writer) {}
    // With the subscription tables: the subscriber and variable commands,
    // variable lists from `dataFolder`.
    Commands(Passwords& passwords, Subscriptions& subs, std::string dataFolder);
    // With the recorders too (codes 12-16, 20, 21, 24, 29).
    void UseRecorders(Recorders& recorders) { m_recorders = &recorders; }
    // With the resource slots (codes 48-52).
    void UseSlots(ResourceSlots& slots) { m_slots = &slots; }
    ~Commands();
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    // Runs the command of one frame body (code and payload); the replies,
    // if any, are appended to `replies`.
    void Dispatch(ClientSession& client, const uint8_t* body, size_t size, std::vector<FrameWriter>& replies);
    // The client went away: ends its recorder read, gives its subscriber back.
    void Release(ClientSession& client);

private:
    void DispatchOne(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    void DropSubscriber(ClientSession& client);
    // Whether `given` may use the service; notes a client that gave the
    // password that grants changes.
    bool UserOk(ClientSession& client, uint32_t given) {
        ChangeGranted(client, given);
        return !m_passwords.user || PasswordOk(client, m_passwords.user, given);
    }
    // Whether `given` is the configured password; a wrong one is a refusal
    // the door counts (nothing is to be guessed where none is configured).
    static bool PasswordOk(ClientSession& client, const std::optional<uint32_t>& configured, uint32_t given) {
        const bool ok = Matches(configured, given);
        if (!ok && configured) client.refused = true;
        return ok;
    }
    // Whether `given` grants the changes of the owner's recorders and files:
    // the user password when there is one, else the owner's secret given
    // by the client before (code 30; nothing without either).
    bool ChangeGranted(ClientSession& client, uint32_t given) {
        if (!m_passwords.user) return client.granted;
        const bool granted = *m_passwords.user == given;
        if (granted) client.granted = true;
        return granted;
    }
    // Code 30: the owner's secret, text of 32 hexadecimal digits.
    void GrantOwner(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    // A refused change: its reply, the connection's end, the refusal noted
    // for the door.
    void RefuseChange(ClientSession& client, uint8_t code, std::vector<FrameWriter>& replies);
    static bool Matches(const std::optional<uint32_t>& configured, uint32_t given) {
        return configured && *configured == given;
    }
    void OpenSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void CloseSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void WriteVariables(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void SetPasswords(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void ReadVariables(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void Subscribe(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void Unsubscribe(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    void LoadList(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    void Acknowledge(ClientSession& client, uint8_t code, FrameReader& in);
    // Reads password and subscriber number; false (with the reply made)
    // when either does not fit.
    void RecorderCommand(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    void CreateRecorder(FrameReader& in, std::vector<FrameWriter>& replies);
    void OpenRecorder(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies);
    // A recorder the client had open and another client deleted (code 24)
    // is no longer open: its number may be another recorder's by now.
    void ForgetGoneRecorder(ClientSession& client);
    void ReadSamples(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    bool Admit(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    // The administrator's commands: the scratch file (25-28), the resource
    // slots (48-52).
    void AdminCommand(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);
    uint32_t ScratchCommand(uint8_t code, FrameReader& in);
    void SlotCommand(uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies);

    Passwords& m_passwords;
    VariableWriter& m_writer;
    Subscriptions* m_subs = nullptr;
    Recorders* m_recorders = nullptr;
    ResourceSlots* m_slots = nullptr;
    int m_scratch = -1;  // "qordts.tmp" of the data folder while open
    std::string m_dataFolder;
    std::set<uint16_t> m_subscribers;
};

// A reply of the code and one status.
FrameWriter ReplyStatus(uint8_t code, uint32_t status);

}  // namespace qordts
