#include "tools/fiz/Fiz_Transfer.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

bool Fiz_CListing::Page(uint16_t start, uint16_t total, const std::vector<Fiz_SFile>& files) {
    // A page must follow the entries held and keep the total; an empty
    // page before the total would ask the same page again for ever.
    const bool follows = start == files_.size() && (!started_ || total == total_) &&
                         start <= total && files.size() <= size_t{total} - start &&
                         (!files.empty() || start == total);
    started_ = true;
    if (!follows) {
        total_ = static_cast<uint16_t>(files_.size());
        return false;
    }
    total_ = total;
    files_.insert(files_.end(), files.begin(), files.end());
    return true;
}

Fiz_CReceive::~Fiz_CReceive() { Abort(); }

bool Fiz_CReceive::Start(const Fiz_SFile& file, const std::string& localPath) {
    Abort();
    file_ = file;
    path_ = localPath;
    part_ = localPath + ".part";
    received_ = 0;
    out_.open(part_, std::ios::binary | std::ios::trunc);
    return out_.is_open();
}

Fiz_CReceive::Result Fiz_CReceive::Piece(uint32_t offset, uint32_t total, const void* data,
                                         uint32_t length) {
    if (!out_.is_open()) return Result::Failed;
    if (offset != received_ || total != file_.size || length > file_.size - received_ ||
        (length == 0 && received_ < file_.size))
        return Fail();
    out_.write(static_cast<const char*>(data), length);
    if (!out_) return Fail();
    received_ += length;
    if (received_ < file_.size) return Result::More;
    out_.close();
    if (out_.fail()) return Fail();
    std::error_code error;
    fs::rename(part_, path_, error);
    if (error) return Fail();
    return Result::Done;
}

void Fiz_CReceive::Abort() {
    if (!out_.is_open()) return;
    out_.close();
    std::error_code error;
    fs::remove(part_, error);
}

Fiz_CReceive::Result Fiz_CReceive::Fail() {
    out_.close();
    std::error_code error;
    fs::remove(part_, error);
    return Result::Failed;
}
