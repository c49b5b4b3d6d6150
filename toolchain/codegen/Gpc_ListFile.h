#pragma once
// The raw listing of an object file (GpcCListFile): every record with its
// raw numbers (symbol numbers, codes in hexadecimal), one line each.
//
// Takes: the compile context (its current file is the object file, opened
// for reading; its type and block tables name instance classes) and the
// object file's address mode. Leaves: the listing file, written whole; the
// input still open.
#include <cstdint>
#include <string>

class cls_gclb0ctx;

class GpcCListFile {
public:
    explicit GpcCListFile(cls_gclb0ctx& ctx) : m_rCtx(ctx) {}

    // Lists the records to the end of the input into a new file at `path`
    // in the address mode (1 16-bit, 2 32-bit); 0 when listed, 1 (traced)
    // when there is no input or the listing file cannot be created or
    // written.
    int32_t ListObjectFile(const std::string& path, int32_t addressMode);

private:
    cls_gclb0ctx& m_rCtx;
};
