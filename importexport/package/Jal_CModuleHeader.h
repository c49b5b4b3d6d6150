#pragma once
// The module header that leads an exchange package: a 64-byte fixed part,
// the path text and the module name, then the compressed group file.
#include <cstdint>
#include <cstdio>
#include <string>

// The header in memory. Sizes, the three offsets and the padding are
// computed by the writer and used, not kept, by the reader.
struct Jal_CModuleHeaderRecord {
    std::string m_strModuleName;  // "RUV_MODULE"
    std::string m_strPath;        // PROJECT\CONFIGURATION\RESOURCE, or "\\"
    std::string m_strTargetName;  // up to 15 characters
    uint32_t m_nFormatVersion = 4;
    uint32_t m_nResourceChecksum = 0;
    uint32_t m_nModuleChecksum = 0;
    uint32_t m_nModuleId = 0;
    uint32_t m_nPayloadSize = 0;
    uint32_t m_nCompilationDate = 0;
    uint32_t m_nCompilationVersion = 0;
    uint32_t m_nContentFlag = 0;  // 1 XML documents, 0 exchange text
};

enum Jal_EByteOrder : int32_t { JAL_BIG_ENDIAN = 1, JAL_LITTLE_ENDIAN = 2 };

class Jal_CModuleHeader {
public:
    static constexpr const char* kModuleName = "RUV_MODULE";
    static constexpr uint32_t kFormatVersion = 4;

    // Reads the header of the file positioned at offset 0 and leaves it at
    // the payload; 0, or -1. The byte order is that of the format version.
    int32_t Read(std::FILE* file, Jal_CModuleHeaderRecord& record);
    // Writes the header, padded to the payload offset; 0, or -1 (also for
    // an unknown byte order, which writes nothing).
    int32_t Write(std::FILE* file, const Jal_CModuleHeaderRecord& record, int32_t byteOrder);

    // Payload offset for a path text and a module name.
    static uint32_t PayloadOffset(size_t pathLength, size_t nameLength);
};

// Result of the package operations: 0, or a group status code
// (Jal_CGroupFile::StatusText).
// Writes the package: the record (its payload size and module checksum
// taken from the compressed file) followed by the compressed file.
int32_t Jal_WritePackage(const std::string& compressedPath, const std::string& packagePath,
                         Jal_CModuleHeaderRecord record, int32_t byteOrder);
// Copies the payload of a package into a file, after checking that the
// package is one: its module name, that header and payload fill the file
// exactly, and the payload's checksum. A package that fails a check gives
// JAL_GROUP_INPUT_CORRUPTED and writes nothing. The record is filled.
int32_t Jal_ExtractPayload(const std::string& packagePath, const std::string& payloadPath,
                           Jal_CModuleHeaderRecord& record);
