#include "tools/fiz/Fiz_Session.h"

#include <algorithm>

void Fiz_CSession::Post(int32_t kind, int32_t status, const Fiz_SFile* file) {
    Kwup_SUploadEvent e;
    e.SetInt(4, kind);
    e.SetInt(8, status);
    if (file) {
        e.bytes[16] = static_cast<unsigned char>(file->number & 0xFF);
        e.bytes[17] = static_cast<unsigned char>(file->number >> 8);
    }
    // A list item carries the name where an upload event has its figures.
    if (file && kind == Kwup_SUploadEvent::FileListItem)
        file->name.copy(reinterpret_cast<char*>(e.bytes + 18), 257);
    if (kind == Kwup_SUploadEvent::Upload) {
        e.SetInt(20, static_cast<int32_t>(receive_.Received()));
        e.SetInt(24, static_cast<int32_t>(current_.size));
    }
    sink_(e);
}

bool Fiz_CSession::GetList() {
    listing_ = Fiz_CListing();
    return port_.AskList(0);
}

void Fiz_CSession::OnListPage(bool ok, uint16_t start, uint16_t total,
                              const std::vector<Fiz_SFile>& files) {
    if (!ok || !listing_.Page(start, total, files)) {
        Post(Kwup_SUploadEvent::FileList, Kwup_SUploadEvent::InternalError);
        return;
    }
    if (!listing_.Done()) {
        if (!port_.AskList(listing_.Next()))
            Post(Kwup_SUploadEvent::FileList, Kwup_SUploadEvent::InternalError);
        return;
    }
    files_ = listing_.Files();
    for (const Fiz_SFile& f : files_)
        Post(Kwup_SUploadEvent::FileListItem, Kwup_SUploadEvent::Done, &f);
    Post(Kwup_SUploadEvent::FileList, Kwup_SUploadEvent::Done);
}

bool Fiz_CSession::Upload(uint16_t number, const std::string& localPath) {
    const auto it = std::find_if(files_.begin(), files_.end(),
                                 [&](const Fiz_SFile& f) { return f.number == number; });
    if (it == files_.end() || !receive_.Start(*it, localPath)) return false;
    current_ = *it;
    if (port_.AskPiece(current_.number, current_.name, 0, kPiece)) return true;
    receive_.Abort();
    return false;
}

void Fiz_CSession::OnPiece(bool ok, uint32_t total, const void* data, uint32_t length) {
    if (!receive_.Running()) return;  // aborted meanwhile
    const uint32_t offset = receive_.Received();
    const Fiz_CReceive::Result r = ok ? receive_.Piece(offset, total, data, length)
                                      : (receive_.Abort(), Fiz_CReceive::Result::Failed);
    if (r == Fiz_CReceive::Result::Failed) {
        Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::InternalError, &current_);
        return;
    }
    if (r == Fiz_CReceive::Result::Done) {
        Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Done, &current_);
        return;
    }
    Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Progress, &current_);
    if (!port_.AskPiece(current_.number, current_.name, receive_.Received(), kPiece)) {
        receive_.Abort();
        Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::InternalError, &current_);
    }
}

void Fiz_CSession::AbortUpload() {
    if (!receive_.Running()) return;
    receive_.Abort();
    Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::Ended, &current_);
}

void Fiz_CSession::ListTimedOut() { Post(Kwup_SUploadEvent::FileList, Kwup_SUploadEvent::TimeOut); }

void Fiz_CSession::PieceTimedOut() {
    if (!receive_.Running()) return;
    receive_.Abort();
    Post(Kwup_SUploadEvent::Upload, Kwup_SUploadEvent::TimeOut, &current_);
}
