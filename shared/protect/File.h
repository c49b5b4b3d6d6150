#pragma once
// A plain binary file over a POSIX descriptor, with the open flags, seek
// origins and error causes of the class library's file class. Reads and
// writes go straight to the descriptor (no buffering), so the position is
// always the descriptor's. I/O failures raise qzc::CFileException.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace qzc {

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException() = default;
    CFileException(int cause, int32_t osError, std::string fileName);
    const char* what() const noexcept override;

    // Cause from an errno value.
    static int CauseFromErrno(int err);

    int m_cause = none;
    int32_t m_lOsError = 0;
    std::string m_strFileName;

private:
    std::string text_;
};

class CFile {
public:
    enum OpenFlags : uint32_t {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    static constexpr uint32_t kAccessMask = 0x0003;

    enum SeekPosition : uint32_t { begin = 0, current = 1, end = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens `fileName` with the given flags (share flags are accepted and
    // ignored). 1 on success; 0 on failure, with `error` filled when given.
    // An object that is still open is closed first. Folders are refused.
    int Open(const std::string& fileName, uint32_t openFlags, CFileException* error = nullptr);

    // Moves the position; returns the new position. Throws on failure.
    virtual uint64_t Seek(int64_t offset, uint32_t from);
    // Reads up to `count` bytes (fewer only at the end of the file).
    virtual uint32_t Read(void* buffer, uint32_t count);
    // Writes all `count` bytes or throws.
    virtual void Write(const void* buffer, uint32_t count);
    // Forces written data to the storage device.
    virtual void Flush();
    // Closes the file (nothing when closed).
    virtual void Close();

    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    uint64_t GetPosition() const;
    uint64_t GetLength() const;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& GetFilePath() const { return path_; }

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    void CheckOpen() const;
    // What Read gives a byte at a time up to the next `stop`, appended to
    // `out` without the bytes equal to `drop` (-1: none); `stop` is read and
    // not appended. True when `stop` ended it, false at the end of the file.
    // The bytes are taken from the read-ahead buffer a run at a time.
    bool ReadUntil(char stop, int drop, std::string& out);

private:
    static constexpr uint32_t kReadAhead = 4096;
    uint32_t ReadFully(unsigned char* p, uint32_t count);
    void DropReadAhead();

    int fd_ = -1;
    std::string path_;
    std::vector<unsigned char> ahead_;
    size_t aheadPos_ = 0;
    size_t aheadLen_ = 0;
};

// A text in memory read through the file interface (the text is borrowed
// and must outlive the object).
class CMemoryFile : public CFile {
public:
    explicit CMemoryFile(const std::string& text) : m_text(text) {}
    uint64_t Seek(int64_t offset, uint32_t from) override {
        const int64_t size = static_cast<int64_t>(m_text.size());
        const int64_t base = from == begin ? 0 : from == current ? static_cast<int64_t>(m_at) : size;
        m_at = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, size));
        return m_at;
    }
    uint32_t Read(void* buffer, uint32_t count) override {
        const size_t n = std::min<size_t>(count, m_text.size() - m_at);
        std::memcpy(buffer, m_text.data() + m_at, n);
        m_at += n;
        return static_cast<uint32_t>(n);
    }
    void Close() override {}

private:
    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace qzc
