// Commands of the HMI data server's TCP service.
#include "hmi/server/Qordts_Commands.h"

#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Subscriptions.h"

namespace qordts {

namespace {

// Answers the requests of HMI clients, one frame at a time. Dispatch takes the code from the first
// byte, DispatchOne picks the handler, and the handler reads its fields, checks them and appends
// its replies to the caller's list. The ClientSession carries what lasts between requests, above
// all the subscriber number, which a client has to open before it can read, write or subscribe. In
// the other direction Notify gathers changed values into frames on the same session. Commands
// whose service pointer is null are answered as unknown.
enum Code : uint8_t {
    kVersion = 1, kOpenSubscriber = 2, kCloseSubscriber = 3, kWrite = 6, kReserved = 7,
    kIgnored = 17, kSetPasswords = 23, kEcho = 255, kRead = 5, kSubscribe = 8, kUnsubscribe = 9,
    kAcknowledge = 10, kAcknowledgeAgain = 11, kListAdd = 18, kListRemove = 19, kGrant = 30,
};

constexpr size_t kSecretTextLimit = 64;

// The limit is tested before an item is added, so a notice frame can end up longer than this by
// one item.
constexpr size_t kNoticeLimit = 512;
constexpr size_t kListNameLimit = 32;
constexpr uint32_t kStatusListName = 0x2003000a;
constexpr uint32_t kStatusBadLink = 0x2003000c;

// Adds one item to the client's gathered code-10 frame.
void Notify(void* user, const Subscriptions::Notification& n) {
    auto& session = *static_cast<ClientSession*>(user);
    // Byte 1 of the body, after the code, counts the frame's items. A new frame is begun at 255
    // because one more item would wrap that byte to 0.
    if (session.notices.empty() || session.notices.back().Size() > kNoticeLimit ||
        session.notices.back().Body()[1] == 255) {
        session.notices.emplace_back(kAcknowledge);
        session.notices.back().U8(0);
    }
    FrameWriter& frame = session.notices.back();
    ++frame.Body()[1];
    frame.U32(n.clientReference).U32(n.handle);
    WriteTimeStamp(frame, n.time);
    // An item with a failed status carries no value, so a client has to look at the status before
    // it reads on to the next item.
    frame.U32(n.status == 0 ? 0 : n.status | kStatusError);
    if (n.status == 0) WriteValue(frame, n.descriptor, n.value);
}



constexpr const char* kVersionText = "1.00";

}  // namespace

// Besides replying, this marks the session as refused and to be ended after the reply, unlike the
// plain kStatusBadUser replies of the other handlers, which leave both flags alone.
void Commands::RefuseChange(ClientSession& client, uint8_t code,
                            std::vector<FrameWriter>& replies) {
    client.endAfterReply = true;
    client.refused = true;
    replies.push_back(ReplyStatus(code, kStatusBadUser));
}

void Commands::GrantOwner(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    std::string given;
    const bool read = in.String(kSecretTextLimit, given) && in.Ok();
    // Compared in full whatever differs first.
    const std::string& secret = m_passwords.owner ? *m_passwords.owner : std::string();
    // With no owner secret configured the secret is empty, and that alone counts as a difference,
    // so an empty text sent by the client is not granted either.
    unsigned differs = !read || secret.empty() || given.size() != secret.size();
    // The loop runs over the whole secret and gathers the differing bits of each byte: for abc
    // against abd the last pair gives 0x63 ^ 0x64 = 0x07, so differs is not 0. A shorter text is
    // filled up with zeros to keep the index in range; its length has already marked it as
    // different.
    for (size_t i = 0; i < secret.size(); ++i) differs |= unsigned(uint8_t(secret[i] ^ (i < given.size() ? given[i] : 0)));
    if (differs) return RefuseChange(client, kGrant, replies);
    client.granted = true;
    replies.push_back(ReplyStatus(kGrant, kStatusOk));
}

Commands::Commands(Passwords& passwords, Subscriptions& subs, std::string dataFolder)
    : m_passwords(passwords), m_writer(subs), m_subs(&subs), m_dataFolder(std::move(dataFolder)) {}

FrameWriter ReplyStatus(uint8_t code, uint32_t status) {
    FrameWriter reply(code);
    reply.U32(status);
    return reply;
}

void Commands::Dispatch(ClientSession& client, const uint8_t* body, size_t size,
                        std::vector<FrameWriter>& replies) {
    // An empty body has no code that a reply could carry, so it is dropped without one.
    if (size == 0) return;
    const uint8_t code = body[0];
    FrameReader in(body + 1, size - 1);
    DispatchOne(client, code, in, replies);
    // What keeps a connection that is not granted alive: the requests that
    // change its subscriptions, acknowledge its notifications or hold a
    // recorder read.
    client.heard = code == kOpenSubscriber || code == kCloseSubscriber || code == kSubscribe ||
                   code == kUnsubscribe || code == kListAdd || code == kListRemove ||
                   code == kAcknowledge || code == kAcknowledgeAgain || code == 14 || code == 15;
    // After the commands that change links the reading is planned again.
    const bool linksChanged = code == kCloseSubscriber || code == kSubscribe || code == kUnsubscribe ||
                              code == kListAdd || code == kListRemove;
    // This has to follow DispatchOne, so that the plan is made from the links as the handler left
    // them. A refused request with one of these codes also leads here.
    if (linksChanged && m_subs && m_slots) m_subs->Replan(*m_slots);
}

// In this switch a return means the request has been dealt with, while a break falls through to
// the kStatusUnknownCommand reply at the end. A new command must therefore return after its
// handler, or the client gets a second reply.
void Commands::DispatchOne(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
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
        // This code gets no reply at all, not even an unknown-command status.
        case kIgnored: return;
        case kSetPasswords: SetPasswords(client, in, replies); return;
        case kGrant: GrantOwner(client, in, replies); return;
        case kOpenSubscriber: OpenSubscriber(client, in, replies); return;
        case kCloseSubscriber: CloseSubscriber(client, in, replies); return;
        case kWrite: WriteVariables(client, in, replies); return;
        case kRead: if (!m_subs) break; ReadVariables(client, in, replies); return;
        case kSubscribe: if (!m_subs) break; Subscribe(client, in, replies); return;
        case kUnsubscribe: if (!m_subs) break; Unsubscribe(client, in, replies); return;
        case kListAdd: case kListRemove: if (!m_subs) break; LoadList(client, code, in, replies); return;
        case 12: case 13: case 14: case 15: case 16: case 20: case 21: case 22: case 24: case 29:
            if (!m_recorders) break;
            RecorderCommand(client, code, in, replies);
            return;
        // The scratch file codes need no slots, so they skip the m_slots test that guards the slot
        // codes below.
        case 25: case 26: case 27: case 28: AdminCommand(client, code, in, replies); return;
        case 48: case 49: case 50: case 51: case 52:
            if (!m_slots) break;
            AdminCommand(client, code, in, replies);
            return;
        case kAcknowledge:
        case kAcknowledgeAgain: if (!m_subs) break; Acknowledge(client, code, in); return;
        case kReserved: {
            const uint32_t password = in.U32();
            const uint32_t number = in.U32();
            if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
            if (!UserOk(client, password))
                return replies.push_back(ReplyStatus(code, kStatusBadUser));
            if (client.subscriber == 0 || number != client.subscriber)
                return replies.push_back(ReplyStatus(code, kStatusNotOwnSubscriber));
            FrameWriter reply(code);
            reply.U32(kStatusReserved).String("Invalid command");
            replies.push_back(std::move(reply));
            return;
        }
        default: break;
    }
    replies.push_back(ReplyStatus(code, kStatusUnknownCommand));
}

void Commands::OpenSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    // These two fields are read and dropped; they still have to be present, or the request is
    // malformed.
    in.U32();
    in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusMalformed));
    if (!UserOk(client, password))
        return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusBadUser));
    // A client that already has a subscriber skips both ways of getting one and is told its
    // existing number again, so a repeated open changes nothing.
    if (client.subscriber == 0 && m_subs) {
        // The session's address is handed over as the user pointer that Notify casts back. The
        // session must therefore stay at that address until DropSubscriber has deleted the
        // subscriber.
        client.subscriber = m_subs->CreateSubscriber(Notify, &client);
        if (client.subscriber == 0) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusError | 0x20001));
    }
    if (client.subscriber == 0) {
        // The smallest free number from 1.
        uint16_t number = 1;
        // The walk relies on m_subscribers being in ascending order: with 1, 2 and 4 in use it
        // stops at 4 with number 3.
        for (uint16_t used : m_subscribers) {
            if (used != number) break;
            ++number;
        }
        // With all numbers from 1 to 65535 in use, the 16-bit counter wraps to 0, which is also
        // the mark for no subscriber.
        if (number == 0) return replies.push_back(ReplyStatus(kOpenSubscriber, kStatusError | 0x20001));
        m_subscribers.insert(number);
        client.subscriber = number;
    }
    FrameWriter reply(kOpenSubscriber);
    reply.U32(kStatusOk).U32(client.subscriber);
    replies.push_back(std::move(reply));
}

// Gives back what the session holds, an open recorder read and its subscriber. The fields are set
// to 0 on the way, so a second call finds nothing left to end or delete.
void Commands::Release(ClientSession& client) {
    ForgetGoneRecorder(client);
    if (client.openRecorder != 0 && m_recorders) m_recorders->ReadEnd(client.openRecorder);
    client.openRecorder = 0;
    client.openSerial = 0;
    DropSubscriber(client);
}

void Commands::DropSubscriber(ClientSession& client) {
    if (client.subscriber != 0 && m_subs) m_subs->DeleteSubscriber(client.subscriber);
    // Numbers handed out by m_subs were not entered in this set by OpenSubscriber; erasing an
    // absent number does nothing.
    if (client.subscriber != 0) m_subscribers.erase(client.subscriber);
    client.subscriber = 0;
}

void Commands::CloseSubscriber(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusMalformed));
    if (!UserOk(client, password))
        return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusBadUser));
    if (client.subscriber == 0 || number != client.subscriber)
        return replies.push_back(ReplyStatus(kCloseSubscriber, kStatusNotOwnSubscriber));
    DropSubscriber(client);
    replies.push_back(ReplyStatus(kCloseSubscriber, kStatusOk));
}

void Commands::WriteVariables(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    const uint8_t count = in.U8();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kWrite, kStatusMalformed));
    // Writes reach the controller: only with a configured user password.
    if (!PasswordOk(client, m_passwords.user, password)) return replies.push_back(ReplyStatus(kWrite, kStatusBadUser));
    ChangeGranted(client, password);
    if (client.subscriber == 0 || number != client.subscriber)
        return replies.push_back(ReplyStatus(kWrite, kStatusNotOwnSubscriber));
    struct Failed {
        ResourceKey key;
        Descriptor d;
        uint32_t status;
    };
    std::vector<Failed> failed;
    // Items are written as they are read, not after the whole frame has been checked. If the third
    // item cannot be read, the first two have already gone to m_writer and the client gets a
    // single status for the request.
    for (unsigned i = 0; i < count; ++i) {
        ResourceKey key;
        if (!ReadResourceKey(in, key)) return replies.push_back(ReplyStatus(kWrite, kStatusBadKey));
        Descriptor d;
        if (!ReadDescriptor(in, d)) return replies.push_back(ReplyStatus(kWrite, kStatusBadDescriptor));
        Value v;
        if (!ReadValue(in, d, v)) return replies.push_back(ReplyStatus(kWrite, kStatusBadValue));
        std::string text;
        // A value that was read but cannot be turned into text fails only its own item, because
        // the reader already stands at the next one. A value that cannot be read ends the request,
        // as the start of the next item is then unknown.
        const uint32_t status = ValueToText(d, v, text) ? m_writer.Write(key, d, text) : kStatusBadValue;
        if (status != 0) failed.push_back({key, d, status});
    }
    // A write that succeeds for every item is not answered; a client hears of it only through
    // failures.
    if (failed.empty()) return;
    FrameWriter reply(kWrite);
    // The count was one byte, so there are at most 255 failures and the cast loses nothing.
    reply.U32(kStatusSomeFailed).U8(static_cast<uint8_t>(failed.size()));
    for (const Failed& f : failed) {
        reply.U32(f.key.number);
        WriteDescriptor(reply, f.d);
        reply.U32(f.status);
    }
    replies.push_back(std::move(reply));
}

void Commands::SetPasswords(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t admin = in.U32();
    const uint32_t user = in.U32();
    // All three fields are read before anything is changed, so a truncated frame leaves both
    // passwords as they were.
    if (!in.Ok()) return replies.push_back(ReplyStatus(kSetPasswords, kStatusMalformed));
    if (!PasswordOk(client, m_passwords.admin, password)) return replies.push_back(ReplyStatus(kSetPasswords, kStatusBadAdmin));
    m_passwords.admin = admin;
    m_passwords.user = user;
    replies.push_back(ReplyStatus(kSetPasswords, kStatusOk));
}

// The common opening of the read, subscribe, unsubscribe and list requests. On false the refusal
// is already among the replies and the caller just returns; on true the reader stands at the first
// field after the subscriber number.
bool Commands::Admit(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    if (!in.Ok()) {
        replies.push_back(ReplyStatus(code, kStatusMalformed));
        return false;
    }
    if (!UserOk(client, password)) {
        replies.push_back(ReplyStatus(code, kStatusBadUser));
        return false;
    }
    // The test for 0 is needed because a client without a subscriber could otherwise send 0 and
    // match.
    if (client.subscriber == 0 || number != client.subscriber) {
        replies.push_back(ReplyStatus(code, kStatusNotOwnSubscriber));
        return false;
    }
    return true;
}

void Commands::ReadVariables(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    if (!Admit(client, kRead, in, replies)) return;
    const uint8_t count = in.U8();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kRead, kStatusMalformed));
    // Every item is registered as a one-time read first (the same variable
    // twice in one request is refused the second time). No read reaches a
    // target through a resource slot here, so each registered item is
    // answered from the variable's current value, which ends its read.
    struct Item {
        ResourceKey key;
        Descriptor d;
        uint32_t status;
    };
    std::vector<Item> items;
    // Ends only the reads that were registered with status 0. Each way out after the first
    // ReadOnce has to call this, or those reads stay registered and a later request for the same
    // variable would meet them.
    auto endReads = [&] {
        for (const Item& item : items)
            if (item.status == 0) m_subs->ReadDone(client.subscriber, item.key, item.d);
    };
    for (unsigned i = 0; i < count; ++i) {
        Item item;
        const bool keyOk = ReadResourceKey(in, item.key);
        // If the key is bad the descriptor is not read at all, and keyOk then tells which of the
        // two statuses to send.
        if (!keyOk || !ReadDescriptor(in, item.d)) {
            endReads();
            return replies.push_back(ReplyStatus(kRead, keyOk ? kStatusBadDescriptor : kStatusBadKey));
        }
        item.status = m_subs->ReadOnce(client.subscriber, item.key, item.d, m_slots);
        items.push_back(item);
    }
    FrameWriter reply(kRead);
    bool someFailed = false;
    // The status is written as kStatusOk for now, since the item results are known only after the
    // loop below.
    reply.U32(kStatusOk).U8(count);
    for (const Item& item : items) {
        Value v;
        // An item refused at registration keeps that status and its value is not fetched.
        const uint32_t status = item.status != 0 ? item.status : m_subs->Current(item.key, item.d, v);
        reply.U32(item.key.number);
        WriteDescriptor(reply, item.d);
        reply.U32(status == 0 ? 0 : status | kStatusError);
        if (status == 0) WriteValue(reply, item.d, v);
        someFailed |= status != 0;
    }
    endReads();
    if (someFailed) {
        const uint32_t flag = kStatusSomeFailed;
        // Overwrites the status in place, highest byte first: k = 0 puts bits 24 to 31 into byte 1
        // and k = 3 puts bits 0 to 7 into byte 4. Byte 0 is the code and stays.
        for (int k = 0; k < 4; ++k) reply.Body()[1 + k] = static_cast<uint8_t>(flag >> (24 - 8 * k));
    }
    replies.push_back(std::move(reply));
}

void Commands::Subscribe(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    if (!Admit(client, kSubscribe, in, replies)) return;
    const uint8_t count = in.U8();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kSubscribe, kStatusMalformed));
    struct Item {
        uint32_t ref, handle, status;
    };
    std::vector<Item> items;
    // Each link is made as soon as its item has been read. An item that cannot be read ends the
    // request with a single status, and the links made before it remain.
    for (unsigned i = 0; i < count; ++i) {
        ResourceKey key;
        if (!ReadResourceKey(in, key)) return replies.push_back(ReplyStatus(kSubscribe, kStatusBadKey));
        Descriptor d;
        if (!ReadDescriptor(in, d)) return replies.push_back(ReplyStatus(kSubscribe, kStatusBadDescriptor));
        LinkSettings s;
        // The client chooses this reference; it comes back in the reply and in each notification,
        // so the client can match them to its own variable.
        s.clientReference = in.U32();
        s.periodMs = in.U32();
        s.notifyMode = in.U8();
        if (!in.Ok()) return replies.push_back(ReplyStatus(kSubscribe, kStatusBadLink));
        uint32_t handle = 0;
        const uint32_t status = m_subs->Subscribe(client.subscriber, key, d, s, nullptr, handle);
        // A link reused is no error: its handle is the existing one.
        items.push_back({s.clientReference, handle,
                         status == 0 || status == kSubLinkReused ? status : status | kStatusError});
    }
    bool someFailed = false;
    for (const Item& item : items) someFailed |= item.status != 0;
    FrameWriter reply(kSubscribe);
    reply.U32(someFailed ? kStatusSomeFailed : kStatusOk).U8(count);
    for (const Item& item : items) reply.U32(item.ref).U32(item.handle).U32(item.status);
    replies.push_back(std::move(reply));
}

void Commands::Unsubscribe(ClientSession& client, FrameReader& in, std::vector<FrameWriter>& replies) {
    if (!Admit(client, kUnsubscribe, in, replies)) return;
    const uint8_t count = in.U8();
    if (!in.Ok()) return replies.push_back(ReplyStatus(kUnsubscribe, kStatusMalformed));
    std::vector<std::pair<uint32_t, uint32_t>> items;
    bool someFailed = false;
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t handle = in.U32();
        if (!in.Ok()) return replies.push_back(ReplyStatus(kUnsubscribe, kStatusMalformed));
        uint32_t ref = 0;
        // The reply names each item by ref, which the call fills in, not by the handle the client
        // sent. It is preset to 0 for the case that the call leaves it alone.
        const uint32_t status = m_subs->Unsubscribe(client.subscriber, handle, ref);
        someFailed |= status != 0;
        items.emplace_back(ref, status);
    }
    FrameWriter reply(kUnsubscribe);
    reply.U32(someFailed ? kStatusSomeFailed : kStatusOk).U8(count);
    for (const auto& [ref, status] : items) reply.U32(ref).U32(status);
    replies.push_back(std::move(reply));
}

void Commands::Acknowledge(ClientSession& client, uint8_t code, FrameReader& in) {
    // Nothing is replied, not even to a wrong password or subscriber.
    const uint32_t password = in.U32();
    const uint32_t number = in.U32();
    const uint8_t count = in.U8();
    std::vector<uint32_t> handles;
    // Handles are collected first and acted on only after the checks below, so a truncated frame
    // acknowledges nothing. The test of in.Ok() ends the loop early when the count promises more
    // than the frame holds.
    for (unsigned i = 0; i < count && in.Ok(); ++i) handles.push_back(in.U32());
    if (!in.Ok() || !UserOk(client, password) || client.subscriber == 0 ||
        number != client.subscriber)
        return;
    if (code != kAcknowledge) return;  // the second acknowledgement has no effect
    for (uint32_t handle : handles) m_subs->Acknowledge(client.subscriber, handle);
}

void Commands::LoadList(ClientSession& client, uint8_t code, FrameReader& in, std::vector<FrameWriter>& replies) {
    if (!Admit(client, code, in, replies)) return;
    std::string name;
    // A name that does not fit is no reason to stop: the rest is still read, so that each entry
    // can be answered with kStatusListName.
    const bool fits = in.String(kListNameLimit, name);
    const uint32_t key = in.U32();
    const uint8_t count = in.U8();
    std::vector<uint32_t> entries;
    for (unsigned i = 0; i < count; ++i) entries.push_back(in.U32());
    if (!in.Ok()) return replies.push_back(ReplyStatus(code, kStatusMalformed));
    FrameWriter reply(code);
    // This status speaks for the name only. With a fitting name it is kStatusOk even if entries
    // fail, so a client has to look at the result beside each entry.
    reply.U32(fits ? kStatusOk : kStatusSomeFailed).U8(count);
    const ListMode mode = code == kListAdd ? ListMode::kAdd : ListMode::kRemove;
    for (uint32_t entry : entries) {
        uint32_t result = kStatusListName;
        if (fits) {
            result = VariableListApply(*m_subs, m_dataFolder, mode, client.subscriber, name, key, entry);
            if (result != 0) result |= kStatusError;
        }
        reply.U32(entry).U32(result);
    }
    replies.push_back(std::move(reply));
}

}  // namespace qordts
