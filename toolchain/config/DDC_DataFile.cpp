#include "toolchain/config/DDC_DataFile.h"

#include "toolchain/config/DDC_Messages.h"
#include "platform/trace/QzCTrace.h"

#include <cstdio>

DDC_CDataFile::DDC_CDataFile(cls_gclb0ctx* ctx, std::string path, std::string owner)
    : DDC_CDataFile(ctx, std::move(path), std::move(owner), ddc_msg::MODULE_OEM, ddc_msg::DATA_FILE_CREATE) {}

DDC_CDataFile::DDC_CDataFile(cls_gclb0ctx* ctx, std::string path, std::string owner, int32_t openModule,
                             int32_t openNumber)
    : m_pCtx(ctx),
      m_path(std::move(path)),
      m_tempPath(m_path + ".part"),
      m_owner(std::move(owner)),
      m_openModule(openModule),
      m_openNumber(openNumber) {}

DDC_CDataFile::~DDC_CDataFile() { Discard(); }

bool DDC_CDataFile::Open() { return Open(m_writer); }

bool DDC_CDataFile::Open(dri_Crwof& writer) {
    m_pWriter = &writer;
    m_pFile = std::fopen(m_tempPath.c_str(), "wb");
    if (!m_pFile) {
        QzCTrace_CTrace().Trace(m_owner + m_separator + "file openning error");
        DDC_PostMessage(m_pCtx, m_openModule, m_openNumber, {m_path});
        return false;
    }
    m_pWriter->SetFile(m_pFile);
    return true;
}

void DDC_CDataFile::PutRecord(uint16_t tag, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> record = {static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8),
                                   static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
    record.insert(record.end(), payload.begin(), payload.end());
    if (payload.size() > DRI_MAX_PAYLOAD || !m_pFile ||
        std::fwrite(record.data(), 1, record.size(), m_pFile) != record.size())
        m_bTextError = true;
}

void DDC_CDataFile::PutText(const std::string& text) {
    if (!m_pFile || std::fwrite(text.data(), 1, text.size(), m_pFile) != text.size()) m_bTextError = true;
}

bool DDC_CDataFile::Close() {
    if (!m_pFile) return false;
    bool ok = !m_pWriter->HasWriteError() && !m_bTextError && std::fflush(m_pFile) == 0 && !std::ferror(m_pFile);
    ok = std::fclose(m_pFile) == 0 && ok;
    m_pFile = nullptr;
    m_pWriter->SetFile(nullptr);
    if (ok) ok = std::rename(m_tempPath.c_str(), m_path.c_str()) == 0;
    if (!ok) {
        std::remove(m_tempPath.c_str());
        QzCTrace_CTrace().Trace(m_owner + m_separator + "file writing error");
        DDC_PostMessage(m_pCtx, ddc_msg::MODULE_OEM, ddc_msg::DATA_FILE_WRITE, {m_path});
    }
    return ok;
}

void DDC_CDataFile::Discard() {
    if (!m_pFile) return;
    std::fclose(m_pFile);
    m_pFile = nullptr;
    m_pWriter->SetFile(nullptr);
    std::remove(m_tempPath.c_str());
}
