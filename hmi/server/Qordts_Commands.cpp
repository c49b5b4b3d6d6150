// Commands of the HMI data server's TCP service.
#include "hmi/server/Qordts_Commands.h"

namespace qordts {

namespace {

enum Code : uint8_t {
    kVersion = 1, kOpenSubscriber = 2, kCloseSubscriber = 3, kWrite = 6, kReserved = 7,
    kIgnored = 17, kSetPasswords = 23, kEcho = 255,
};

constexpr const char* kVersionText = "1.00";

}  // namespace

FrameWriter ReplyStatus(uint8_t code, uint32_t status) {
    FrameWriter reply(code);
    reply.U32(status);
    return reply;
}

void Commands::Dispatch(ClientSession& client, const uint8_t* body, size_t size,
                        std::vector<FrameWriter>& replies) {
    if (size == 0) return;
    const uint8_t code = body[0];
    FrameReader in(body + 1, size - 1);
    switch (code) {
        case kVersion: {
            FrameWriter reply(code);
            reply.U32(kStatusOk).String(kVersionText);
            replies.push_back(std::move(reply));
            return;
        }
        case kEcho: {
            FrameWriter reply(code);
            reply.Bytes(in.Rest(), in.Remaining());
            replies.push_back(std::move(reply));
            return;
        }
        case kIgnored: return;
        case kSetPasswords: SetPasswords(in, replies); return;
        case kOpenSubscriber: OpenSubscriber(client, in, replies); return;
        case kCloseSubscriber: CloseSubscriber(client, in, replies); return;
        case kWrite: WriteVariables(client, in, replies); return;
        case kReserved: {
            const uint32_t password = in.U32();
            const uint32_t number = in.U32();
            if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
            if (!UserOk(password)) return replies.push_back(ReplyStatus(code, kStatusBadUser));
            if (client.subscriber == 0 || number != client.subscriber)
                return replies.push_back(ReplyStatus(code, kStatusNotOwnSubscriber));
            FrameWriter reply(code);
            reply.U32(kStatusReserved).String("Invalid command");
            replies.push_back(std::move(reply));
            return;
        }
        default: replies.push_back(ReplyStatus(code, kStatusUnknownCommand)); return;
    }
}

void Commands::OpenSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    in.U32();
    in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusMalformed));
    if (!UserOk(password)) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusBadUser));
    if (client.subscriber == 0) {
        // The smallest free number from 1.
        uint16_t number = 1;
        for (uint16_t used : m_subscribers) {
            if (used != number) break;
            ++number;
        }
        if (number == 0) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusError | 0x20001));
        m_subscribers.insert(number);
        client.subscriber = number;
    }
    FrameWriter reply(kOpenSubscriber);
    reply.U32(kStatusOk).U32(client.subscriber);
    replies.push_back(std::move(reply));
}

void Commands::Release(ClientSession& client) {
    if (client.subscriber != 0) m_subscribers.erase(client.subscriber);
    client.subscriber = 0;
}

void Commands::CloseSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusMalformed));
    if (!UserOk(password)) return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusBadUser));
    if (client.subscriber == 0 || number != client.subscriber)
        return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusNotOwnSubscriber));
    Release(client);
    replies.push_back(ReplyStatus(kCloseSubscriber, kStatusOk));
}

void Commands::WriteVariables(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    const uint8_t count = in.U8();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kWrite, kStatusMalformed));
    // Writes reach the controller: only with a configured user password.
    if (!Matches(m_passwords.user, password)) return replies.push_back(ReplyStatus(kWrite, kStatusBadUser));
    if (client.subscriber == 0 || number != client.subscriber)
        return replies.push_back(ReplyStatus(kWrite, kStatusNotOwnSubscriber));
    struct Failed {
        ResourceKey key;
        Descriptor d;
        uint32_t status;
    };
    std::vector<Failed> failed;
    for (unsigned i = 0; i < count; ++i) {
        ResourceKey key;
        key.number = in.U32();
        key.qualifier = in.U32();
        if (!in.Ok()) return replies.push_back(ReplyStatus(kWrite, kStatusBadKey));
        Descriptor d;
        if (!ReadDescriptor(in, d)) return replies.push_back(ReplyStatus(kWrite, kStatusBadDescriptor));
        Value v;
        if (!ReadValue(in, d, v)) return replies.push_back(ReplyStatus(kWrite, kStatusBadValue));
        std::string text;
        const uint32_t status = ValueToText(d, v, text) ? m_writer.Write(key, d, text) : kStatusBadValue;
        if (status != 0) failed.push_back({key, d, status});
    }
    if (failed.empty()) return;
    FrameWriter reply(kWrite);
    reply.U32(kStatusSomeFailed).U8(static_cast<uint8_t>(failed.size()));
    for (const Failed& f : failed) {
        reply.U32(f.key.number);
        WriteDescriptor(reply, f.d);
        reply.U32(f.status);
    }
    replies.push_back(std::move(reply));
}

void Commands::SetPasswords(FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t admin = in.U32();
    const uint32_t user = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kSetPasswords, kStatusMalformed));
    if (!Matches(m_passwords.admin, password)) return replies.push_back(ReplyStatus(kSetPasswords, kStatusBadAdmin));
    m_passwords.admin = admin;
    m_passwords.user = user;
    replies.push_back(ReplyStatus(kSetPasswords, kStatusOk));
}

}  // namespace qordts
