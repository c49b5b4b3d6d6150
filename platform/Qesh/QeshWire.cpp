/*
 * Turns messages into length-prefixed frames and back, and moves those frames over a stream
 * socket. A Writer appends fields to a body, a send function puts the four-byte length in front,
 * and on the other side ReadFrame or a FrameReader recovers the body for a Reader to take apart.
 * The format carries no field names or types, so each composite Writer method and its Reader
 * counterpart must list the same fields in the same order. Reader failures are sticky, which lets
 * a caller decode a whole body and test Ok() once at the end.
 */
#include "platform/Qesh/QeshWire.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/folders/RuntimeFolder.h"

namespace qesh {

// ---------------------------------------------------------------------------
// Writer

Writer& Writer::U8(uint8_t v) {
    buf_.push_back(v);
    return *this;
}

namespace {

// Appends the `N` low bytes of `v`, lowest first, in one insert.
template <size_t N>
void AppendLittleEndian(std::vector<uint8_t>& buf, uint64_t v) {
    uint8_t bytes[N];
    // The shifts fix the byte order whatever the host's is: 0x01020304 with N = 4 is stored as 04
    // 03 02 01.
    for (size_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    buf.insert(buf.end(), bytes, bytes + N);
}

}  // namespace

Writer::Writer() { buf_.reserve(kInitialCapacity); }

Writer& Writer::U32(uint32_t v) {
    AppendLittleEndian<4>(buf_, v);
    return *this;
}

Writer& Writer::I64(int64_t v) {
    AppendLittleEndian<8>(buf_, static_cast<uint64_t>(v));
    return *this;
}

Writer& Writer::Str(const std::string& s) {
    // The byte count goes first, so text may contain zero bytes and needs no terminator; "abc"
    // becomes 03 00 00 00 61 62 63.
    U32(static_cast<uint32_t>(s.size()));
    buf_.insert(buf_.end(), s.begin(), s.end());
    return *this;
}

Writer& Writer::Bytes(const std::vector<uint8_t>& b) {
    U32(static_cast<uint32_t>(b.size()));
    buf_.insert(buf_.end(), b.begin(), b.end());
    return *this;
}

Writer& Writer::Ctx(const Context& c) {
    // Reader::Ctx reads these fields back in exactly this order; a field added or moved here has
    // to change there too, or everything after it is misread.
    Str(c.fileName).Str(c.param).Str(c.param2).Str(c.search).Str(c.replace).Str(c.text);
    for (int32_t v : c.position) I32(v);
    return Bytes(c.data);
}

Writer& Writer::Note(const Notification& n) {
    U32(n.id).Str(n.addressee).U32(n.message).I64(n.wParam).I64(n.lParam);
    U8(n.needsAnswer ? 1 : 0);
    return Ctx(n.context);
}

Writer& Writer::St(const State& s) {
    I32(s.editMode).I32(s.testMode).I32(s.simulate).I32(s.advancedOptions).I32(s.composite1499);
    return Str(s.projectPath);
}

void Writer::Wipe() {
    // The wipe must come before clear(), which sets the size to 0 and would leave nothing to
    // overwrite. The qualifier is needed because the member Wipe hides the free function.
    qesh::Wipe(buf_.data(), buf_.size());
    buf_.clear();
}

// ---------------------------------------------------------------------------
// Reader

bool Reader::Need(size_t n) {
    // Compares the bytes left with n instead of computing p_ + n, which could point past the
    // buffer for a large n taken from the wire. Once ok_ is false it stays false, so later fields
    // come back as zeros or empty.
    if (!ok_ || static_cast<size_t>(end_ - p_) < n) {
        ok_ = false;
        return false;
    }
    return true;
}

uint8_t Reader::U8() {
    if (!Need(1)) return 0;
    return *p_++;
}

uint32_t Reader::U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return v;
}

int64_t Reader::I64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += 8;
    return static_cast<int64_t>(v);
}

std::string Reader::Str(uint32_t limit) {
    uint32_t n = U32();
    // The limit is checked before anything is allocated, so a huge announced length costs no
    // memory. If U32 itself failed, n is 0 and only ok_ tells that apart from a genuine empty
    // string.
    if (!ok_ || n > limit || !Need(n)) {
        ok_ = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
}

std::vector<uint8_t> Reader::Bytes(uint32_t limit) {
    uint32_t n = U32();
    if (!ok_ || n > limit || !Need(n)) {
        ok_ = false;
        return {};
    }
    std::vector<uint8_t> b(p_, p_ + n);
    p_ += n;
    return b;
}

Context Reader::Ctx() {
    Context c;
    c.fileName = Str();
    c.param = Str();
    c.param2 = Str();
    c.search = Str();
    c.replace = Str();
    c.text = Str();
    for (int32_t& v : c.position) v = I32();
    // Data has its own limit of 65000 bytes, well above the 4096 that Str allows by default.
    c.data = Bytes(kMaxMessageData);
    return c;
}

Notification Reader::Note() {
    Notification n;
    n.id = U32();
    n.addressee = Str();
    n.message = U32();
    n.wParam = I64();
    n.lParam = I64();
    n.needsAnswer = U8() != 0;
    n.context = Ctx();
    return n;
}

State Reader::St() {
    State s;
    s.editMode = I32();
    s.testMode = I32();
    s.simulate = I32();
    s.advancedOptions = I32();
    s.composite1499 = I32();
    s.projectPath = Str();
    return s;
}

// ---------------------------------------------------------------------------
// Frames

std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    out.reserve(body.size() + 4);
    uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

namespace {

// send may take part of the data, so the loop advances until nothing is left. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE that would end the process.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // The socket's buffer is full: wait up to a second for room, then try send again
                // whatever poll reported.
                pollfd pfd{fd, POLLOUT, 0};
                ::poll(&pfd, 1, 1000);
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // 0 is end of stream; in the middle of a frame it counts as failure just like an error.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

}  // namespace

bool SendFrame(int fd, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> frame = MakeFrame(body);
    bool ok = WriteAll(fd, frame.data(), frame.size());
    // The frame is a second copy of the body; the caller's own body is left untouched.
    Wipe(frame.data(), frame.size());
    return ok;
}

bool SendFrames(int fd, const std::vector<std::vector<uint8_t>>& bodies) {
    std::vector<uint8_t> frames;
    for (const auto& body : bodies) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) frames.push_back(static_cast<uint8_t>(n >> (8 * i)));
        frames.insert(frames.end(), body.begin(), body.end());
    }
    bool ok = WriteAll(fd, frames.data(), frames.size());
    Wipe(frames.data(), frames.size());
    return ok;
}

bool ReadFrame(int fd, std::vector<uint8_t>& body) {
    uint8_t head[4];
    if (!ReadAll(fd, head, 4)) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(head[i]) << (8 * i);
    // The length is checked before the body is sized, so a peer cannot demand more than kMaxFrame
    // bytes.
    if (n == 0 || n > kMaxFrame) return false;
    body.assign(n, 0);
    return ReadAll(fd, body.data(), n);
}

FrameReader::~FrameReader() { Wipe(buf_.data(), buf_.size()); }

uint32_t FrameReader::Announced() const {
    // 0 stands for an incomplete header as well as for an announced length of 0; Next tells them
    // apart by the number of buffered bytes.
    if (buf_.size() - pos_ < 4) return 0;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(buf_[pos_ + i]) << (8 * i);
    return n;
}

bool FrameReader::HasFrame() const {
    const uint32_t n = Announced();
    // The order of the tests matters: a nonzero length proves that four header bytes are there, so
    // subtracting 4 cannot wrap below zero.
    return n != 0 && n <= kMaxFrame && buf_.size() - pos_ - 4 >= n;
}

bool FrameReader::Next(std::vector<uint8_t>& body) {
    constexpr size_t kChunk = 65536;
    while (!HasFrame()) {
        if (buf_.size() - pos_ >= 4 && (Announced() == 0 || Announced() > kMaxFrame)) return false;
        // What was consumed goes before more is read.
        Wipe(buf_.data(), pos_);
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(pos_));
        pos_ = 0;
        const size_t had = buf_.size();
        buf_.resize(had + kChunk);
        ssize_t r;
        do {
            r = ::read(fd_, buf_.data() + had, kChunk);
        } while (r < 0 && errno == EINTR);
        // Cuts the buffer back to what arrived, so that after a failed or empty read no zero
        // filler is taken for data.
        buf_.resize(had + static_cast<size_t>(r > 0 ? r : 0));
        if (r <= 0) return false;
    }
    const uint32_t n = Announced();
    body.assign(buf_.begin() + static_cast<long>(pos_ + 4), buf_.begin() + static_cast<long>(pos_ + 4 + n));
    Wipe(buf_.data() + pos_, 4 + n);
    pos_ += 4 + n;
    return true;
}

// ---------------------------------------------------------------------------
// Folders and peers

std::optional<std::string> RuntimeFolder() { return plat::folders::RuntimeFolder(); }

std::string SocketPath(const std::string& folder) { return folder + "/qesh.sock"; }
std::string LockPath(const std::string& folder) { return folder + "/qesh.lock"; }

long PeerUid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return -1;
    return static_cast<long>(cred.uid);
}

void Wipe(void* data, size_t size) {
    // explicit_bzero is used because a plain memset on memory about to be freed may be optimised
    // away.
    if (data && size > 0) explicit_bzero(data, size);
}

void WipeString(std::string& s) {
    Wipe(s.data(), s.size());
    s.clear();
}

std::string NameKey(const std::string& name) {
    std::string k = name;
    // Folds the ASCII letters only and ignores the locale, so "Zam" and "zAM" share the key "zam"
    // while other bytes stay as they are.
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

}  // namespace qesh
