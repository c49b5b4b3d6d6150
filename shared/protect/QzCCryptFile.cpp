#include "shared/protect/QzCCryptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"

namespace fs = std::filesystem;
using qzc::CFile;
using qzc::CFileException;

using QzCKey20 = std::array<unsigned char, QZC_KEY_SIZE>;

// The key of the last open or block operation, and whether OpenRead has
// succeeded once in this process. Inline variables: each library linking
// this code has its own copy of it, and all the copies use these ones.
namespace protect_detail {
inline QzCKey20 g_currentKey{};
inline bool g_openReadSucceeded = false;
}  // namespace protect_detail

namespace {

using Key20 = QzCKey20;
using protect_detail::g_currentKey;
using protect_detail::g_openReadSucceeded;

Key20 MakeKey(const std::string& text) {
    Key20 key{};
    size_t n = std::min<size_t>(text.size(), QZC_KEY_SIZE);
    std::memcpy(key.data(), text.data(), n);
    return key;
}

// The installation's default key; false when the key source has none.
bool DefaultKey(Key20& key) {
    std::string text;
    bool has = QzC_GetKeySource().DefaultKey(text) && !text.empty();
    key = has ? MakeKey(text) : Key20{};
    std::fill(text.begin(), text.end(), '\0');
    return has;
}

bool SameKey(const unsigned char* a, const unsigned char* b) {
    unsigned char diff = 0;
    for (uint32_t i = 0; i < QZC_KEY_SIZE; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Reads the marker and, for a protected file, the unscrambled key block.
// 0 no marker byte; 1 plain; 2 protected with `block` filled; -1 truncated
// key block.
int ReadHeader(CFile& file, Key20& block) {
    unsigned char marker = 0;
    if (file.CFile::Read(&marker, 1) != 1) return 0;
    if (!QzC_IsProtected(marker)) return 1;
    Key20 raw{};
    if (file.CFile::Read(raw.data(), QZC_KEY_SIZE) != QZC_KEY_SIZE) return -1;
    QzC_ScrambleDefault(raw.data(), block.data(), QZC_KEY_SIZE);
    return 2;
}

// Replaces `target` by a copy of `source` through a sibling file and a
// rename, so that the target is either old or new, never half written.
bool ReplaceWithCopy(const std::string& source, const std::string& target) {
    std::error_code ec;
    fs::path tgt(target);
    fs::path dir = tgt.has_parent_path() ? tgt.parent_path() : fs::path(".");
    std::string tmpl = (dir / (std::string(".").append(tgt.filename().string()) + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    ::close(fd);
    fs::path sibling(name.data());
    auto perms = fs::status(tgt, ec).permissions();
    bool ok = !ec && fs::copy_file(source, sibling, fs::copy_options::overwrite_existing, ec);
    if (ok) {
        fs::permissions(sibling, perms, ec);
        ec.clear();
        fs::rename(sibling, tgt, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(sibling, ec);
    return ok;
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) fs::remove(path, ec);
}

bool FirstByteMarksProtected(const std::string& fileName) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::typeBinary)) return false;
    unsigned char marker = 0;
    try {
        return file.Read(&marker, 1) == 1 && QzC_IsProtected(marker);
    } catch (const CFileException&) {
        return false;
    }
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

// ---------------------------------------------------------------------------
// Scrambler

void QzC_GetDefaultParameters(unsigned char& seed, unsigned char& step, unsigned char& modulus) {
    QzC_ScrambleParameters p = QzC_CurrentDefaultParameters();
    seed = p.seed;
    step = p.step;
    modulus = p.modulus;
}

void QzC_Scramble(const unsigned char* in, unsigned char* out, int32_t count, unsigned char* state,
                  unsigned char step, unsigned char modulus) {
    if (!in || !out || !state || count <= 0 || modulus == 0) return;
    const int mod = static_cast<int8_t>(modulus);
    unsigned char s = *state;
    for (int32_t i = 0; i < count; ++i) {
        const int sum = static_cast<int8_t>(static_cast<unsigned char>(s + step));
        s = static_cast<unsigned char>(sum % mod);
        out[i] = static_cast<unsigned char>(in[i] ^ s);
    }
    *state = s;
}

void QzC_ScrambleDefault(const unsigned char* in, unsigned char* out, int32_t count) {
    unsigned char seed, step, modulus;
    QzC_GetDefaultParameters(seed, step, modulus);
    unsigned char state = seed;
    QzC_Scramble(in, out, count, &state, step, modulus);
}

unsigned char QzC_MakeMarker() {
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    std::minstd_rand gen(static_cast<uint32_t>(now) ^ static_cast<uint32_t>(now >> 32));
    return static_cast<unsigned char>(128 + gen() % 128);
}

int QzC_IsProtected(unsigned char byte) { return (byte & 0x80) ? 1 : 0; }

void QzC_ResetCurrentKey() {
    g_currentKey.fill(0);
    g_openReadSucceeded = false;
}

// ---------------------------------------------------------------------------
// QzC_CCryptFile

QzC_CCryptFile::QzC_CCryptFile()
    : state_(0), start_(0), hasKey_(0), isProtected_(0), textMode_(0) {
    QzC_GetDefaultParameters(seed_, step_, modulus_);
}

QzC_CCryptFile::~QzC_CCryptFile() { CFile::Close(); }

void QzC_CCryptFile::TakeKeyParameters(const unsigned char* key) {
    QzC_GetDefaultParameters(seed_, step_, modulus_);
    if (key[2]) seed_ = key[2];
    if (key[5]) step_ = key[5];
    if (key[7]) modulus_ = key[7];
    state_ = seed_;
    start_ = seed_;
}

void QzC_CCryptFile::WriteHeader(const unsigned char* key) {
    unsigned char header[QZC_HEADER_SIZE];
    header[0] = QzC_MakeMarker();
    QzC_ScrambleDefault(key, header + 1, QZC_KEY_SIZE);
    CFile::Write(header, QZC_HEADER_SIZE);
}

int QzC_CCryptFile::Open(const std::string& fileName, uint32_t openFlags, CFileException* error,
                         const char* keyText, int acceptFileKey) {
    Key20 key{};
    if (keyText && *keyText) {
        key = MakeKey(keyText);
        hasKey_ = 1;
    } else if (!keyText) {
        hasKey_ = DefaultKey(key) ? 1 : 0;
    } else {
        hasKey_ = 0;
    }
    g_currentKey = key;

    isProtected_ = 0;
    textMode_ = (openFlags & typeBinary) ? 0 : 1;
    openFlags = (openFlags & ~static_cast<uint32_t>(typeText)) | typeBinary;
    if (!CFile::Open(fileName, openFlags, error)) return 0;

    try {
        if ((openFlags & kAccessMask) == modeWrite) {
            if (hasKey_) {
                isProtected_ = 1;
                TakeKeyParameters(key.data());
                WriteHeader(key.data());
            }
            return 1;
        }
        Key20 block{};
        switch (ReadHeader(*this, block)) {
        case 1:  // plain
            if (acceptFileKey || !hasKey_) {
                CFile::Seek(0, begin);
                return 1;
            }
            break;
        case 2:  // protected
            isProtected_ = 1;
            if (acceptFileKey || SameKey(block.data(), key.data())) {
                TakeKeyParameters(block.data());
                return 1;
            }
            break;
        default:  // empty file or truncated key block
            break;
        }
    } catch (const CFileException& e) {
        if (error) *error = e;
    }
    CFile::Close();
    return 0;
}

int QzC_CCryptFile::OpenRead(const std::string& fileName, CFileException* error) {
    if (!g_openReadSucceeded) {
        int result = Open(fileName, modeRead | typeText, error, nullptr, 0);
        if (result == 1) g_openReadSucceeded = true;
        return result;
    }
    isProtected_ = 0;
    if (!CFile::Open(fileName, modeRead | typeBinary, error)) return 0;
    try {
        Key20 block{};
        switch (ReadHeader(*this, block)) {
        case 1:
            if (hasKey_) return 0;
            CFile::Seek(0, begin);
            return 1;
        case 2:
            isProtected_ = 1;
            if (!SameKey(block.data(), g_currentKey.data())) return 0;
            TakeKeyParameters(block.data());
            return 1;
        default:
            return 0;
        }
    } catch (const CFileException& e) {
        if (error) *error = e;
        return 0;
    }
}

int QzC_CCryptFile::Create(const char* ownerText, const std::string& fileName,
                           CFileException* error, const char* keyText) {
    Key20 key{};
    if (keyText) {
        if (!*keyText) return 0;
        key = MakeKey(keyText);
    } else {
        std::string text;
        bool has = QzC_GetKeySource().OwnerKey(ownerText ? ownerText : "", text) && !text.empty();
        key = MakeKey(text);
        std::fill(text.begin(), text.end(), '\0');
        if (!has) return 0;
    }
    if (!CFile::Open(fileName, modeCreate | modeWrite | typeBinary, error)) return 0;
    textMode_ = 0;
    hasKey_ = 1;
    isProtected_ = 1;
    TakeKeyParameters(key.data());
    try {
        WriteHeader(key.data());
    } catch (const CFileException& e) {
        if (error) *error = e;
        CFile::Close();
        return 0;
    }
    return 1;
}

uint32_t QzC_CCryptFile::Read(void* buffer, uint32_t count) {
    uint32_t n = CFile::Read(buffer, count);
    if (isProtected_ && n > 0) {
        auto* p = static_cast<unsigned char*>(buffer);
        QzC_Scramble(p, p, static_cast<int32_t>(n), &state_, step_, modulus_);
    }
    return n;
}

void QzC_CCryptFile::Write(const void* buffer, uint32_t count) {
    if (!buffer || count == 0) return;
    if (!hasKey_) {
        CFile::Write(buffer, count);
        return;
    }
    std::vector<unsigned char> copy(static_cast<const unsigned char*>(buffer),
                                    static_cast<const unsigned char*>(buffer) + count);
    QzC_Scramble(copy.data(), copy.data(), static_cast<int32_t>(count), &state_, step_, modulus_);
    CFile::Write(copy.data(), count);
}

int QzC_CCryptFile::ReadString(std::string& line) {
    line.clear();
    // A plain file's bytes are what the file holds: a run at a time. The
    // bytes of a protected one are unscrambled one by one, in order.
    if (!isProtected_) {
        const bool ended = ReadUntil('\n', textMode_ ? '\r' : -1, line);
        return ended || !line.empty() ? 1 : 0;
    }
    char c = 0;
    while (Read(&c, 1) == 1) {
        if (c == '\n') return 1;
        if (c == '\r' && textMode_) continue;
        line += c;
    }
    return line.empty() ? 0 : 1;
}

void QzC_CCryptFile::WriteString(const char* text) {
    if (!text) return;
    WriteString(std::string(text));
}

void QzC_CCryptFile::WriteString(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    if (!out.empty()) Write(out.data(), static_cast<uint32_t>(out.size()));
}

uint64_t QzC_CCryptFile::Seek(int64_t offset, uint32_t from) {
    if (from != begin) return 0;
    if (!isProtected_) return CFile::Seek(offset, begin);
    if (offset < 0) throw CFileException(CFileException::badSeek, 0, GetFilePath());
    Rewind();
    unsigned char buf[4096];
    int64_t left = offset;
    while (left > 0) {
        uint32_t n = Read(buf, static_cast<uint32_t>(std::min<int64_t>(left, sizeof(buf))));
        if (n == 0) break;
        left -= n;
    }
    return static_cast<uint64_t>(offset);
}

void QzC_CCryptFile::Rewind() {
    if (isProtected_) {
        state_ = start_;
        CFile::Seek(QZC_HEADER_SIZE, begin);
    } else {
        CFile::Seek(0, begin);
    }
}

uint64_t QzC_CCryptFile::GetPayloadPosition() const {
    uint64_t pos = GetPosition();
    if (!isProtected_) return pos;
    return pos >= QZC_HEADER_SIZE ? pos - QZC_HEADER_SIZE : 0;
}

uint32_t QzC_CCryptFile::EncryptBuffer(const void* data, uint32_t length,
                                       std::unique_ptr<char[]>& out, const char* keyText) {
    if (!data || length == 0) return 0;
    Key20 key{};
    if (keyText) {
        if (!*keyText) return 0;
        key = MakeKey(keyText);
    } else if (!DefaultKey(key)) {
        return 0;
    }
    g_currentKey = key;
    TakeKeyParameters(key.data());
    if (length > UINT32_MAX - QZC_HEADER_SIZE) return 0;

    const uint32_t total = length + QZC_HEADER_SIZE;
    std::unique_ptr<char[]> block(new char[total]);
    auto* b = reinterpret_cast<unsigned char*>(block.get());
    QzC_ScrambleDefault(key.data(), b + 1, QZC_KEY_SIZE);
    QzC_Scramble(static_cast<const unsigned char*>(data), b + QZC_HEADER_SIZE,
                 static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)), &state_, step_,
                 modulus_);
    if (length > INT32_MAX)  // the count of one scramble call is signed
        QzC_Scramble(static_cast<const unsigned char*>(data) + INT32_MAX,
                     b + QZC_HEADER_SIZE + INT32_MAX, static_cast<int32_t>(length - INT32_MAX),
                     &state_, step_, modulus_);
    b[0] = QzC_MakeMarker();
    out = std::move(block);
    return total;
}

uint32_t QzC_CCryptFile::DecryptBuffer(const void* block, uint32_t length,
                                       std::unique_ptr<char[]>& out, const char* keyText) {
    if (!block || length <= QZC_KEY_SIZE) return 0;
    Key20 key{};
    if (keyText)
        key = MakeKey(keyText);
    else
        DefaultKey(key);
    const auto* b = static_cast<const unsigned char*>(block);
    if (!QzC_IsProtected(b[0])) return 0;
    g_currentKey = key;
    Key20 stored{};
    QzC_ScrambleDefault(b + 1, stored.data(), QZC_KEY_SIZE);
    if (!SameKey(stored.data(), key.data())) return 0;
    TakeKeyParameters(key.data());

    const uint32_t payload = length - QZC_HEADER_SIZE;
    std::unique_ptr<char[]> text(new char[payload + 1]);
    auto* t = reinterpret_cast<unsigned char*>(text.get());
    const unsigned char* src = b + QZC_HEADER_SIZE;
    uint32_t done = 0;
    while (done < payload) {  // the count of one scramble call is signed
        uint32_t n = std::min<uint32_t>(payload - done, INT32_MAX);
        QzC_Scramble(src + done, t + done, static_cast<int32_t>(n), &state_, step_, modulus_);
        done += n;
    }
    t[payload] = 0;
    out = std::move(text);
    return payload;
}

// ---------------------------------------------------------------------------
// Whole files

int QzC_CopyFile(CFile& source, CFile& destination) {
    try {
        std::vector<unsigned char> buf(QZC_COPY_BLOCK);
        for (;;) {
            uint32_t n = source.Read(buf.data(), QZC_COPY_BLOCK);
            if (n == 0) break;
            destination.Write(buf.data(), n);
        }
        destination.Flush();
        return 1;
    } catch (const CFileException&) {
        return 0;
    }
}

std::string QzC_GetTempFileName() {
    const char* dir = std::getenv("TMPDIR");
    std::string folder = (dir && *dir) ? dir : "/tmp";
    std::string tmpl = plat::paths::Join(folder, "XXXXXX.tmp");
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return "";
    ::close(fd);
    return name.data();
}

int QzC_DecryptFile(const std::string& fileName, const char* keyText) {
    QzC_CCryptFile in;
    const uint32_t flags = CFile::modeRead | CFile::typeBinary;
    if (!in.Open(fileName, flags, nullptr, keyText ? keyText : "", 0)) {
        if (!keyText || !in.Open(fileName, flags, nullptr, nullptr, 0)) return 0;
    }
    std::string temp = QzC_GetTempFileName();
    if (temp.empty()) return 0;
    CFile out;
    int ok = out.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    if (ok) ok = QzC_CopyFile(in, out);
    in.Close();
    out.Close();
    if (ok) ok = ReplaceWithCopy(temp, fileName) ? 1 : 0;
    RemoveFile(temp);
    return ok;
}

int QzC_EncryptFile(const std::string& fileName, const char* keyText) {
    // The source: a file protected under the default key is read through its
    // unscrambling stream (so no plain copy is left on disk when a later step
    // fails); a plain file as it is. A file protected under another key is
    // refused rather than scrambled a second time.
    const uint32_t flags = CFile::modeRead | CFile::typeBinary;
    QzC_CCryptFile protectedIn;
    CFile plainIn;
    CFile* in = nullptr;
    if (protectedIn.Open(fileName, flags, nullptr, nullptr, 0) && protectedIn.IsProtectedForm()) {
        in = &protectedIn;
    } else {
        protectedIn.Close();
        if (FirstByteMarksProtected(fileName)) return 0;
        if (!plainIn.Open(fileName, flags)) return 0;
        in = &plainIn;
    }
    std::string temp = QzC_GetTempFileName();
    if (temp.empty()) return 0;
    QzC_CCryptFile out;
    int ok = out.Create(nullptr, temp, nullptr, keyText);
    if (ok) ok = QzC_CopyFile(*in, out);
    in->Close();
    out.Close();
    if (ok) ok = ReplaceWithCopy(temp, fileName) ? 1 : 0;
    RemoveFile(temp);
    return ok;
}

// ---------------------------------------------------------------------------
// Password check of protected POU sources

int QzC_CheckPOUSourcePassword(const std::string& projectFolder, const std::string& keyMaterial,
                               const std::string& configuration, const std::string& resource,
                               const std::string& pou, std::array<char, 21>& password) {
    password.fill('\0');
    if (projectFolder.empty()) return -3;
    auto folder = plat::paths::FindNoCase(plat::paths::ToNative(projectFolder));
    if (!folder) return -3;

    // The names come from the project; none of them may lead out of its folder.
    if (!IsPlainName(configuration) || !IsPlainName(resource) || !IsPlainName(pou)) return -5;
    std::string path = plat::paths::Join(
        plat::paths::Join(plat::paths::Join(*folder, configuration), resource), pou + ".stf");
    auto found = plat::paths::FindNoCase(path);
    if (!found) return -5;

    CFile file;
    if (!file.Open(*found, CFile::modeRead | CFile::typeBinary)) return -5;
    Key20 block{};
    int header = 0;
    try {
        header = ReadHeader(file, block);
    } catch (const CFileException&) {
        header = 0;
    }
    file.Close();
    if (header != 2) return -1;  // no marker, plain source or truncated key block

    std::memcpy(password.data(), block.data(), QZC_KEY_SIZE);
    password[QZC_KEY_SIZE] = '\0';
    block.fill(0);
    const std::string text(password.data());

    std::string checked = QzC_GetKeySource().CheckPassword(keyMaterial, text);
    bool acceptable = !checked.empty() && std::all_of(checked.begin(), checked.end(), IsAsciiAlnum);
    std::fill(checked.begin(), checked.end(), '\0');
    if (acceptable && QzC_ValidatePOUSourcePassword(projectFolder, keyMaterial, configuration,
                                                    resource, pou, text))
        return 1;
    password.fill('\0');
    return -2;
}

int QzC_ValidatePOUSourcePassword(const std::string& projectFolder, const std::string& keyMaterial,
                                  const std::string& configuration, const std::string& resource,
                                  const std::string& pou, const std::string& password) {
    std::string protection = QzC_GetKeySource().ProtectionValue(keyMaterial, projectFolder);
    if (protection.size() > 11) protection.resize(11);
    auto module = plat::modules::Module::Load("Qesh");
    if (!module) return 0;
    auto entry = module->Entry<QeshIsValidPOUSourcePasswordFn>("QeshIsValidPOUSourcePassword");
    if (!entry) return 0;
    return entry(projectFolder.c_str(), protection.c_str(), configuration.c_str(),
                 resource.c_str(), pou.c_str(), password.c_str());
}

std::string QzC_ReplaceFile(const std::string& path,
                            const std::function<std::string(const std::string& temporary)>& write) {
    // A file that exists without write permission for its owner is
    // read-only (also for a user whom the system would let write it).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) return std::strerror(EACCES);
    const std::string temporary = path + ".saving~";
    std::string error = write(temporary);
    if (!error.empty()) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(temporary, ignored)) std::filesystem::remove(temporary, ignored);
        return error;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::remove(temporary.c_str());
        return std::strerror(err);
    }
    return {};
}

std::string QzC_WriteFileReplacing(const std::string& path, const std::string& text,
                                   const std::optional<std::string>& key) {
    return QzC_ReplaceFile(path, [&](const std::string& temporary) -> std::string {
        QzC_CCryptFile file;
        QzC_CCryptFile::CFileException error;
        if (!file.Open(temporary, qzc::CFile::modeCreate | qzc::CFile::modeWrite | qzc::CFile::typeText, &error,
                       key ? key->c_str() : nullptr))
            return error.m_lOsError ? std::strerror(error.m_lOsError) : "the file cannot be created";
        try {
            file.WriteString(text);
            file.Flush();
            file.Close();
        } catch (const qzc::CFileException& e) {
            file.Close();
            return e.m_lOsError ? std::strerror(e.m_lOsError) : e.what();
        }
        return {};
    });
}
