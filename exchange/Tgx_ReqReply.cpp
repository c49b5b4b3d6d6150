#include "exchange/Tgx_ReqReply.h"

#include <algorithm>
#include <cstring>

namespace tgx_req {

namespace {

// Replies of code 86 that carry warnings have this byte after the status.
constexpr uint8_t kWarningMarker = 88;
// Bytes of a warning before its text length byte.
constexpr uint32_t kWarningHead = 17;
constexpr uint32_t kWarningTextMax = sizeof(strTgxWngEntry::szText) - 1;
constexpr uint32_t kSystemTextMax = 15;
constexpr uint32_t kUploadNameMax = 31;

bool Holds(const Reply& r, uint64_t end) { return r.data && end <= r.length; }

// Copies at most `max` characters of a text that may end early with a zero.
void CopyText(char* out, const uint8_t* text, uint32_t n, uint32_t max) {
    uint32_t i = 0;
    for (; i < n && i < max && text[i] != 0; ++i) out[i] = static_cast<char>(text[i]);
    out[i] = '\0';
}

// A counted list: bytes 2-3 a value, 4-5 the total, 6-7 the entries carried
// from `first` on, `size` bytes each; `decode` reads one into a record.
template <class T, class Decode>
int16_t DecodeCounted(const Reply& r, uint32_t first, uint32_t size, uint16_t maximum, T* list,
                      uint16_t* value, uint16_t* count, uint16_t* total, Decode decode) {
    if (!Holds(r, first)) return Malformed();
    const uint16_t carried = Get16(r.data + 6);
    if (!Holds(r, first + uint64_t{carried} * size)) return Malformed();
    const uint16_t taken = std::min(carried, maximum);
    if (list)
        for (uint32_t i = 0; i < taken; ++i) list[i] = decode(r.data + first + i * size);
    if (value) *value = Get16(r.data + 2);
    if (maximum != 0 && count) *count = taken;
    if (total) *total = Get16(r.data + 4);
    return 0;
}

}  // namespace

int16_t Malformed() {
    dsysFctErrnoSet(TGX_ERR_REPLY_MALFORMED);
    return -1;
}

int16_t DecodeByteAt(const Reply& r, uint32_t at, uint8_t* out) {
    if (!Holds(r, uint64_t{at} + 1)) return Malformed();
    if (out) *out = r.data[at];
    return 0;
}

int16_t DecodeU32At(const Reply& r, uint32_t at, uint32_t* out) {
    if (!Holds(r, uint64_t{at} + 4)) return Malformed();
    if (out) *out = Get32(r.data + at);
    return 0;
}

int16_t DecodeResList(const Reply& r, uint16_t* list, uint16_t* count) {
    const uint16_t capacity = list && count ? *count : 0;
    if (!Holds(r, 6) || !Holds(r, 6 + 2 * uint64_t{Get16(r.data + 4)})) {
        if (count) *count = 0;
        return Malformed();
    }
    const uint16_t total = Get16(r.data + 2);
    const uint16_t carried = Get16(r.data + 4);
    const uint16_t n = std::min(capacity, total);
    for (uint32_t i = 0; i < n; ++i) list[i] = i < carried ? Get16(r.data + 6 + 2 * i) : 0;
    if (count) *count = total;
    return 0;
}

int16_t DecodeSystemInfo(const Reply& r, char* text1, uint16_t* value, char* text2) {
    if (!Holds(r, 37)) return Malformed();
    if (text1) CopyText(text1, r.data + 4, kSystemTextMax, kSystemTextMax);
    if (value) *value = Get16(r.data + 20);
    if (text2) CopyText(text2, r.data + 22, kSystemTextMax, kSystemTextMax);
    return 0;
}

int16_t DecodePacketSize(const Reply& r, uint32_t capacity, uint32_t* size) {
    uint32_t target = 0;
    if (DecodeU32At(r, 8, &target) != 0) return -1;
    // The target's buffer holds the headers of both sides.
    uint32_t usable = target > 2 * TGX_HEADROOM ? target - 2 * TGX_HEADROOM : 0;
    usable = std::min(usable, capacity);
    if (size) *size = usable > TGX_HEADROOM ? usable - TGX_HEADROOM : 0;
    return 0;
}

int16_t DecodeNewDelta(const Reply& r, uint32_t capacity, uint16_t* number, uint32_t* size) {
    if (!Holds(r, 14)) return Malformed();
    DecodePacketSize(r, capacity, size);
    if (number) *number = Get16(r.data + 12);
    return 0;
}

int16_t DecodeBkPList(const Reply& r, uint16_t maximum, strTgxBkP* list, uint16_t* value,
                      uint16_t* count, uint16_t* total) {
    return DecodeCounted(r, 8, 6, maximum, list, value, count, total, [](const uint8_t* p) {
        return strTgxBkP{Get16(p), Get32(p + 2)};
    });
}

int16_t DecodeCallStack(const Reply& r, uint16_t maximum, strTgxStackInfoExt* list, uint16_t* value,
                        uint16_t* count, uint16_t* total, uint8_t* status) {
    const int16_t rc =
        DecodeCounted(r, 9, 14, maximum, list, value, count, total, [](const uint8_t* p) {
            return strTgxStackInfoExt{Get16(p), {Get32(p + 2), Get32(p + 6), Get32(p + 10)}};
        });
    if (rc == 0 && status) *status = r.data[8];
    return rc;
}

int16_t DecodeLockedList(const Reply& r, uint16_t maximum, uint32_t* list, uint16_t* value,
                         uint16_t* count, uint16_t* total) {
    return DecodeCounted(r, 8, 4, maximum, list, value, count, total,
                         [](const uint8_t* p) { return Get32(p); });
}

int16_t DecodeIsLocked(const Reply& r, uint32_t* address, uint8_t* locked) {
    if (!Holds(r, 7)) return Malformed();
    if (address) *address = Get32(r.data + 2);
    if (locked) *locked = r.data[6];
    return 0;
}

int16_t DecodeResInfo(const Reply& r, strTgxResInfo* record) {
    if (!Holds(r, 40) || !Holds(r, 40 + uint64_t{r.data[39]})) return Malformed();
    if (!record) return 0;
    record->usNumber = Get16(r.data + 2);
    for (uint32_t i = 0; i < 8; ++i) record->ulValue[i] = Get32(r.data + 4 + 4 * i);
    std::memcpy(record->ucByte, r.data + 36, sizeof record->ucByte);
    const uint32_t n = r.data[39];
    std::memcpy(record->szName, r.data + 40, n);
    record->szName[n] = '\0';
    return 0;
}

int16_t DecodeCapabilities(const Reply& r, strTgxResCapabilities* record) {
    if (!Holds(r, 20)) return Malformed();
    if (!record) return 0;
    record->ucByte[0] = r.data[2];
    record->ucByte[1] = r.data[3];
    for (uint32_t i = 0; i < 4; ++i) record->ulValue[i] = Get32(r.data + 4 + 4 * i);
    return 0;
}

int16_t DecodeBufSizes(const Reply& r, uint32_t* size1, uint32_t* size2) {
    if (!Holds(r, 10)) return Malformed();
    if (size1) *size1 = Get32(r.data + 2);
    if (size2) *size2 = Get32(r.data + 6);
    return 0;
}

int16_t DecodeSrvCmd(const Reply& r, uint32_t* result1, uint32_t* result2, uint32_t maximum,
                     uint8_t* data) {
    if (!Holds(r, 10)) return Malformed();
    if (r.length == 10) return 0;  // nothing after the results: outputs untouched
    if (result1) *result1 = Get32(r.data + 2);
    if (result2) *result2 = Get32(r.data + 6);
    if (data) {
        const uint32_t n = std::min(r.length - 10, maximum);
        std::memcpy(data, r.data + 10, n);
        data[n] = 0;
    }
    return 0;
}

int16_t DecodeWarnings(const Reply& r, strTgxWngEntry* entries, uint16_t maximum, uint16_t* count,
                       uint16_t* more) {
    if (!Holds(r, 3)) return Malformed();
    if (r.data[2] != kWarningMarker) return 1;
    if (!Holds(r, 7)) return Malformed();
    const uint16_t n = std::min(Get16(r.data + 3), entries ? maximum : uint16_t{0});
    // Every entry taken must lie whole in the reply before any is stored.
    uint64_t at = 7;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Holds(r, at + kWarningHead + 1)) return Malformed();
        at += kWarningHead + 1 + r.data[at + kWarningHead] + 1;
        if (!Holds(r, at)) return Malformed();
    }
    const uint8_t* p = r.data + 7;
    for (uint32_t i = 0; i < n; ++i) {
        strTgxWngEntry& e = entries[i];
        e.ulValue1 = Get32(p);
        e.ulValue2 = Get32(p + 4);
        e.usValue3 = Get16(p + 8);
        e.ucByte1 = p[10];
        e.ucByte2 = p[11];
        e.usValue4 = Get16(p + 12);
        std::memcpy(e.ucBytes, p + 14, sizeof e.ucBytes);
        const uint8_t length = p[kWarningHead];
        CopyText(e.szText, p + kWarningHead + 1, length, kWarningTextMax);
        p += kWarningHead + 1 + length + 1;
    }
    if (count) *count = n;
    if (more) *more = Get16(r.data + 5);
    return 0;
}

int16_t DecodeUpload(const Reply& r, uint32_t size, void* destination, uint16_t* value, char* name,
                     uint32_t* length, uint32_t* value2) {
    if (!Holds(r, 12)) return Malformed();
    const uint32_t d = Get32(r.data + 4);
    // Without data a 32-bit value takes its place.
    const uint64_t nameAt = 12 + uint64_t{d ? d : 4};
    if (!Holds(r, nameAt)) return Malformed();
    if (name && (!Holds(r, nameAt + 1) || !Holds(r, nameAt + 1 + r.data[nameAt])))
        return Malformed();
    uint32_t copied = 0;
    if (destination && d) {
        copied = std::min(size, d);
        std::memcpy(destination, r.data + 12, copied);
    } else if (destination) {
        const uint32_t v = Get32(r.data + 12);
        std::memcpy(destination, &v, std::min<uint32_t>(size, sizeof v));
    }
    if (value) *value = Get16(r.data + 2);
    if (length) *length = copied;
    if (value2) *value2 = Get32(r.data + 8);
    if (name) CopyText(name, r.data + nameAt + 1, r.data[nameAt], kUploadNameMax);
    return 0;
}

int16_t DecodeUploadList(const Reply& r, uint16_t maximum, strTgxUploadFile* files, uint16_t* start,
                         uint16_t* count, uint16_t* total) {
    if (!Holds(r, 8)) return Malformed();
    const uint16_t carried = Get16(r.data + 6);
    uint64_t at = 8;
    for (uint32_t i = 0; i < carried; ++i) {
        if (!Holds(r, at + 5)) return Malformed();
        const uint32_t n = r.data[at + 4];
        if (n > kUploadNameMax || !Holds(r, at + 5 + n + 1) || r.data[at + 5 + n] != 0)
            return Malformed();
        at += 5 + n + 1;
    }
    const uint16_t first = Get16(r.data + 2);
    const uint16_t taken = std::min(carried, maximum);
    at = 8;
    for (uint32_t i = 0; i < taken && files; ++i) {
        const uint32_t n = r.data[at + 4];
        files[i].ulSize = Get32(r.data + at);
        files[i].usNumber = static_cast<uint16_t>(first + i);
        CopyText(files[i].szName, r.data + at + 5, n, kUploadNameMax);
        at += 5 + n + 1;
    }
    if (start) *start = first;
    if (count) *count = files ? taken : 0;
    if (total) *total = Get16(r.data + 4);
    return 0;
}

}  // namespace tgx_req
