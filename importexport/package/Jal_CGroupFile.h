#pragma once
// The group file of an exchange package: the exported files one after the
// other behind the magic "@KWRg01@", and the compressed form that the
// package carries ("@KWRz01@", an LZW code stream of 11-bit codes).
#include <cstdint>
#include <string>

// Status codes of the group operations; each has a text (StatusText).
enum Jal_EGroupStatus : int32_t {
    JAL_GROUP_OK = 0,
    JAL_GROUP_ERROR = -1,
    JAL_GROUP_NO_FILE = 1,
    JAL_GROUP_CANNOT_CREATE = 2,
    JAL_GROUP_CANNOT_READ_INPUT = 3,
    JAL_GROUP_WRITE_FAILED = 4,
    JAL_GROUP_CANNOT_READ_GROUP = 5,
    JAL_GROUP_NOT_A_GROUP = 6,
    JAL_GROUP_CORRUPTED = 7,
    JAL_GROUP_CANNOT_CREATE_MEMBER = 8,
    JAL_GROUP_MEMBER_WRITE_FAILED = 9,
    JAL_GROUP_COMPRESS_FAILED = 10,
    JAL_GROUP_DECOMPRESS_FAILED = 11,
    JAL_GROUP_INPUT_CORRUPTED = 12,
};

class Jal_CGroupFile {
public:
    // Groups the files that the list names. Items are separated by runs of
    // line feeds, carriage returns, "|" and "+"; each is a folder and a name
    // pattern with "*" and "?" (compared without case). Names that begin with
    // "." are left out. Members are written in name order.
    int32_t Group(const std::string& fileList, const std::string& groupPath);
    // Writes every member of the group into the folder, replacing files of
    // the same name. A member name that is not a plain file name is refused.
    int32_t Ungroup(const std::string& groupPath, const std::string& targetFolder);
    int32_t Compress(const std::string& inputPath, const std::string& outputPath);
    int32_t Decompress(const std::string& inputPath, const std::string& outputPath);
    static const char* StatusText(int32_t code);
};
