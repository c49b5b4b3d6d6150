#include "importexport/package/Jal_CModuleHeader.h"

#include "importexport/package/Jal_CGroupFile.h"
#include "importexport/package/Jal_StdioFile.h"
#include "shared/checks/CRC_Accumulator.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr size_t kFixedPart = 64;
constexpr size_t kTargetNameBytes = 16;
constexpr size_t kMaxText = 255;
constexpr size_t kChunk = 5000;
constexpr uint32_t kLittleEndianVersionLimit = 0xFFFF;

// Word offsets in the fixed part.
enum : size_t {
    kOffVersion = 16,
    kOffResourceChecksum = 20,
    kOffModuleChecksum = 24,
    kOffModuleId = 28,
    kOffTotalSize = 32,
    kOffPayloadSize = 36,
    kOffPathText = 40,
    kOffModuleName = 44,
    kOffPayload = 48,
    kOffCompilationDate = 52,
    kOffCompilationVersion = 56,
    kOffContentFlag = 60,
};

using jal_package::File;

void PutWord(uint8_t* at, uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        at[i] = static_cast<uint8_t>(value >> shift);
    }
}

uint32_t GetWord(const uint8_t* at, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        value |= static_cast<uint32_t>(at[i]) << shift;
    }
    return value;
}

bool ReadText(std::FILE* file, std::string& text) {
    text.clear();
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) return false;
        if (c == 0) return true;
        if (text.size() == kMaxText) return false;
        text.push_back(static_cast<char>(c));
    }
}

bool FileSize(std::FILE* file, uint64_t& size) {
    struct stat st{};
    if (fstat(fileno(file), &st) != 0) return false;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

// Writes the bytes in chunks of 5000 and closes the file; false on a failure.
bool WriteChunks(std::FILE* file, const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t count = std::min(kChunk, bytes.size() - at);
        if (std::fwrite(bytes.data() + at, 1, count, file) != count) return false;
    }
    return true;
}

bool WriteChunksAndClose(File file, const std::vector<uint8_t>& bytes) {
    return WriteChunks(file.get(), bytes) && std::fclose(file.release()) == 0;
}

}  // namespace

uint32_t Jal_CModuleHeader::PayloadOffset(size_t pathLength, size_t nameLength) {
    return static_cast<uint32_t>((pathLength + nameLength + 69) & ~size_t{3});
}

int32_t Jal_CModuleHeader::Write(std::FILE* file, const Jal_CModuleHeaderRecord& record,
                                 int32_t byteOrder) {
    if (byteOrder != JAL_BIG_ENDIAN && byteOrder != JAL_LITTLE_ENDIAN) return -1;
    const size_t n = record.m_strPath.size();
    const size_t m = record.m_strModuleName.size();
    if (n > kMaxText || m > kMaxText || record.m_strTargetName.size() >= kTargetNameBytes) return -1;
    const bool big = byteOrder == JAL_BIG_ENDIAN;
    const uint32_t payloadOffset = PayloadOffset(n, m);

    uint8_t fixed[kFixedPart] = {};
    std::memcpy(fixed, record.m_strTargetName.data(), record.m_strTargetName.size());
    PutWord(fixed + kOffVersion, record.m_nFormatVersion, big);
    PutWord(fixed + kOffResourceChecksum, record.m_nResourceChecksum, big);
    PutWord(fixed + kOffModuleChecksum, record.m_nModuleChecksum, big);
    PutWord(fixed + kOffModuleId, record.m_nModuleId, big);
    PutWord(fixed + kOffTotalSize, payloadOffset + record.m_nPayloadSize, big);
    PutWord(fixed + kOffPayloadSize, record.m_nPayloadSize, big);
    PutWord(fixed + kOffPathText, static_cast<uint32_t>(kFixedPart), big);
    PutWord(fixed + kOffModuleName, static_cast<uint32_t>(kFixedPart + n + 1), big);
    PutWord(fixed + kOffPayload, payloadOffset, big);
    PutWord(fixed + kOffCompilationDate, record.m_nCompilationDate, big);
    PutWord(fixed + kOffCompilationVersion, record.m_nCompilationVersion, big);
    PutWord(fixed + kOffContentFlag, record.m_nContentFlag, big);

    std::vector<uint8_t> bytes(fixed, fixed + kFixedPart);
    bytes.insert(bytes.end(), record.m_strPath.begin(), record.m_strPath.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), record.m_strModuleName.begin(), record.m_strModuleName.end());
    bytes.push_back(0);
    bytes.resize(payloadOffset, 0);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 0 : -1;
}

int32_t Jal_CModuleHeader::Read(std::FILE* file, Jal_CModuleHeaderRecord& record) {
    uint8_t fixed[kFixedPart];
    if (std::fread(fixed, 1, kFixedPart, file) != kFixedPart) return -1;
    const bool big = GetWord(fixed + kOffVersion, false) > kLittleEndianVersionLimit;
    record.m_strTargetName.assign(reinterpret_cast<const char*>(fixed),
                                  strnlen(reinterpret_cast<const char*>(fixed), kTargetNameBytes));
    if (record.m_strTargetName.size() == kTargetNameBytes) return -1;  // no NUL
    record.m_nFormatVersion = GetWord(fixed + kOffVersion, big);
    record.m_nResourceChecksum = GetWord(fixed + kOffResourceChecksum, big);
    record.m_nModuleChecksum = GetWord(fixed + kOffModuleChecksum, big);
    record.m_nModuleId = GetWord(fixed + kOffModuleId, big);
    record.m_nPayloadSize = GetWord(fixed + kOffPayloadSize, big);
    record.m_nCompilationDate = GetWord(fixed + kOffCompilationDate, big);
    record.m_nCompilationVersion = GetWord(fixed + kOffCompilationVersion, big);
    record.m_nContentFlag = GetWord(fixed + kOffContentFlag, big);
    const long pathOffset = static_cast<long>(GetWord(fixed + kOffPathText, big));
    const long nameOffset = static_cast<long>(GetWord(fixed + kOffModuleName, big));
    const long payloadOffset = static_cast<long>(GetWord(fixed + kOffPayload, big));
    if (std::fseek(file, pathOffset, SEEK_SET) != 0 || !ReadText(file, record.m_strPath)) return -1;
    if (std::fseek(file, nameOffset, SEEK_SET) != 0 || !ReadText(file, record.m_strModuleName))
        return -1;
    if (std::fseek(file, payloadOffset, SEEK_SET) != 0) return -1;
    return 0;
}

int32_t Jal_WritePackage(const std::string& compressedPath, const std::string& packagePath,
                         Jal_CModuleHeaderRecord record, int32_t byteOrder) {
    File compressed(std::fopen(compressedPath.c_str(), "rb"));
    uint64_t size = 0;
    if (!compressed || !FileSize(compressed.get(), size) || size > UINT32_MAX)
        return JAL_GROUP_CANNOT_READ_INPUT;
    std::vector<uint8_t> payload(static_cast<size_t>(size));
    if (std::fread(payload.data(), 1, payload.size(), compressed.get()) != payload.size())
        return JAL_GROUP_CANNOT_READ_INPUT;
    record.m_nPayloadSize = static_cast<uint32_t>(payload.size());
    record.m_nModuleChecksum = CRC_CAccumulator().Compute(payload.data(), payload.size());

    // A package that was there stays whole until the new one is complete.
    jal_package::PrivateReplacement package(packagePath);
    if (!package.Stream()) return JAL_GROUP_CANNOT_CREATE;
    if (Jal_CModuleHeader().Write(package.Stream(), record, byteOrder) != 0)
        return JAL_GROUP_WRITE_FAILED;
    return WriteChunks(package.Stream(), payload) && package.Commit() ? JAL_GROUP_OK
                                                                      : JAL_GROUP_WRITE_FAILED;
}

int32_t Jal_ExtractPayload(const std::string& packagePath, const std::string& payloadPath,
                           Jal_CModuleHeaderRecord& record) {
    File package(std::fopen(packagePath.c_str(), "rb"));
    if (!package) return JAL_GROUP_CANNOT_READ_GROUP;
    uint64_t fileSize = 0;
    if (!FileSize(package.get(), fileSize)) return JAL_GROUP_CANNOT_READ_GROUP;
    if (Jal_CModuleHeader().Read(package.get(), record) != 0) return JAL_GROUP_INPUT_CORRUPTED;
    const long payloadOffset = std::ftell(package.get());
    // The payload must be the rest of the file, and be what the header says.
    if (record.m_strModuleName != Jal_CModuleHeader::kModuleName || payloadOffset < 0 ||
        static_cast<uint64_t>(payloadOffset) + record.m_nPayloadSize != fileSize)
        return JAL_GROUP_INPUT_CORRUPTED;
    std::vector<uint8_t> payload(record.m_nPayloadSize);
    if (std::fread(payload.data(), 1, payload.size(), package.get()) != payload.size())
        return JAL_GROUP_INPUT_CORRUPTED;
    if (CRC_CAccumulator().Compute(payload.data(), payload.size()) != record.m_nModuleChecksum)
        return JAL_GROUP_INPUT_CORRUPTED;

    File out = jal_package::CreatePrivate(payloadPath);
    if (!out) return JAL_GROUP_CANNOT_CREATE_MEMBER;
    return WriteChunksAndClose(std::move(out), payload) ? JAL_GROUP_OK : JAL_GROUP_MEMBER_WRITE_FAILED;
}
