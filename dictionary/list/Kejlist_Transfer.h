#pragma once
// What the dictionary list hands to other windows and programs: the drag
// records of "ROROZU_OLE_FORMAT" and the clipboard text of the four tab
// formats (its records are the dictionary data's clipboard lines), as bytes
// under MIME types named after the formats.
//
// A drag record names its source by the list's identity (process and list
// serial number) and the row's database reference; a drop checks the
// identity and looks the row up again among its own rows, so that nothing
// from another list or program is ever taken for one of its rows.
#include <cstdint>
#include <string>
#include <vector>

class QMimeData;
class CDragDropObject;

namespace kejlist {

inline constexpr const char* kDragFormat = "ROROZU_OLE_FORMAT";
// The clipboard formats of the tabs 1 to 4.
inline constexpr const char* kClipboardFormats[4] = {
    "PRO_COPY_CBFORMAT_TABVAR", "PRO_COPY_CBFORMAT_TABPAR", "PRO_COPY_CBFORMAT_TABTYPE",
    "PRO_COPY_CBFORMAT_TABDEF"};
// The format of a tab (1 to 4); empty for another tab.
std::string ClipboardFormat(int tab);
// The MIME type under which a format's bytes travel.
std::string MimeType(const std::string& format);

// One dragged row.
struct DragRecord {
    int32_t rowReference = 0;   // the database reference of the row (its key value)
    uint32_t listSerial = 0;    // the list that started the drag, in its process
    std::string pouName;        // scope cell, empty for the global scope
    std::string projectPath;
    std::string configName;
    std::string resName;
    int32_t configRef = 0;
    int32_t resRef = 0;
    int32_t refResourcePOU = 0;
    std::string varName;
    std::string source;         // identity of the list: "<process id>/<list serial>"
};

// The bytes of a drag (little-endian): the count, then each record.
std::vector<uint8_t> EncodeDragRecords(const std::vector<DragRecord>& records);
// Reads the records; false (and no record) when one does not fit the block.
bool DecodeDragRecords(const std::vector<uint8_t>& bytes, std::vector<DragRecord>& out);
// The identity text of a list of this process.
std::string ListIdentity(uint32_t listSerial);

// The records of a clipboard text (one per LF-ended line; a last line
// without its LF counts when it is not empty).
std::vector<std::string> SplitClipboardRecords(const std::string& text);

// The plain text of dragged or copied rows: cells joined by ",", rows by
// "\n", no newline at the end.
std::string RowsAsText(const std::vector<std::vector<std::string>>& rows);

// Puts and takes bytes under a format's MIME type.
void SetFormatData(QMimeData& data, const std::string& format, const std::vector<uint8_t>& bytes);
bool GetFormatData(const QMimeData& data, const std::string& format, std::vector<uint8_t>& bytes);

}  // namespace kejlist
