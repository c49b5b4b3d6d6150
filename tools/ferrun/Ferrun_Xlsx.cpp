// The workbook container of an exchange sheet: written with libxlsxwriter,
// read with minizip and libxml2's stream reader (shared strings and the
// first worksheet only).
#include <libxml/xmlreader.h>
#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tools/ferrun/Ferrun_Sheet.h"

namespace ferrun {

namespace {

class XlsxWriter : public SheetWriter {
public:
    explicit XlsxWriter(lxw_workbook* book) : book_(book) {
        sheet_ = workbook_add_worksheet(book_, nullptr);
        header_ = workbook_add_format(book_);
        format_set_bold(header_);
        format_set_border(header_, LXW_BORDER_THIN);
        format_set_pattern(header_, LXW_PATTERN_SOLID);
        format_set_bg_color(header_, 0xE0E0E0);
        cell_ = workbook_add_format(book_);
        format_set_unlocked(cell_);
        wrap_ = workbook_add_format(book_);
        format_set_unlocked(wrap_);
        format_set_text_wrap(wrap_);
    }
    ~XlsxWriter() override {
        if (book_) workbook_close(book_);
    }
    void WriteHeader(const std::vector<std::string>& headers) override {
        for (size_t i = 0; i < headers.size(); ++i) Put(0, i, headers[i], header_);
    }
    void WriteRow(const std::vector<Cell>& cells) override {
        ++row_;
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i]) Put(row_, i, *cells[i], i < 3 ? wrap_ : cell_);
    }
    bool Finish(std::string& error) override {
        for (size_t i = 0; i < widths_.size(); ++i)
            worksheet_set_column(sheet_, i, i, std::min<double>(widths_[i] + 2, 80), nullptr);
        lxw_error rc = sheet_ ? workbook_close(book_) : LXW_ERROR_MEMORY_MALLOC_FAILED;
        book_ = nullptr;
        if (rc != LXW_NO_ERROR || failed_) {
            error = lxw_strerror(rc != LXW_NO_ERROR ? rc : failure_);
            return false;
        }
        return true;
    }

private:
    void Put(lxw_row_t row, size_t col, const std::string& text, lxw_format* format) {
        if (!sheet_ || col >= 16384) return;
        // A string cell always: the text is never read as a number or formula.
        const std::string utf8 = WorkbookText(text);
        lxw_error rc =
            worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(col), utf8.c_str(), format);
        if (rc != LXW_NO_ERROR && !failed_) failed_ = true, failure_ = rc;
        if (widths_.size() <= col) widths_.resize(col + 1, 8);
        widths_[col] = std::max(widths_[col], text.size());
    }
    lxw_workbook* book_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* cell_ = nullptr;
    lxw_format* wrap_ = nullptr;
    lxw_row_t row_ = 0;
    std::vector<size_t> widths_;
    bool failed_ = false;
    lxw_error failure_ = LXW_NO_ERROR;
};

// What a workbook may inflate to: each member at most kMaxMemberBytes, and
// beyond its first kRatioFloorBytes at most kMaxRatio times its compressed
// size. An exported workbook of 100,000 variables in the 49 columns of the
// advanced layout has a worksheet of about 200 MB at a ratio near 10.
constexpr uint64_t kMaxMemberBytes = uint64_t(1) << 30;
constexpr uint64_t kRatioFloorBytes = uint64_t(8) << 20;
constexpr uint64_t kMaxRatio = 100;
// What the rows read may hold: texts of the shared strings, cells.
constexpr uint64_t kMaxSharedBytes = uint64_t(256) << 20;
constexpr uint64_t kMaxCells = uint64_t(16) << 20;

enum class Member { kMissing, kRead, kDamaged, kTooLarge };

// One member of the zip file as the XML reader takes it, inflated piece by
// piece: it is never held whole, and its inflating stops at the bounds.
struct MemberStream {
    unzFile zip;
    uint64_t compressed = 0;
    uint64_t declared = 0;
    uint64_t inflated = 0;
    bool tooLarge = false;
    bool failed = false;

    static int Read(void* context, char* buffer, int length) {
        auto& m = *static_cast<MemberStream*>(context);
        const int n = unzReadCurrentFile(m.zip, buffer, static_cast<unsigned>(length));
        if (n < 0) {
            m.failed = true;
            return -1;
        }
        m.inflated += static_cast<uint64_t>(n);
        if (m.inflated > kMaxMemberBytes || m.inflated > m.declared ||
            (m.inflated > kRatioFloorBytes && m.inflated > m.compressed * kMaxRatio)) {
            m.tooLarge = true;
            return -1;
        }
        return n;
    }
    static int Close(void*) { return 0; }
};

// Walks the XML nodes of one member of the zip file.
template <typename OnNode>
Member WalkMember(unzFile zip, const char* name, OnNode onNode) {
    if (unzLocateFile(zip, name, 2) != UNZ_OK) return Member::kMissing;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Member::kDamaged;
    MemberStream stream{zip};
    stream.compressed = info.compressed_size;
    stream.declared = info.uncompressed_size;
    // What the directory tells already refuses most members too large.
    if (stream.declared > kMaxMemberBytes ||
        (stream.declared > kRatioFloorBytes && stream.declared > stream.compressed * kMaxRatio))
        return Member::kTooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return Member::kDamaged;
    xmlTextReaderPtr reader =
        xmlReaderForIO(MemberStream::Read, MemberStream::Close, &stream, nullptr, nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    int rc = -1;
    if (reader) {
        while ((rc = xmlTextReaderRead(reader)) == 1 && onNode(reader)) {
        }
        xmlFreeTextReader(reader);
    }
    const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;
    if (stream.tooLarge) return Member::kTooLarge;
    return rc == 0 && closed && !stream.failed ? Member::kRead : Member::kDamaged;
}

std::string Attr(xmlTextReaderPtr reader, const char* name) {
    xmlChar* v = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

bool Is(xmlTextReaderPtr reader, const char* local) {
    const xmlChar* n = xmlTextReaderConstLocalName(reader);
    return n && std::strcmp(reinterpret_cast<const char*>(n), local) == 0;
}

// The path in the zip file of the workbook's first worksheet.
std::string FirstSheetPath(unzFile zip) {
    std::string id;
    WalkMember(zip, "xl/workbook.xml", [&](xmlTextReaderPtr r) {
        if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT && Is(r, "sheet"))
            id = Attr(r, "r:id");
        return id.empty();
    });
    std::string target;
    if (!id.empty())
        WalkMember(zip, "xl/_rels/workbook.xml.rels", [&](xmlTextReaderPtr r) {
            if (xmlTextReaderNodeType(r) == XML_READER_TYPE_ELEMENT && Is(r, "Relationship") &&
                Attr(r, "Id") == id)
                target = Attr(r, "Target");
            return target.empty();
        });
    if (target.empty()) return "xl/worksheets/sheet1.xml";
    if (target[0] == '/') return target.substr(1);
    return "xl/" + target;
}

// Column number (0-based) of a cell reference such as "AB12"; -1 when none.
long ColumnOf(const std::string& ref) {
    long col = 0;
    size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 4) col = col * 26 + (ref[i++] - 'A' + 1);
    return i ? col - 1 : -1;
}

}  // namespace

std::unique_ptr<SheetWriter> OpenXlsxWriter(const std::string& path, std::string& error) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book) {
        error = "cannot create the workbook";
        return nullptr;
    }
    return std::make_unique<XlsxWriter>(book);
}

bool ReadXlsxSheet(const std::string& path, SheetRows& rows, std::string& error) {
    rows.clear();
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        error = "not a spreadsheet workbook";
        return false;
    }
    const auto tooLarge = [&] {
        unzClose(zip);
        rows.clear();
        error =
            "the workbook \"" + path + "\" inflates to more than a workbook of the exchange holds";
        return false;
    };
    std::vector<std::string> shared;
    uint64_t sharedBytes = 0;
    bool inSi = false, inText = false, inPhonetic = false;
    const Member strings = WalkMember(zip, "xl/sharedStrings.xml", [&](xmlTextReaderPtr r) {
        int type = xmlTextReaderNodeType(r);
        if (type == XML_READER_TYPE_ELEMENT) {
            if (Is(r, "si"))
                inSi = true, shared.emplace_back();
            else if (Is(r, "rPh"))
                inPhonetic = !xmlTextReaderIsEmptyElement(r);
            else if (Is(r, "t"))
                inText = !xmlTextReaderIsEmptyElement(r);
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (Is(r, "si"))
                inSi = false;
            else if (Is(r, "rPh"))
                inPhonetic = false;
            else if (Is(r, "t"))
                inText = false;
        } else if ((type == XML_READER_TYPE_TEXT ||
                    type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) &&
                   inSi && inText && !inPhonetic && !shared.empty()) {
            const char* text = reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
            sharedBytes += std::strlen(text);
            if (sharedBytes > kMaxSharedBytes) return false;
            shared.back() += text;
        }
        return true;
    });
    if (strings == Member::kTooLarge || sharedBytes > kMaxSharedBytes) return tooLarge();

    long rowNo = 0, col = -1;
    std::string type, value;
    bool inValue = false, inCell = false;
    uint64_t cellCount = 0;
    // Cells beyond the sheet's width of the exchange layouts carry nothing.
    constexpr long kMaxColumn = 256;
    const Member sheet = WalkMember(zip, FirstSheetPath(zip).c_str(), [&](xmlTextReaderPtr r) {
        int t = xmlTextReaderNodeType(r);
        if (t == XML_READER_TYPE_ELEMENT) {
            if (Is(r, "row")) {
                std::string n = Attr(r, "r");
                rowNo = n.empty() ? rowNo + 1 : std::atol(n.c_str());
                col = -1;
            } else if (Is(r, "c")) {
                std::string ref = Attr(r, "r");
                col = ref.empty() ? col + 1 : ColumnOf(ref);
                type = Attr(r, "t");
                value.clear();
                inCell = !xmlTextReaderIsEmptyElement(r);
            } else if (Is(r, "v") || Is(r, "t")) {
                inValue = inCell && !xmlTextReaderIsEmptyElement(r);
            }
        } else if (t == XML_READER_TYPE_END_ELEMENT) {
            if (Is(r, "v") || Is(r, "t")) {
                inValue = false;
            } else if (Is(r, "c")) {
                inCell = false;
                std::string text = value;
                if (type == "s") {
                    long index = std::atol(value.c_str());
                    text = index >= 0 && static_cast<size_t>(index) < shared.size() ? shared[index] : "";
                } else if (type == "b") {
                    text = value == "1" ? "TRUE" : "FALSE";
                }
                if (rowNo >= 1 && rowNo <= 1048576 && col >= 0 && col < kMaxColumn) {
                    // The rows and cells a far reference opens count too.
                    const size_t row = static_cast<size_t>(rowNo);
                    if (rows.size() < row) {
                        cellCount += row - rows.size();
                        if (cellCount > kMaxCells) return false;
                        rows.resize(row);
                    }
                    auto& cells = rows[row - 1];
                    if (cells.size() <= static_cast<size_t>(col)) {
                        cellCount += static_cast<size_t>(col) + 1 - cells.size();
                        if (cellCount > kMaxCells) return false;
                        cells.resize(col + 1);
                    }
                    cells[col] = std::move(text);
                }
            }
        } else if ((t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) && inValue) {
            value += reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
        }
        return true;
    });
    if (sheet == Member::kTooLarge || cellCount > kMaxCells) return tooLarge();
    unzClose(zip);
    if (sheet == Member::kMissing) {
        error = "the workbook has no worksheet";
        return false;
    }
    if (sheet != Member::kRead) {
        rows.clear();
        error = "the worksheet is damaged";
        return false;
    }
    return true;
}

}  // namespace ferrun
