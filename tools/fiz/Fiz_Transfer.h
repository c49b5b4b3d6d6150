#pragma once
// The upload layer's bookkeeping, apart from the exchange layer: the file
// list gathered page by page, and one file received piece by piece into a
// temporary file beside its local path, renamed once whole.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct Fiz_SFile {
    uint16_t number = 0;  // its place in the target's list
    uint32_t size = 0;
    std::string name;
};

// The list of a target, asked from entry 0 on until the total is reached.
class Fiz_CListing {
public:
    // A page from `start`; false when it does not follow the entries held
    // (a page out of order or a total that changed), and the listing is
    // then over. `Next` gives the entry to ask next, `Done` the end.
    bool Page(uint16_t start, uint16_t total, const std::vector<Fiz_SFile>& files);
    uint16_t Next() const { return static_cast<uint16_t>(files_.size()); }
    bool Done() const { return started_ && files_.size() >= total_; }
    const std::vector<Fiz_SFile>& Files() const { return files_; }

private:
    std::vector<Fiz_SFile> files_;
    uint16_t total_ = 0;
    bool started_ = false;
};

// One file being received. Pieces must come in order: a piece at another
// offset, more bytes than the file's size, a changed size or a write error
// fail the transfer and remove the temporary file; the local file is only
// replaced when the whole file arrived.
class Fiz_CReceive {
public:
    enum class Result { More, Done, Failed };

    ~Fiz_CReceive();
    // False when the temporary file cannot be created.
    bool Start(const Fiz_SFile& file, const std::string& localPath);
    Result Piece(uint32_t offset, uint32_t total, const void* data, uint32_t length);
    // Stops the transfer: the temporary file goes, the local file stays.
    void Abort();
    uint32_t Received() const { return received_; }
    uint32_t Total() const { return file_.size; }
    bool Running() const { return out_.is_open(); }

private:
    Result Fail();
    Fiz_SFile file_;
    std::string path_, part_;
    std::ofstream out_;
    uint32_t received_ = 0;
};
