// Requests of resource and target information, configuration passwords,
// the server command, the warning log, the upload list and data upload.
#include <cstring>
#include <initializer_list>

#include "exchange/Tgx_Internal.h"
#include "exchange/Tgx_ReqReply.h"
#include "exchange/Tgx_Requests.h"

using namespace tgx_req;

namespace {

enum : uint8_t {
    kSrvCmd = 61,
    kWngGet = 86,
    kWngFlush = 87,
    kResInfo = 112,
    kResPouInfo = 113,
    kUpload = 117,
    kRdbCrcCheck = 118,
    kRdccVers = 119,
    kCapabilities = 120,
    kPasswdCheck = 121,
    kPasswdChange = 122,
    kTgxBufSz = 123,
    kUploadList = 124,
};

constexpr uint32_t kPasswordForm = 8;
// The asynchronous upload decoder copies at most this many bytes.
constexpr uint32_t kUploadNotifSize = 512;

// [code, 0, value as 16 bits, second value as 32 bits].
int16_t InfoRequest(strTgxCnx* cnx, uint16_t id, uint8_t code, uint16_t value, uint32_t pou,
                    strTgxResInfo* record) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 8, [&](Writer& w) { w.U8(code).U8(0).U16(value).U32(pou); }, &reply);
    if (rc != 0) return rc;
    return DecodeResInfo(reply, record);
}

int16_t NotifInfo(strTgxCnx* cnx, uint8_t code, strTgxResInfo* record) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, code, &reply); rc != 0) return rc;
    return DecodeResInfo(reply, record);
}

// The 8-byte forms of the given passwords; the clear texts go no further.
int16_t PasswordForms(const char* const* passwords, uint32_t n, uint8_t (*forms)[kPasswordForm]) {
    for (uint32_t i = 0; i < n; ++i) {
        if (!passwords[i]) return tgx::Fail(TGX_ERR_ARGUMENT);
        if (dsysEncryptPassword8(passwords[i], forms[i]) != 0) return -1;
    }
    return 0;
}

int16_t PasswordRequest(strTgxCnx* cnx, uint16_t id, uint8_t code,
                        std::initializer_list<const char*> passwords) {
    uint8_t forms[2][kPasswordForm] = {};
    const auto n = static_cast<uint32_t>(passwords.size());
    int16_t rc = PasswordForms(passwords.begin(), n, forms);
    if (rc == 0)
        rc = Send(cnx, id, 1 + n * kPasswordForm, [&](Writer& w) {
            w.U8(code);
            for (uint32_t i = 0; i < n; ++i) w.Bytes(forms[i], kPasswordForm);
        });
    std::memset(forms, 0, sizeof forms);
    return rc;
}

// Warnings decoded from a reply; a reply without the marker decodes nothing
// and fails only when `unmarkedFails`.
int16_t Warnings(const Reply& reply, strTgxWngEntry* entries, uint16_t maximum, uint16_t* count,
                 uint16_t* more, bool unmarkedFails) {
    const int16_t rc = DecodeWarnings(reply, entries, maximum, count, more);
    if (rc != 1) return rc;
    return unmarkedFails ? tgx::Fail(TGX_ERR_REPLY_MALFORMED) : 0;
}

}  // namespace

extern "C" {

int16_t tgxResInfoGet(strTgxCnx* cnx, uint16_t id, uint16_t value, strTgxResInfo* record) {
    return InfoRequest(cnx, id, kResInfo, value, 0, record);
}
int16_t tgxResPouInfoGet(strTgxCnx* cnx, uint16_t id, uint16_t value, uint32_t pou,
                         strTgxResInfo* record) {
    return InfoRequest(cnx, id, kResPouInfo, value, pou, record);
}
int16_t tgxOnNotifResInfoGet(strTgxCnx* cnx, strTgxResInfo* record) {
    return NotifInfo(cnx, kResInfo, record);
}
int16_t tgxOnNotifResPouInfoGet(strTgxCnx* cnx, strTgxResInfo* record) {
    return NotifInfo(cnx, kResPouInfo, record);
}
int16_t tgxResRdbCrcCheck(strTgxCnx* cnx, uint16_t id, uint32_t checksum) {
    return ByteValueRequest(cnx, id, kRdbCrcCheck, 1, checksum);
}

int16_t tgxTgtRdccVersGet(strTgxCnx* cnx, uint16_t id, uint32_t* version) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 2, [](Writer& w) { w.U8(kRdccVers).U8(0); }, &reply);
    if (rc != 0) return rc;
    return DecodeU32At(reply, 2, version);
}
int16_t tgxOnNotifTgtRdccVersGet(strTgxCnx* cnx, uint32_t* version) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kRdccVers, &reply); rc != 0) return rc;
    return DecodeU32At(reply, 2, version);
}

int16_t tgxResCapabilitiesGet(strTgxCnx* cnx, uint16_t id, strTgxResCapabilities* record) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 2, [](Writer& w) { w.U8(kCapabilities).U8(0); }, &reply);
    if (rc != 0) return rc;
    return DecodeCapabilities(reply, record);
}
int16_t tgxOnNotifResCapabilitiesGet(strTgxCnx* cnx, strTgxResCapabilities* record) {
    Reply reply;
    const int16_t rc = Notif(cnx, kCapabilities, &reply);
    if (rc != 0) return rc;
    return DecodeCapabilities(reply, record);
}

int16_t tgxTgtGetTgxBufSz(strTgxCnx* cnx, uint16_t id, uint32_t* size1, uint32_t* size2) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 1, [](Writer& w) { w.U8(kTgxBufSz); }, &reply);
    if (rc != 0) return rc;
    return DecodeBufSizes(reply, size1, size2);
}
int16_t tgxOnNotifTgtGetTgxBufSz(strTgxCnx* cnx, uint32_t* size1, uint32_t* size2) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kTgxBufSz, &reply); rc != 0) return rc;
    return DecodeBufSizes(reply, size1, size2);
}

int16_t tgxConfPasswdCheck(strTgxCnx* cnx, uint16_t id, const char* password) {
    return PasswordRequest(cnx, id, kPasswdCheck, {password});
}
int16_t tgxConfPasswdChange(strTgxCnx* cnx, uint16_t id, const char* oldPassword,
                            const char* newPassword) {
    return PasswordRequest(cnx, id, kPasswdChange, {oldPassword, newPassword});
}

int16_t tgxSrvCmd(strTgxCnx* cnx, uint16_t id, uint32_t command, uint32_t value1, uint32_t value2,
                  uint32_t value3, uint32_t value4, uint32_t* result1, uint32_t* result2,
                  uint32_t maximum, uint8_t* data) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 22,
        [&](Writer& w) {
            w.U8(kSrvCmd).U8(0).U32(command).U32(value1).U32(value2).U32(value3).U32(value4);
        },
        &reply);
    if (rc != 0) return rc;
    return DecodeSrvCmd(reply, result1, result2, maximum, data);
}
int16_t tgxOnNotifSrvCmd(strTgxCnx* cnx, uint32_t* result1, uint32_t* result2, uint32_t maximum,
                         uint8_t* data) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kSrvCmd, &reply); rc != 0) return rc;
    return DecodeSrvCmd(reply, result1, result2, maximum, data);
}

int16_t tgxWngGet(strTgxCnx* cnx, uint16_t id, strTgxWngEntry* entries, uint16_t maximum,
                  uint16_t* count, uint16_t* more) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 5, [&](Writer& w) { w.U8(kWngGet).U8(0).U8(0).U16(maximum); }, &reply);
    if (rc != 0) return rc;
    return Warnings(reply, entries, maximum, count, more, false);
}
int16_t tgxWngFlush(strTgxCnx* cnx, uint16_t id) {
    return Send(cnx, id, 3, [](Writer& w) { w.U8(kWngFlush).U8(0).U8(0); });
}
int16_t tgxOnNotifWngGet(strTgxCnx* cnx, strTgxWngEntry* entries, uint16_t maximum, uint16_t* count,
                         uint16_t* more) {
    Reply reply;
    const int16_t rc = Notif(cnx, kWngGet, &reply);
    if (rc != 0) return rc;
    return Warnings(reply, entries, maximum, count, more, true);
}
int16_t tgxOnNotifWngFlush(strTgxCnx* cnx) {
    Reply reply;
    return Notif(cnx, kWngFlush, &reply);
}

int16_t tgxUploadData(strTgxCnx* cnx, uint16_t id, uint16_t value, const char* name, uint32_t size,
                      uint32_t offset, void* destination) {
    if (!name) return tgx::Fail(TGX_ERR_ARGUMENT);
    const size_t n = std::strlen(name);
    if (n > kTextMax) return tgx::Fail(TGX_ERR_TOO_LONG);
    Reply reply;
    const int16_t rc = Send(
        cnx, id, n + 14,
        [&](Writer& w) {
            w.U8(kUpload).U8(0).U16(value).U32(size).U32(offset).Text(name,
                                                                      static_cast<uint32_t>(n));
        },
        &reply);
    if (rc != 0) return rc;
    return DecodeUpload(reply, size, destination, nullptr, nullptr, nullptr, nullptr);
}
int16_t tgxOnNotifUploadData(strTgxCnx* cnx, uint16_t* value, char* name, void* destination,
                             uint32_t* length, uint32_t* value2) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kUpload, &reply); rc != 0) return rc;
    return DecodeUpload(reply, kUploadNotifSize, destination, value, name, length, value2);
}

}  // extern "C"

int16_t tgxUploadList(strTgxCnx* cnx, uint16_t id, uint16_t start, strTgxUploadFile* files,
                      uint16_t maximum, uint16_t* count, uint16_t* total) {
    Reply reply;
    const int16_t rc = Send(
        cnx, id, 4, [&](Writer& w) { w.U8(kUploadList).U8(0).U16(start); }, &reply);
    if (rc != 0) return rc;
    return DecodeUploadList(reply, maximum, files, nullptr, count, total);
}
int16_t tgxOnNotifUploadList(strTgxCnx* cnx, uint16_t* start, strTgxUploadFile* files,
                             uint16_t maximum, uint16_t* count, uint16_t* total) {
    Reply reply;
    if (const int16_t rc = Notif(cnx, kUploadList, &reply); rc != 0) return rc;
    return DecodeUploadList(reply, maximum, files, start, count, total);
}
