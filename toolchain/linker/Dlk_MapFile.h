#pragma once
// The map file and the download order file of a linked resource
// (Dlk_CMapFile). The map file lists the POUs in download order and every
// linked variable with its address, kind, type, direction, retain attribute,
// size and scope, for people and for tools that look addresses up;
// "\DwlOrder.txt" lists the POU names one per line in number order.
//
// Takes: the link results (POU records sorted by number, the sizes of the
// data blocks, the final variable list). Leaves: "<name>_TC.map" or
// "<name>_WS.map" and "DwlOrder.txt" in the build folder, CR LF lines, each
// written beside its place and renamed only when whole. Needs before: the
// link and its memory layout.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Dlk_Records.h"

// What the map file and the download order read of a linked resource.
struct Dlk_LinkResults {
    std::vector<Dlk_CPouNumber> pous;  // ascending POU number
    std::vector<uint32_t> blockSizes;  // byte size of each data block
    Dlk_VariableList variables;        // the final variable list
};

// Results of WriteMapFile.
enum : int32_t {
    DLK_MAP_NOT_WRITTEN = 0,  // the file could not be created or written
    DLK_MAP_WRITTEN = 1,
    DLK_MAP_NONE = 2,  // the target gets no map file (extension not "tc" or "ws")
};

class Dlk_CMapFile {
public:
    // `name` (the last component of the folder) takes the suffix "_TC" or
    // "_WS" of the extension; the file is folder + name + ".map".
    int32_t WriteMapFile(const std::string& folder, std::string& name, const Dlk_LinkResults& link,
                         const std::string& extension);
    // True at once when `skip` is set; else writes folder + "DwlOrder.txt";
    // false when it cannot be written.
    bool WriteDownloadOrder(const std::string& folder, const Dlk_LinkResults& link, bool skip);

    // The creation date written into the map file (now by default).
    void SetClock(std::time_t when) { m_clock = when; }

    // The type name of a link type code ("" for an unknown code).
    static const char* TypeName(int16_t code);

private:
    std::time_t m_clock = 0;
};

// Writes `text` to `path` through a temporary beside it: true when the
// whole text reached the file.
bool Dlk_WriteWholeFile(const std::string& path, const std::string& text);
