#pragma once
// The references dragged out of the browser's references list. They travel
// as MIME data holding the records themselves, so that any drop target, in
// this process or another, reads them without the browser's memory.
#include <string>
#include <vector>

class QMimeData;

inline constexpr const char* kYulDragMimeType = "application/x-velmora-browse-references";

struct DBP_CDragItem {
    std::string pou;
    std::string projectFolder;
    std::string configuration;
    std::string resource;
    int32_t value1 = -1, value2 = -1, value3 = -1;
    std::string entryName;
    std::string extra;
    friend bool operator==(const DBP_CDragItem&, const DBP_CDragItem&) = default;
};

// A new MIME object with the records (the caller owns it; a drag takes it over).
QMimeData* Yul_MakeDragData(const std::vector<DBP_CDragItem>& items);
// The records of MIME data; false when it holds none or they are damaged.
bool Yul_ReadDragData(const QMimeData& data, std::vector<DBP_CDragItem>& items);
