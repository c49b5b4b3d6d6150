#pragma once
// One connection's upload work without the exchange layer: it asks the
// target through a port, takes the decoded replies, and hands out the
// events the wizard reads (file list items, the end of the list, progress
// and the end of an upload).
#include <functional>
#include <string>
#include <vector>

#include "tools/fiz/Fiz_Transfer.h"
#include "tools/kwup/Kwup_Upload.h"

class Fiz_IPort {
public:
    virtual ~Fiz_IPort() = default;
    // Each gives false when the request could not be sent.
    virtual bool AskList(uint16_t start) = 0;
    virtual bool AskPiece(uint16_t number, const std::string& name, uint32_t offset,
                          uint32_t size) = 0;
};

class Fiz_CSession {
public:
    static constexpr uint32_t kPiece = 512;  // what one upload notification holds
    using Sink = std::function<void(const Kwup_SUploadEvent&)>;

    Fiz_CSession(Fiz_IPort& port, Sink sink) : port_(port), sink_(std::move(sink)) {}

    bool GetList();
    // `ok` false: the request failed; the list ends with an internal error.
    void OnListPage(bool ok, uint16_t start, uint16_t total, const std::vector<Fiz_SFile>& files);

    // False for a number the last list did not give or a local file that
    // cannot be written.
    bool Upload(uint16_t number, const std::string& localPath);
    void OnPiece(bool ok, uint32_t total, const void* data, uint32_t length);
    void AbortUpload();
    // The target did not answer in time: the list ends, or the upload
    // stops (its temporary file removed), with a time-out event.
    void ListTimedOut();
    void PieceTimedOut();

private:
    void Post(int32_t kind, int32_t status, const Fiz_SFile* file = nullptr);
    Fiz_IPort& port_;
    Sink sink_;
    Fiz_CListing listing_;
    std::vector<Fiz_SFile> files_;  // of the last whole list
    Fiz_CReceive receive_;
    Fiz_SFile current_;
};
