#pragma once
// One configuration data file being written: created anew through a
// temporary file beside it, which replaces the file only when every byte was
// written, so a failed write leaves the previous file in place.
//
// Takes: the path, the compile context (messages) and the owner's operation
// name for the trace line. Leaves: the file, or a failure that was traced,
// reported with the path as a numbered message and counted as an error.
// Without a compile context a failure is only traced: the owner reports it
// under its own result codes.
#include "toolchain/linker/Dri_Crwof.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class cls_gclb0ctx;

// What the layouts of the data files add to reach a multiple of `alignment`
// (nothing when the alignment is 0 or less).
inline int32_t DDC_Gap(int32_t offset, int32_t alignment) {
    if (alignment <= 0) return 0;
    const int32_t rest = offset % alignment;
    return rest == 0 ? 0 : alignment - rest;
}
inline int32_t DDC_Align(int32_t offset, int32_t alignment) { return offset + DDC_Gap(offset, alignment); }

class DDC_CDataFile {
public:
    // `owner` names the writing operation in the trace line
    // ("DrsCDefRes::GenerateResParFile"). A file that cannot be created is
    // reported as message `openNumber` of `openModule` with the path.
    DDC_CDataFile(cls_gclb0ctx* ctx, std::string path, std::string owner);
    DDC_CDataFile(cls_gclb0ctx* ctx, std::string path, std::string owner, int32_t openModule, int32_t openNumber);
    ~DDC_CDataFile();
    DDC_CDataFile(const DDC_CDataFile&) = delete;
    DDC_CDataFile& operator=(const DDC_CDataFile&) = delete;

    // Creates the temporary file; false (traced and reported) when it cannot.
    bool Open();
    // The same, writing through the owner's record writer (one an object
    // file writes its symbol tables and references with) instead of the
    // file's own.
    bool Open(dri_Crwof& writer);
    // The tagged record writer on the open file (16-bit address mode unless
    // the owner's writer was given).
    dri_Crwof& Writer() { return *m_pWriter; }
    // Writes one record of a layout the record writer has no operation for.
    void PutRecord(uint16_t tag, const std::vector<uint8_t>& payload);
    // Writes text as it stands (the caller writes its own line ends).
    void PutText(const std::string& text);
    // Completes the file: true when every byte reached it and it replaced the
    // old one; otherwise the temporary is removed and the failure reported.
    bool Close();

    const std::string& GetPath() const { return m_path; }
    // What stands between the owner's name and the problem in the trace line:
    // " ->" unless the owner's line is spelt with " -> ".
    void SetTraceSeparator(std::string separator) { m_separator = std::move(separator); }

private:
    void Discard();

    cls_gclb0ctx* m_pCtx;
    std::string m_path;
    std::string m_tempPath;
    std::string m_owner;
    std::string m_separator = " ->";
    int32_t m_openModule;
    int32_t m_openNumber;
    std::FILE* m_pFile = nullptr;
    dri_Crwof m_writer;
    dri_Crwof* m_pWriter = &m_writer;
    bool m_bTextError = false;
};
