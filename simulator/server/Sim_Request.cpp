// The request decoder: one table of the requests the simulator serves, a
// handler per entry that decodes the request's fields, calls the kernel and
// writes the reply's fields. A handler reads through a checking reader and
// calls the kernel only when the request was exactly as long as its layout.
#include "simulator/server/Sim_Request.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sim_request {

// Reads a request's fields; reading past the end marks it malformed and
// gives zeros.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint8_t U8() { return Take(1) ? bytes_[at_ - 1] : 0; }
    uint16_t U16() {
        if (!Take(2)) return 0;
        return static_cast<uint16_t>(bytes_[at_ - 2] << 8 | bytes_[at_ - 1]);
    }
    uint32_t U32() {
        const uint32_t high = U16();
        return high << 16 | U16();
    }
    std::span<const uint8_t> Bytes(uint64_t n) {
        if (!Take(n)) return {};
        return bytes_.subspan(at_ - n, n);
    }
    // Everything read, nothing left over.
    bool Whole() const { return ok_ && at_ == bytes_.size(); }
    size_t Left() const { return ok_ ? bytes_.size() - at_ : 0; }

private:
    bool Take(uint64_t n) {
        if (!ok_ || n > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Writes a reply's fields, numbers big-endian.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    Writer& U8(uint32_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Writer& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    Writer& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    Writer& Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
        return *this;
    }
    Writer& Zeros(size_t n) {
        out_.insert(out_.end(), n, 0);
        return *this;
    }
    // A text in a zero-filled field of `size` bytes, cut to `size`.
    Writer& Field(const std::string& s, size_t size) {
        const size_t n = std::min(s.size(), size);
        Bytes(s.data(), n);
        return Zeros(size - n);
    }
    // A length byte, the characters (at most 255) and a terminator.
    Writer& Text(const std::string& s) {
        const size_t n = std::min<size_t>(s.size(), 255);
        return U8(static_cast<uint32_t>(n)).Bytes(s.data(), n).U8(0);
    }
    size_t Size() const { return out_.size(); }

private:
    std::vector<uint8_t>& out_;
};

// One request being answered.
struct Call {
    Sim_IKernel& kernel;
    const Sim_RequestContext& context;
    uint8_t code;
    Reader in;
    Writer out;
    size_t room;  // bytes the whole reply may take
    uint16_t target() const { return context.target; }
    // Entries of `size` bytes that still fit in the reply after `head`
    // more bytes.
    size_t Fit(size_t size, size_t head = 0) const {
        const size_t used = out.Size() + head;
        return used >= room ? 0 : (room - used) / size;
    }
};

using Handler = Sim_Status (*)(Call&);

constexpr Sim_Status kMalformed = SIM_STATUS_MALFORMED;
constexpr size_t kFrameHead = 3;        // id, kind, status
constexpr uint32_t kFileField = 32;     // file names with their terminator
constexpr uint32_t kSystemText = 15;    // texts of the system information
constexpr uint8_t kWarningMarker = 88;  // warning replies carry it after the status
constexpr size_t kResInfoNameMax = 255;

// ---------------------------------------------------------------------------
// Shared shapes

// [code, 0, two specific bytes, u32 length, u32 offset, data].
struct PacketFields {
    uint16_t specific = 0;
    uint32_t offset = 0;
    std::span<const uint8_t> data;
};
bool ReadPacket(Call& c, PacketFields* p) {
    c.in.U8();
    p->specific = c.in.U16();
    const uint32_t length = c.in.U32();
    p->offset = c.in.U32();
    p->data = c.in.Bytes(length);
    return c.in.Whole();
}

// The usable part of a download answer: bytes 2 to 7 unused, 8-11 the
// target's buffer size.
void WriteBufferSize(Call& c, uint32_t size) { c.out.Zeros(6).U32(size); }

// `name` when it is a plain file name (no folder part, no "." or ".."),
// else empty.
std::string PlainName(std::string name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\:") != std::string::npos)
        return {};
    for (const char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20) return {};
    return name;
}

// A name in a 32-byte field: its terminator within the field, and a plain
// file name (no folder part, no "." or ".."), else empty.
std::string FileName(Reader& in) {
    const std::span<const uint8_t> field = in.Bytes(kFileField);
    if (field.size() != kFileField) return {};
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    if (end == field.end()) return {};
    return PlainName(std::string(field.begin(), end));
}

// ---------------------------------------------------------------------------
// Resource control and information

Sim_Status KernelState(Call& c) {
    if (!c.in.Whole()) return kMalformed;
    uint8_t state = 0;
    const Sim_Status s = c.kernel.KernelState(c.target(), state);
    c.out.U8(state);
    return s;
}

Sim_Status Control(Call& c) {
    const uint32_t value = c.code == static_cast<uint8_t>(Sim_EControl::Save) ? c.in.U32() : 0;
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.Control(c.target(), static_cast<Sim_EControl>(c.code), value);
}

Sim_Status ResInfo(Call& c) {
    c.in.U8();
    const uint16_t resource = c.in.U16();
    const uint32_t pou = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    Sim_ResourceInfo info;
    const Sim_Status s = c.code == 112 ? c.kernel.ResourceInfo(c.target(), resource, info)
                                       : c.kernel.PouInfo(c.target(), resource, pou, info);
    c.out.U16(info.number);
    for (const uint32_t v : info.values) c.out.U32(v);
    c.out.Bytes(info.bytes.data(), info.bytes.size());
    c.out.Text(info.name.substr(0, kResInfoNameMax));
    return s;
}

// [code, 0, 1, u32 checksum] for 46 and 118.
Sim_Status Checksum(Call& c) {
    c.in.U8();
    c.in.U8();
    const uint32_t checksum = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    return c.code == 46 ? c.kernel.ModifyChecksumAdd(c.target(), checksum)
                        : c.kernel.ChecksumCheck(c.target(), checksum);
}

Sim_Status RdccVersion(Call& c) {
    c.in.U8();
    if (!c.in.Whole()) return kMalformed;
    uint32_t version = 0;
    const Sim_Status s = c.kernel.RdccVersion(c.target(), version);
    c.out.U32(version);
    return s;
}

Sim_Status Capabilities(Call& c) {
    c.in.U8();
    if (!c.in.Whole()) return kMalformed;
    Sim_Capabilities caps;
    const Sim_Status s = c.kernel.Capabilities(c.target(), caps);
    c.out.U8(caps.major).U8(caps.minor);
    for (const uint32_t v : caps.values) c.out.U32(v);
    return s;
}

Sim_Status BufferSizes(Call& c) {
    if (!c.in.Whole()) return kMalformed;
    uint32_t size1 = c.context.bufferSize;
    uint32_t size2 = c.context.sendSize;
    const Sim_Status s = c.kernel.BufferSizes(c.target(), size1, size2);
    c.out.U32(size1).U32(size2);
    return s;
}

// ---------------------------------------------------------------------------
// Download and on-line change

// [16, 0, 0, u32 value], [20, 0, kind, u32 value], [31, 0, kind, u32 value].
Sim_Status DownloadInit(Call& c) {
    c.in.U8();
    const uint8_t kind = c.in.U8();
    const uint32_t value = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    uint32_t size = c.context.bufferSize;
    uint16_t number = 0;
    Sim_Status s;
    if (c.code == 16)
        s = c.kernel.DownloadPrepare(c.target(), value, size);
    else if (c.code == 20)
        s = c.kernel.DownloadOptionInit(c.target(), kind, value, size);
    else
        s = c.kernel.ModifyNewDelta(c.target(), kind, value, number, size);
    WriteBufferSize(c, size);
    if (c.code == 31) c.out.U16(number);
    return s;
}

Sim_Status DownloadPacket(Call& c) {
    PacketFields p;
    if (!ReadPacket(c, &p)) return kMalformed;
    Sim_Packet packet;
    packet.kind = static_cast<Sim_EPacket>(c.code);
    packet.offset = p.offset;
    packet.data = p.data;
    // Option module packets carry their kind in the low byte.
    packet.number = c.code == 21 ? static_cast<uint16_t>(p.specific & 0xFF) : p.specific;
    if (c.code == 32) return c.kernel.ModifyDeltaPacket(c.target(), p.specific, p.offset, p.data);
    return c.kernel.DownloadPacket(c.target(), packet);
}

// Requests of the code alone.
Sim_Status CodeOnly(Call& c) {
    if (!c.in.Whole()) return kMalformed;
    switch (c.code) {
        case 18:
            return c.kernel.DownloadPouAlloc(c.target());
        case 22:
            return c.kernel.DownloadAbort(c.target());
        default:
            return c.kernel.ModifyClean(c.target());
    }
}

// [code, u32 value] for 23 and 34.
Sim_Status LinkOrAccept(Call& c) {
    const uint32_t value = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    return c.code == 23 ? c.kernel.DownloadLink(c.target(), value)
                        : c.kernel.ModifyAccept(c.target(), value);
}

// ---------------------------------------------------------------------------
// Debugging

Sim_Status Breakpoint(Call& c) {
    c.in.U8();
    const uint16_t pou = c.in.U16();
    const uint32_t position = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.Breakpoint(c.target(), c.code == 53, pou, position);
}

// The head of a counted list: value, total, the entries sent.
void WriteCountedHead(Call& c, uint16_t value, uint16_t total, size_t sent) {
    c.out.U16(value).U16(total).U16(static_cast<uint32_t>(sent));
}

Sim_Status BreakpointList(Call& c) {
    c.in.U8();
    const uint16_t start = c.in.U16();
    const uint16_t maximum = c.in.U16();
    const uint16_t pou = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    Sim_BreakpointList list;
    const Sim_Status s = c.kernel.BreakpointList(c.target(), start, maximum, pou, list);
    const size_t n = std::min({list.entries.size(), size_t{maximum}, c.Fit(6, 6)});
    WriteCountedHead(c, list.value, list.total, n);
    for (size_t i = 0; i < n; ++i) c.out.U16(list.entries[i].pou).U32(list.entries[i].position);
    return s;
}

Sim_Status DebugExecute(Call& c) {
    c.in.U8();
    const uint8_t command = c.in.U8();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.DebugExecute(c.target(), command);
}

Sim_Status CallStack(Call& c) {
    c.in.U8();
    const uint16_t start = c.in.U16();
    const uint16_t maximum = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    Sim_CallStack stack;
    const Sim_Status s = c.kernel.CallStack(c.target(), start, maximum, stack);
    const size_t n = std::min({stack.entries.size(), size_t{maximum}, c.Fit(14, 7)});
    WriteCountedHead(c, stack.value, stack.total, n);
    c.out.U8(stack.status);
    for (size_t i = 0; i < n; ++i) {
        const Sim_StackEntry& e = stack.entries[i];
        c.out.U16(e.value).U32(e.values[0]).U32(e.values[1]).U32(e.values[2]);
    }
    return s;
}

// [43, 0, 1, kind, u32 element], [44 or 45, 0, 1, u32 element].
Sim_Status SfcBreakpoint(Call& c) {
    c.in.U8();
    c.in.U8();
    const uint8_t kind = c.code == 43 ? c.in.U8() : 0;
    const uint32_t element = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.SfcBreakpoint(c.target(), static_cast<Sim_ESfcBreakpoint>(c.code), element,
                                  kind);
}

// ---------------------------------------------------------------------------
// Locks and forced outputs

// [35 or 36, 0, u32 address], [62 or 63, 0, u32 address, u32 value].
Sim_Status Lock(Call& c) {
    c.in.U8();
    const uint32_t address = c.in.U32();
    const uint32_t value = c.code >= 62 ? c.in.U32() : 0;
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.Lock(c.target(), c.code == 35 || c.code == 62, address, value);
}

Sim_Status IsLocked(Call& c) {
    c.in.U8();
    const uint32_t address = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    bool locked = false;
    const Sim_Status s = c.kernel.IsLocked(c.target(), address, locked);
    c.out.U32(address).U8(locked ? 1 : 0);
    return s;
}

Sim_Status OutWrite(Call& c) {
    c.in.U8();
    const uint32_t address = c.in.U32();
    Sim_OutValue value;
    value.type = c.in.U8();
    value.number = c.in.U32();
    switch (value.type) {
        case 1:
        case 2:
            if (value.number > 0xFF) return kMalformed;
            break;
        case 3:
        case 4:
        case 5:
            break;
        case SIM_TYPE_STRING: {
            // The 32-bit field is the text's length; the text and its
            // terminator follow.
            const std::span<const uint8_t> text = c.in.Bytes(uint64_t{value.number} + 1);
            if (value.number > 255 || text.empty() || text.back() != 0) return kMalformed;
            value.text.assign(text.begin(), text.end() - 1);
            value.number = 0;
            break;
        }
        default:
            return kMalformed;
    }
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.OutWrite(c.target(), address, value);
}

Sim_Status LockedList(Call& c) {
    c.in.U8();
    const uint16_t start = c.in.U16();
    const uint16_t maximum = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    Sim_LockedList list;
    const Sim_Status s = c.kernel.LockedList(c.target(), start, maximum, list);
    const size_t n = std::min({list.addresses.size(), size_t{maximum}, c.Fit(4, 6)});
    WriteCountedHead(c, list.value, list.total, n);
    for (size_t i = 0; i < n; ++i) c.out.U32(list.addresses[i]);
    return s;
}

// ---------------------------------------------------------------------------
// Configuration manager, files, server command

Sim_Status CmgLaunch(Call& c) {
    c.in.U8();
    const uint16_t resource = c.in.U16();
    const uint8_t n = c.in.U8();
    const std::span<const uint8_t> name = c.in.Bytes(n);
    const uint8_t terminator = c.in.U8();
    if (!c.in.Whole() || terminator != 0) return kMalformed;
    return c.kernel.CmgLaunch(c.target(), resource, std::string(name.begin(), name.end()));
}

Sim_Status CmgResource(Call& c) {
    c.in.U8();
    const uint16_t resource = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.CmgResource(c.target(), static_cast<Sim_ECmgAction>(c.code), resource);
}

Sim_Status CmgResourceList(Call& c) {
    c.in.U8();
    const uint16_t capacity = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    std::vector<uint16_t> list;
    const Sim_Status s = c.kernel.CmgResourceList(c.target(), c.code == 83, list);
    const auto total = static_cast<uint16_t>(std::min<size_t>(list.size(), 0xFFFF));
    const size_t n = std::min({size_t{total}, size_t{capacity}, c.Fit(2, 4)});
    c.out.U16(total).U16(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) c.out.U16(list[i]);
    return s;
}

Sim_Status CmgCleanup(Call& c) {
    c.in.U8();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.CmgCleanup(c.target());
}

Sim_Status CmgSystemInfo(Call& c) {
    c.in.Bytes(4);
    if (!c.in.Whole()) return kMalformed;
    Sim_SystemInfo info;
    const Sim_Status s = c.kernel.CmgSystemInfo(c.target(), info);
    c.out.Zeros(2).Field(info.text1, kSystemText).U8(0).U16(info.value);
    c.out.Field(info.text2, kSystemText);
    return s;
}

// [58 or 60, 0, name field].
Sim_Status FileInitOrDelete(Call& c) {
    c.in.U8();
    const std::string name = FileName(c.in);
    if (!c.in.Whole() || name.empty()) return kMalformed;
    return c.code == 58 ? c.kernel.FileSendInit(c.target(), name)
                        : c.kernel.FileDelete(c.target(), name);
}

Sim_Status FilePacket(Call& c) {
    c.in.U8();
    const std::string name = FileName(c.in);
    const uint32_t length = c.in.U32();
    const uint32_t offset = c.in.U32();
    const uint32_t total = c.in.U32();
    const std::span<const uint8_t> data = c.in.Bytes(length);
    if (!c.in.Whole() || name.empty() || uint64_t{offset} + length > total) return kMalformed;
    return c.kernel.FilePacket(c.target(), name, offset, total, data);
}

// ---------------------------------------------------------------------------
// Upload of the files the target holds

// A file name as a length byte, the characters and a terminator, at most
// 31 characters and plain; else empty.
std::string CountedFileName(Reader& in) {
    const uint8_t n = in.U8();
    const std::span<const uint8_t> text = in.Bytes(n);
    if (in.U8() != 0 || text.size() != n || n >= kFileField) return {};
    if (std::find(text.begin(), text.end(), uint8_t{0}) != text.end()) return {};
    return PlainName(std::string(text.begin(), text.end()));
}

// [124, 0, u16 first entry] -> the counted head (first entry, total, entries
// sent), then per entry u32 size and the name counted; an entry's number is
// its place in the list.
Sim_Status StoredFiles(Call& c) {
    c.in.U8();
    const uint16_t start = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    std::vector<Sim_StoredFile> files;
    const Sim_Status s = c.kernel.StoredFiles(c.target(), files);
    // Only names an upload request can carry are listed.
    std::erase_if(files, [](const Sim_StoredFile& f) {
        return f.name.size() >= kFileField || PlainName(f.name).empty();
    });
    const size_t total = std::min<size_t>(files.size(), UINT16_MAX);
    size_t n = 0;
    size_t room = c.Fit(1, 6);
    auto size = [](const Sim_StoredFile& f) {
        return 4 + std::min<size_t>(f.name.size(), 255) + 2;
    };
    for (size_t i = start; i < total && size(files[i]) <= room; ++i, ++n) room -= size(files[i]);
    WriteCountedHead(c, start, static_cast<uint16_t>(total), n);
    for (size_t i = start; i < start + n; ++i) c.out.U32(files[i].size).Text(files[i].name);
    return s;
}

// [117, 0, u16 file number, u32 bytes wanted, u32 offset, name counted] ->
// u16 file number, u32 length d, u32 the file's whole size, d bytes (a zero
// u32 when d is 0), the name counted. The bytes are cut to the client's
// message.
Sim_Status Upload(Call& c) {
    c.in.U8();
    const uint16_t number = c.in.U16();
    const uint32_t wanted = c.in.U32();
    const uint32_t offset = c.in.U32();
    const std::string name = CountedFileName(c.in);
    if (!c.in.Whole() || name.empty()) return kMalformed;
    const size_t head = 10 + name.size() + 2;
    const uint32_t maximum = static_cast<uint32_t>(std::min<size_t>(wanted, c.Fit(1, head)));
    std::vector<uint8_t> data;
    uint32_t total = 0;
    const Sim_Status s = c.kernel.StoredFileRead(c.target(), name, offset, maximum, data, total);
    if (data.size() > maximum) data.resize(maximum);
    c.out.U16(number).U32(static_cast<uint32_t>(data.size())).U32(total);
    if (data.empty())
        c.out.U32(0);
    else
        c.out.Bytes(data.data(), data.size());
    c.out.Text(name);
    return s;
}

Sim_Status ServerCommand(Call& c) {
    c.in.U8();
    const uint32_t command = c.in.U32();
    std::array<uint32_t, 4> values{};
    for (uint32_t& v : values) v = c.in.U32();
    if (!c.in.Whole()) return kMalformed;
    Sim_ServerAnswer answer;
    const Sim_Status s = c.kernel.ServerCommand(c.target(), command, values, answer);
    c.out.U32(answer.result1).U32(answer.result2);
    c.out.Bytes(answer.data.data(), std::min(answer.data.size(), c.Fit(1)));
    return s;
}

// [121, form] and [122, old form, new form]; the forms are wiped after use.
Sim_Status Password(Call& c) {
    Sim_PasswordForm forms[2]{};
    const int n = c.code == 121 ? 1 : 2;
    for (int i = 0; i < n; ++i) {
        const std::span<const uint8_t> b = c.in.Bytes(forms[i].size());
        if (b.size() == forms[i].size()) std::copy(b.begin(), b.end(), forms[i].begin());
    }
    Sim_Status s = kMalformed;
    if (c.in.Whole())
        s = n == 1 ? c.kernel.PasswordCheck(c.target(), forms[0])
                   : c.kernel.PasswordChange(c.target(), forms[0], forms[1]);
    for (Sim_PasswordForm& f : forms) f.fill(0);
    return s;
}

// ---------------------------------------------------------------------------
// Warning log

// An entry: u32, u32, u16, two bytes, u16, three bytes, length, text, 0.
size_t WarningSize(const Sim_Warning& w) { return 18 + std::min<size_t>(w.text.size(), 255) + 1; }

Sim_Status Warnings(Call& c) {
    c.in.U8();
    c.in.U8();
    const uint16_t maximum = c.in.U16();
    if (!c.in.Whole()) return kMalformed;
    Sim_WarningLog log;
    const Sim_Status s = c.kernel.Warnings(c.target(), maximum, log);
    size_t n = 0;
    size_t room = c.Fit(1, 5);
    while (n < log.entries.size() && n < maximum && WarningSize(log.entries[n]) <= room)
        room -= WarningSize(log.entries[n++]);
    c.out.U8(kWarningMarker).U16(static_cast<uint32_t>(n)).U16(log.more);
    for (size_t i = 0; i < n; ++i) {
        const Sim_Warning& w = log.entries[i];
        c.out.U32(w.value1).U32(w.value2).U16(w.value3).U8(w.byte1).U8(w.byte2).U16(w.value4);
        c.out.Bytes(w.bytes.data(), w.bytes.size()).Text(w.text);
    }
    return s;
}

Sim_Status WarningsFlush(Call& c) {
    c.in.U8();
    c.in.U8();
    if (!c.in.Whole()) return kMalformed;
    return c.kernel.WarningsFlush(c.target());
}

// ---------------------------------------------------------------------------
// The table

enum class Does : bool { Reads, Changes };

struct Entry {
    uint8_t code;
    Handler handler;
    Does does = Does::Changes;
};

constexpr Entry kRequests[] = {
    {16, DownloadInit},
    {17, DownloadPacket},
    {18, CodeOnly},
    {19, DownloadPacket},
    {20, DownloadInit},
    {21, DownloadPacket},
    {22, CodeOnly},
    {23, LinkOrAccept},
    {24, Control},
    {25, Control},
    {26, Control},
    {27, Control},
    {28, Control},
    {29, Control},
    {30, KernelState, Does::Reads},
    {31, DownloadInit},
    {32, DownloadPacket},
    {33, CodeOnly},
    {34, LinkOrAccept},
    {35, Lock},
    {36, Lock},
    {37, IsLocked, Does::Reads},
    {38, OutWrite},
    {42, LockedList, Does::Reads},
    {43, SfcBreakpoint},
    {44, SfcBreakpoint},
    {45, SfcBreakpoint},
    {46, Checksum},
    {53, Breakpoint},
    {54, Breakpoint},
    {55, BreakpointList, Does::Reads},
    {56, DebugExecute},
    {57, CallStack, Does::Reads},
    {58, FileInitOrDelete},
    {59, FilePacket},
    {60, FileInitOrDelete},
    {61, ServerCommand},
    {62, Lock},
    {63, Lock},
    {80, CmgLaunch},
    {81, CmgResource},
    {82, CmgResource},
    {83, CmgResourceList, Does::Reads},
    {84, CmgResourceList, Does::Reads},
    {85, CmgResource},
    {86, Warnings, Does::Reads},
    {87, WarningsFlush},
    {90, CmgCleanup},
    {111, CmgSystemInfo, Does::Reads},
    {112, ResInfo, Does::Reads},
    {113, ResInfo, Does::Reads},
    {117, Upload, Does::Reads},
    {118, Checksum, Does::Reads},
    {119, RdccVersion, Does::Reads},
    {120, Capabilities, Does::Reads},
    {121, Password, Does::Reads},
    {122, Password},
    {123, BufferSizes, Does::Reads},
    {124, StoredFiles, Does::Reads},
};

const Entry* Find(uint8_t code) {
    for (const Entry& e : kRequests)
        if (e.code == code) return &e;
    return nullptr;
}

// What a frame's data may take: below the client's receive size, with room
// for at least a reply head.
size_t Room(const Sim_RequestContext& context) {
    const size_t limit = context.sendSize > kFrameHead + 1 ? context.sendSize - kFrameHead - 1 : 0;
    return std::max<size_t>(limit, 64);
}

// ---------------------------------------------------------------------------
// Variables (host order)

uint32_t HostU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void PutHost(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

constexpr size_t kVarHead = 9;  // u32 VA, u8 type, u32 count

// The bytes `count` elements of `type` take at `p` (strings packed): 0 when
// they do not hold in `avail` or a string is malformed (a count of 0 takes
// 0 bytes and is well formed: `ok` says which).
size_t ElementsLength(const uint8_t* p, size_t avail, uint8_t type, uint32_t count, bool* ok) {
    *ok = false;
    if (type != SIM_TYPE_STRING) {
        const uint32_t size = Sim_ElementSize(type);
        if (size == 0 || uint64_t{count} * size > avail) return 0;
        *ok = true;
        return size_t{count} * size;
    }
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (avail - at < 2) return 0;
        const uint8_t max = p[at];
        const uint8_t cur = p[at + 1];
        if (cur > max || avail - at < cur + size_t{SIM_STRING_EXTRA} || p[at + 2 + cur] != 0)
            return 0;
        at += cur + SIM_STRING_EXTRA;
    }
    *ok = true;
    return at;
}

// The variables of a read or write body; false when the body is malformed.
bool ReadVarList(std::span<const uint8_t> body, bool withValues, std::vector<Sim_VarValue>* vars) {
    if (body.size() < 2) return false;
    uint16_t count;
    std::memcpy(&count, body.data(), sizeof count);
    size_t at = 2;
    vars->reserve(std::min<size_t>(count, body.size() / kVarHead));
    for (uint32_t i = 0; i < count; ++i) {
        if (body.size() - at < kVarHead) return false;
        Sim_VarValue v;
        v.ref.va = HostU32(&body[at]);
        v.ref.type = body[at + 4];
        v.ref.count = HostU32(&body[at + 5]);
        at += kVarHead;
        if (v.ref.type != SIM_TYPE_STRING && Sim_ElementSize(v.ref.type) == 0) return false;
        if (withValues) {
            bool ok = false;
            const size_t n =
                ElementsLength(body.data() + at, body.size() - at, v.ref.type, v.ref.count, &ok);
            if (!ok) return false;
            v.bytes.assign(body.begin() + static_cast<long>(at),
                           body.begin() + static_cast<long>(at + n));
            at += n;
        }
        vars->push_back(std::move(v));
    }
    return at == body.size();
}

}  // namespace sim_request

using namespace sim_request;

std::vector<uint8_t> Sim_AnswerRequest(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                       std::span<const uint8_t> request) {
    std::vector<uint8_t> reply;
    if (request.empty()) return reply;
    const Sim_ClientScope client(context.client);
    const uint8_t code = request[0];
    reply = {code, SIM_STATUS_UNSUPPORTED};
    const Entry* entry = Find(code);
    if (!entry) return reply;
    Call call{kernel, context, code, Reader(request.subspan(1)), Writer(reply), Room(context)};
    const Sim_Status status = entry->handler(call);
    reply[1] = status;
    // Only a reply that holds whole in the client's message is sent.
    if (reply.size() > call.room) reply = {code, SIM_STATUS_FAILED};
    if (status != SIM_STATUS_OK) reply.resize(2);
    return reply;
}

bool Sim_RequestChanges(uint8_t code) {
    const Entry* entry = Find(code);
    return entry && entry->does == Does::Changes;
}

std::vector<uint8_t> Sim_AnswerRead(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                    std::span<const uint8_t> body) {
    const Sim_ClientScope client(context.client);
    std::vector<Sim_VarValue> list;
    if (!ReadVarList(body, false, &list)) return {SIM_STATUS_MALFORMED, 0, 0};
    // A read whose values cannot hold in the reply is refused before the
    // kernel is asked (strings take at least 3 bytes an element).
    uint64_t least = 3;
    std::vector<Sim_VarRef> refs;
    refs.reserve(list.size());
    for (const Sim_VarValue& v : list) {
        const uint32_t size =
            v.ref.type == SIM_TYPE_STRING ? SIM_STRING_EXTRA : Sim_ElementSize(v.ref.type);
        least += kVarHead + uint64_t{v.ref.count} * size;
        refs.push_back(v.ref);
    }
    if (least > Room(context)) return {SIM_STATUS_FAILED, 0, 0};
    std::vector<std::vector<uint8_t>> values;
    const Sim_Status status = kernel.ReadVariables(context.target, refs, values);
    if (status != SIM_STATUS_OK) return {status, 0, 0};
    if (values.size() != refs.size()) return {SIM_STATUS_FAILED, 0, 0};
    std::vector<uint8_t> out = {SIM_STATUS_OK};
    const auto count = static_cast<uint16_t>(refs.size());
    PutHost(out, &count, sizeof count);
    for (size_t i = 0; i < refs.size(); ++i) {
        // Each value must be exactly its variable's elements.
        bool ok = false;
        const std::vector<uint8_t>& bytes = values[i];
        const size_t n =
            ElementsLength(bytes.data(), bytes.size(), refs[i].type, refs[i].count, &ok);
        if (!ok || n != bytes.size()) return {SIM_STATUS_FAILED, 0, 0};
        PutHost(out, &refs[i].va, sizeof refs[i].va);
        out.push_back(refs[i].type);
        PutHost(out, &refs[i].count, sizeof refs[i].count);
        out.insert(out.end(), bytes.begin(), bytes.end());
        if (out.size() > Room(context)) return {SIM_STATUS_FAILED, 0, 0};
    }
    return out;
}

std::vector<uint8_t> Sim_AnswerWrite(Sim_IKernel& kernel, const Sim_RequestContext& context,
                                     std::span<const uint8_t> body) {
    const Sim_ClientScope client(context.client);
    std::vector<Sim_VarValue> list;
    if (!ReadVarList(body, true, &list)) return {SIM_STATUS_MALFORMED};
    return {kernel.WriteVariables(context.target, list)};
}
