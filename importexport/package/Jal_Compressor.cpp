// The compressor of group files: LZW with fixed 11-bit codes, an explicit
// reset code and a dictionary of at most 1790 strings of 1 to 128 bytes in a
// 32,000-byte pool, found through 800 hash chains. The encoder never extends
// its string into the entry it created last, so the decoder never meets a
// code it does not know yet. The format is fixed by the packages already
// written: the codes, the bit order and the end of the stream must stay as
// they are.
#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_StdioFile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char kCompressedMagic[8] = {'@', 'K', 'W', 'R', 'z', '0', '1', '@'};
constexpr int kCodeBits = 11;
constexpr uint16_t kEndCode = 256;
constexpr uint16_t kResetCode = 257;
constexpr uint16_t kFirstEntryCode = 258;
constexpr size_t kMaxEntries = 1790;
constexpr size_t kMaxEntryLength = 128;
constexpr size_t kPoolSize = 32000;
constexpr size_t kBuckets = 800;
constexpr uint16_t kNoEntry = 0xFFFF;
constexpr size_t kBlock = 512;  // bytes read, words written, words read

using jal_package::File;

// The dictionary both sides build in the same order.
class Dictionary {
public:
    Dictionary() : m_pool(kPoolSize), m_entries(kMaxEntries) { Reset(); }

    void Reset() {
        m_count = 0;
        m_used = 0;
        std::fill(std::begin(m_heads), std::end(m_heads), kNoEntry);
    }

    // Hash of a string, extended one byte at a time.
    static uint16_t Extend(uint16_t hash, uint8_t byte) {
        return static_cast<uint16_t>(((hash + 1u) * 16u) ^ byte);
    }
    static uint16_t Hash(const uint8_t* bytes, size_t length) {
        uint16_t h = 0;
        for (size_t i = 0; i < length; ++i) h = Extend(h, bytes[i]);
        return h;
    }

    // Entry number of the string, or -1.
    int Find(const uint8_t* bytes, size_t length, uint16_t hash) const {
        for (uint16_t e = m_heads[hash % kBuckets]; e != kNoEntry; e = m_entries[e].next) {
            const Entry& entry = m_entries[e];
            if (entry.length == length && std::memcmp(&m_pool[entry.position], bytes, length) == 0)
                return e;
        }
        return -1;
    }

    // Adds the string as the next entry; false when no entry may be made.
    bool Add(const uint8_t* bytes, size_t length, uint16_t hash) {
        if (m_count >= kMaxEntries || length == 0 || length > kMaxEntryLength) return false;
        if (m_used + length >= kPoolSize) return false;
        Entry& entry = m_entries[m_count];
        entry.position = static_cast<uint16_t>(m_used);
        entry.length = static_cast<uint8_t>(length);
        entry.next = m_heads[hash % kBuckets];
        std::memcpy(&m_pool[m_used], bytes, length);
        m_used += length;
        m_heads[hash % kBuckets] = static_cast<uint16_t>(m_count);
        ++m_count;
        return true;
    }

    size_t Count() const { return m_count; }
    const uint8_t* Bytes(size_t entry) const { return &m_pool[m_entries[entry].position]; }
    size_t Length(size_t entry) const { return m_entries[entry].length; }

private:
    struct Entry {
        uint16_t position = 0;
        uint8_t length = 0;
        uint16_t next = kNoEntry;
    };
    std::vector<uint8_t> m_pool;
    std::vector<Entry> m_entries;
    uint16_t m_heads[kBuckets];
    size_t m_count = 0;
    size_t m_used = 0;
};

// Packs codes into 16-bit words from bit 15 down, each code least
// significant bit first, and writes the words little-endian in blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::FILE* out) : m_out(out) { m_words.reserve(kBlock); }

    void Emit(uint16_t code) {
        for (int i = 0; i < kCodeBits; ++i) {
            if (code & (1u << i)) m_word |= static_cast<uint16_t>(1u << m_bit);
            if (--m_bit < 0) {
                Store(m_word);
                m_word = 0;
                m_bit = 15;
            }
        }
    }

    // The end of the stream: the partly filled word when it holds a set bit,
    // the buffered words, then one zero word. The partly filled word is kept
    // even when the buffer was just written out: it may hold the last bits
    // of the last data code.
    void Finish() {
        if (m_word != 0) Store(m_word);
        Flush();
        Store(0);
        Flush();
    }

    bool Ok() const { return m_ok; }

private:
    void Store(uint16_t word) {
        m_words.push_back(word);
        if (m_words.size() == kBlock) Flush();
    }
    void Flush() {
        if (m_words.empty()) return;
        uint8_t bytes[kBlock * 2];
        for (size_t i = 0; i < m_words.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(m_words[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(m_words[i] >> 8);
        }
        if (std::fwrite(bytes, 1, m_words.size() * 2, m_out) != m_words.size() * 2) m_ok = false;
        m_words.clear();
    }

    std::FILE* m_out;
    std::vector<uint16_t> m_words;
    uint16_t m_word = 0;
    int m_bit = 15;
    bool m_ok = true;
};

// Reads the codes back; the end of the input reads as the end code.
class CodeReader {
public:
    explicit CodeReader(std::FILE* in) : m_in(in) {}

    uint16_t Next() {
        uint16_t code = 0;
        for (int j = 0; j < kCodeBits; ++j) {
            if (m_bit < 0) {
                if (!Load()) return kEndCode;
                m_bit = 15;
            }
            if (m_word & (1u << m_bit)) code |= static_cast<uint16_t>(1u << j);
            --m_bit;
        }
        return code;
    }

private:
    bool Load() {
        if (m_next == m_have) {
            const size_t got = std::fread(m_bytes, 1, sizeof m_bytes, m_in);
            m_have = got / 2;
            m_next = 0;
            if (m_have == 0) return false;
        }
        m_word = static_cast<uint16_t>(m_bytes[2 * m_next] | (m_bytes[2 * m_next + 1] << 8));
        ++m_next;
        return true;
    }

    std::FILE* m_in;
    uint8_t m_bytes[kBlock * 2];
    size_t m_have = 0;
    size_t m_next = 0;
    uint16_t m_word = 0;
    int m_bit = -1;
};

// Collects output bytes and writes them in blocks.
class ByteWriter {
public:
    explicit ByteWriter(std::FILE* out) : m_out(out) {}
    void Put(const uint8_t* bytes, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            m_buffer[m_size++] = bytes[i];
            if (m_size == kBlock) Flush();
        }
    }
    void Flush() {
        if (m_size && std::fwrite(m_buffer, 1, m_size, m_out) != m_size) m_ok = false;
        m_size = 0;
    }
    bool Ok() const { return m_ok; }

private:
    std::FILE* m_out;
    uint8_t m_buffer[kBlock];
    size_t m_size = 0;
    bool m_ok = true;
};

}  // namespace

int32_t Jal_CGroupFile::Compress(const std::string& inputPath, const std::string& outputPath) {
    File in(std::fopen(inputPath.c_str(), "rb"));
    if (!in) return JAL_GROUP_COMPRESS_FAILED;
    File out = jal_package::CreatePrivate(outputPath);
    if (!out) return JAL_GROUP_COMPRESS_FAILED;
    if (std::fwrite(kCompressedMagic, 1, sizeof kCompressedMagic, out.get()) != sizeof kCompressedMagic)
        return JAL_GROUP_COMPRESS_FAILED;

    auto dictionary = std::make_unique<Dictionary>();
    CodeWriter writer(out.get());
    // The current string w, its code and hash; "last" is the code of the
    // entry created last (none: 0).
    uint8_t w[kMaxEntryLength + 1];
    size_t wLength = 0;
    uint16_t wCode = 0;
    uint16_t wHash = 0;
    uint16_t last = 0;
    auto startWith = [&](uint8_t c) {
        w[0] = c;
        wLength = 1;
        wCode = c;
        wHash = Dictionary::Extend(0, c);
    };

    uint8_t block[kBlock];
    size_t got = 0;
    while (writer.Ok() && (got = std::fread(block, 1, sizeof block, in.get())) > 0) {
        for (size_t i = 0; i < got; ++i) {
            const uint8_t c = block[i];
            if (wLength == 0) {
                startWith(c);
                continue;
            }
            w[wLength] = c;
            const uint16_t sHash = Dictionary::Extend(wHash, c);
            const int found = dictionary->Find(w, wLength + 1, sHash);
            if (found >= 0 && found + kFirstEntryCode == last) {
                writer.Emit(wCode);
                startWith(c);
                last = 0;
            } else if (found >= 0) {
                ++wLength;
                wCode = static_cast<uint16_t>(found + kFirstEntryCode);
                wHash = sHash;
            } else {
                writer.Emit(wCode);
                if (dictionary->Add(w, wLength + 1, sHash)) {
                    last = static_cast<uint16_t>(dictionary->Count() - 1 + kFirstEntryCode);
                } else {
                    writer.Emit(kResetCode);
                    dictionary->Reset();
                    last = 0;
                }
                startWith(c);
            }
        }
    }
    if (wLength > 0) writer.Emit(wCode);
    writer.Emit(kEndCode);
    writer.Finish();
    if (std::ferror(in.get()) || !writer.Ok()) return JAL_GROUP_COMPRESS_FAILED;
    if (std::fclose(out.release()) != 0) return JAL_GROUP_COMPRESS_FAILED;
    return JAL_GROUP_OK;
}

int32_t Jal_CGroupFile::Decompress(const std::string& inputPath, const std::string& outputPath) {
    File in(std::fopen(inputPath.c_str(), "rb"));
    if (!in) return JAL_GROUP_DECOMPRESS_FAILED;
    char magic[sizeof kCompressedMagic];
    if (std::fread(magic, 1, sizeof magic, in.get()) != sizeof magic ||
        std::memcmp(magic, kCompressedMagic, sizeof magic) != 0)
        return JAL_GROUP_DECOMPRESS_FAILED;
    File out = jal_package::CreatePrivate(outputPath);
    if (!out) return JAL_GROUP_DECOMPRESS_FAILED;

    auto dictionary = std::make_unique<Dictionary>();
    CodeReader reader(in.get());
    ByteWriter writer(out.get());
    // The previous string p.
    uint8_t p[kMaxEntryLength + 1];
    size_t pLength = 0;
    bool corrupt = false;
    // Adds p followed by one byte unless the same string is known.
    auto addFollowed = [&](uint8_t byte) {
        p[pLength] = byte;
        const uint16_t hash = Dictionary::Hash(p, pLength + 1);
        if (dictionary->Find(p, pLength + 1, hash) < 0) dictionary->Add(p, pLength + 1, hash);
    };

    for (uint16_t code = reader.Next(); code != kEndCode && writer.Ok(); code = reader.Next()) {
        if (code == kResetCode) {
            dictionary->Reset();
            pLength = 0;
        } else if (code < kEndCode) {
            const uint8_t byte = static_cast<uint8_t>(code);
            writer.Put(&byte, 1);
            if (pLength > 0) addFollowed(byte);
            p[0] = byte;
            pLength = 1;
        } else if (pLength == 0) {
            // Only a byte may follow a reset; anything else is not a stream
            // this encoder wrote.
            corrupt = true;
            break;
        } else {
            const size_t entry = code - kFirstEntryCode;
            if (entry >= dictionary->Count()) {
                corrupt = true;
                break;
            }
            uint8_t bytes[kMaxEntryLength];
            const size_t length = dictionary->Length(entry);
            std::memcpy(bytes, dictionary->Bytes(entry), length);
            writer.Put(bytes, length);
            addFollowed(bytes[0]);
            std::memcpy(p, bytes, length);
            pLength = length;
        }
    }
    writer.Flush();
    if (corrupt || !writer.Ok()) return JAL_GROUP_DECOMPRESS_FAILED;
    if (std::fclose(out.release()) != 0) return JAL_GROUP_DECOMPRESS_FAILED;
    return JAL_GROUP_OK;
}
