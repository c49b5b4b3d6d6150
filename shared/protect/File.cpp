#include "shared/protect/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qzc {

CFileException::CFileException(int cause, int32_t osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {
    text_ = "file error " + std::to_string(m_cause);
    if (m_lOsError) text_ += std::string(" (") + std::strerror(m_lOsError) + ")";
    if (!m_strFileName.empty()) text_ += ": " + m_strFileName;
}

const char* CFileException::what() const noexcept {
    return text_.empty() ? "file error" : text_.c_str();
}

int CFileException::CauseFromErrno(int err) {
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case EINVAL:
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

CFile::~CFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int CFile::Open(const std::string& fileName, uint32_t openFlags, CFileException* error) {
    Close();
    int flags = O_CLOEXEC;
    switch (openFlags & kAccessMask) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    auto fail = [&](int err) {
        if (error) *error = CFileException(CFileException::CauseFromErrno(err), err, fileName);
        return 0;
    };
    if (fileName.empty()) return fail(ENOENT);
    int fd;
    do {
        fd = ::open(fileName.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(err);
    }
    fd_ = fd;
    path_ = fileName;
    return 1;
}

void CFile::ThrowErrno(int err) const {
    throw CFileException(CFileException::CauseFromErrno(err), err, path_);
}

void CFile::CheckOpen() const {
    if (fd_ < 0) throw CFileException(CFileException::invalidFile, EBADF, path_);
}

uint64_t CFile::Seek(int64_t offset, uint32_t from) {
    CheckOpen();
    DropReadAhead();
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) ThrowErrno(errno);
    return static_cast<uint64_t>(pos);
}

// Reads from the descriptor until `count` bytes or the end of the file.
uint32_t CFile::ReadFully(unsigned char* p, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

// Small reads (a text read a byte at a time) are served from a read-ahead
// buffer; large ones go to the descriptor directly.
uint32_t CFile::Read(void* buffer, uint32_t count) {
    CheckOpen();
    if (count == 0) return 0;
    if (!buffer) throw CFileException(CFileException::genericException, EINVAL, path_);
    auto* p = static_cast<unsigned char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        if (aheadPos_ < aheadLen_) {
            const uint32_t take = std::min<uint32_t>(count - done, static_cast<uint32_t>(aheadLen_ - aheadPos_));
            std::memcpy(p + done, ahead_.data() + aheadPos_, take);
            aheadPos_ += take;
            done += take;
            continue;
        }
        if (count - done >= kReadAhead) return done + ReadFully(p + done, count - done);
        ahead_.resize(kReadAhead);
        aheadPos_ = 0;
        aheadLen_ = ReadFully(ahead_.data(), kReadAhead);
        if (aheadLen_ == 0) break;
    }
    return done;
}

bool CFile::ReadUntil(char stop, int drop, std::string& out) {
    CheckOpen();
    for (;;) {
        if (aheadPos_ >= aheadLen_) {
            ahead_.resize(kReadAhead);
            aheadPos_ = 0;
            aheadLen_ = ReadFully(ahead_.data(), kReadAhead);
            if (aheadLen_ == 0) return false;
        }
        const char* begin = reinterpret_cast<const char*>(ahead_.data()) + aheadPos_;
        const size_t left = aheadLen_ - aheadPos_;
        const auto* hit = static_cast<const char*>(std::memchr(begin, stop, left));
        const char* end = hit ? hit : begin + left;
        for (const char* p = begin; p < end;) {
            const auto* skip = drop < 0 ? nullptr
                                        : static_cast<const char*>(std::memchr(p, drop, size_t(end - p)));
            const char* runEnd = skip ? skip : end;
            out.append(p, size_t(runEnd - p));
            p = skip ? skip + 1 : end;
        }
        aheadPos_ += size_t(end - begin) + (hit ? 1 : 0);
        if (hit) return true;
    }
}

// Gives back to the descriptor what was read ahead and not used.
void CFile::DropReadAhead() {
    if (aheadPos_ < aheadLen_ && fd_ >= 0)
        ::lseek(fd_, -static_cast<off_t>(aheadLen_ - aheadPos_), SEEK_CUR);
    aheadPos_ = aheadLen_ = 0;
}

void CFile::Write(const void* buffer, uint32_t count) {
    CheckOpen();
    if (count == 0) return;
    DropReadAhead();
    if (!buffer) throw CFileException(CFileException::genericException, EINVAL, path_);
    const auto* p = static_cast<const unsigned char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) ThrowErrno(ENOSPC);
        done += static_cast<uint32_t>(n);
    }
}

void CFile::Flush() {
    if (fd_ < 0) return;
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
    aheadPos_ = aheadLen_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

uint64_t CFile::GetPosition() const {
    CheckOpen();
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0) ThrowErrno(errno);
    return static_cast<uint64_t>(pos) - (aheadLen_ - aheadPos_);
}

uint64_t CFile::GetLength() const {
    CheckOpen();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
    return static_cast<uint64_t>(st.st_size);
}

}  // namespace qzc
