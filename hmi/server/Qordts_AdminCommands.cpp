// The administrator's commands of the HMI data server's TCP service: the
// configuration scratch file and the resource slots.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "hmi/server/Qordts_Commands.h"
#include "hmi/server/Qordts_Slots.h"

namespace qordts {

namespace {

// Serves two groups of administrator requests behind one password check in AdminCommand: codes
// from kSlotOpenCode up go to the resource slots, lower ones to a scratch file of section and key
// lines. The file stays open in m_scratch between requests, so a create has to succeed before
// sections or keys can be written. Slot requests use m_slots, which DispatchOne checks before it
// passes those codes on.
enum : uint8_t {
    kScratchCreate = 25, kScratchSection = 26, kScratchKey = 27, kScratchAck = 28,
    kSlotOpenCode = 48, kSlotCloseCode = 49, kSlotCloseAll = 50, kSlotInfoCode = 51, kSlotListCode = 52,
};

constexpr uint32_t kStatusScratch = 0x20030019;
constexpr uint32_t kStatusConnectionName = 0x20030011;
constexpr size_t kSectionLimit = 45;
constexpr size_t kKeyLimit = 198;
constexpr size_t kValueLimit = 97;
constexpr size_t kLineLimit = 200;
constexpr size_t kConnectionNameLimit = 31;
constexpr uint32_t kListLimit = 20;
constexpr const char* kScratchName = "qordts.tmp";

// write may take only part of the text, so the rest is offered again from done on. A failure
// midway leaves the earlier bytes in the file, and an empty text succeeds without a write.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Zero stays zero, so a success does not pick up the error flag.
uint32_t WithError(uint32_t status) { return status == 0 ? 0 : status | kStatusError; }

}  // namespace

Commands::~Commands() {
    if (m_scratch >= 0) close(m_scratch);
}

void Commands::AdminCommand(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
    // The password is taken off here, so SlotCommand and ScratchCommand start reading at the field
    // after it.
    const uint32_t password = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
    if (!PasswordOk(client, m_passwords.admin, password)) return replies.push_back(ReplyStatus(code, kStatusBadAdmin));
    if (code >= kSlotOpenCode) return SlotCommand(code, in, replies);
    replies.push_back(ReplyStatus(code, ScratchCommand(code, in)));
}

uint32_t Commands::ScratchCommand(uint8_t code, FrameReader& in) {
    std::string line;
    switch (code) {
        case kScratchCreate: {
            // A repeated create starts over. m_scratch goes back to -1 first, so after a create
            // that fails below, section and key requests get kStatusScratch.
            if (m_scratch >= 0) close(m_scratch);
            m_scratch = -1;
            if (m_dataFolder.empty()) return kStatusScratch;
            std::string path = m_dataFolder;
            if (path.back() != '/') path += '/';
            path += kScratchName;
            // A link planted under the name is not followed.
            m_scratch = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
            return m_scratch >= 0 ? 0 : kStatusScratch;
        }
        case kScratchSection: {
            const std::string section = in.String(kSectionLimit);
            if (!in.Ok()) return kStatusMalformed;
            line = "[" + section + "]\r\n";
            break;
        }
        case kScratchKey: {
            const std::string key = in.String(kKeyLimit);
            const std::string value = in.String(kValueLimit);
            if (!in.Ok()) return kStatusMalformed;
            line = key + "=" + value + "\r\n";
            // Key and value can each fit and still be too long together: 100 + 1 + 97 + 2 gives
            // 200 characters and empties the line, while a value of 96 gives 199 and is kept.
            // WriteAll writes nothing for an emptied line and the status is 0.
            if (line.size() >= kLineLimit) line.clear();
            break;
        }
        case kScratchAck:
        default: return 0;
    }
    if (m_scratch < 0) return kStatusScratch;
    return WriteAll(m_scratch, line) ? 0 : kStatusScratch;
}

void Commands::SlotCommand(uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
    FrameWriter reply(code);
    if (code == kSlotCloseAll) return replies.push_back(ReplyStatus(code, WithError(m_slots->Close(0))));
    if (code == kSlotListCode) {
        uint32_t maximum = in.U32();
        if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
        if (maximum > kListLimit) maximum = kListLimit;
        uint32_t total = 0;
        const std::vector<uint32_t> numbers = m_slots->List(maximum, total);
        reply.U32(0).U32(total).U32(static_cast<uint32_t>(numbers.size()));
        // The numbers go out in the reverse of the order in which List returned them.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) reply.U32(*it);
        return replies.push_back(std::move(reply));
    }
    const uint32_t number = in.U32();
    std::string connection;
    // Only an open request carries a connection name; for the other codes the short circuit reads
    // nothing and leaves nameFits true.
    const bool nameFits = code != kSlotOpenCode || in.String(kConnectionNameLimit, connection);
    if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
    uint32_t status = 0;
    // 0xFFFF is the highest number accepted. The number is checked ahead of the name, so it
    // decides the status when both are wrong.
    if (number > 0xFFFF) status = kSlotNumberTooLarge;
    else if (!nameFits) status = kStatusConnectionName;
    if (status != 0) return replies.push_back(std::move(reply.U32(status).U32(number)));
    if (code == kSlotInfoCode) {
        SlotInformation info;
        const uint32_t state = ResourceSlots::Info(number, info);
        reply.U32(0).U32(number).U32(state).U32(info.value).U8(info.state).String(info.name);
        return replies.push_back(std::move(reply));
    }
    status = code == kSlotOpenCode ? m_slots->Open(number, connection) : m_slots->Close(number);
    replies.push_back(std::move(reply.U32(WithError(status)).U32(number)));
}

}  // namespace qordts
