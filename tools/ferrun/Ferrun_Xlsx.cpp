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
#include "tools/ferrun/Ferrun_Text.h"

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
        error = Str(297);
        return nullptr;
    }
    return std::make_unique<XlsxWriter>(book);
}

namespace {

std::string Megabytes(uint64_t bytes) { return Msg(307, {std::to_string(bytes >> 20)}); }

// What a workbook read so far holds, against its limits; the first limit
// passed says why the workbook is refused.
class WorkbookBudget {
public:
    explicit WorkbookBudget(const WorkbookLimits& limits) : limits_(limits) {}
    bool Refused() const { return !why_.empty(); }
    uint64_t CellLimit() const { return limits_.cellBytes; }
    const std::string& Why() const { return why_; }
    // A text of `bytes` is kept.
    bool Text(uint64_t bytes) {
        text_ += bytes + sizeof(std::string);
        return text_ <= limits_.textBytes ||
               Refuse(Msg(300, {Megabytes(limits_.textBytes)}));
    }
    // A cell's text has grown to `bytes` while it is read: beyond the bytes
    // its characters can take, it is too long.
    bool CellText(uint64_t bytes) { return bytes <= limits_.cellBytes || TooLongCell(); }
    // A cell's text, read whole.
    bool CellCharacters(std::string_view text) {
        return !TooLong(text) || TooLongCell();
    }
    bool TooLong(std::string_view text) const {
        return text.size() > limits_.cellCharacters && WorkbookCharacters(text) > limits_.cellCharacters;
    }
    bool TooLongCell() {
        return Refuse(Msg(301, {std::to_string(limits_.cellCharacters)}));
    }
    // `count` more cells (the rows a far reference opens count too).
    bool Cells(uint64_t count) {
        cells_ += count;
        return cells_ <= limits_.cells ||
               Refuse(Msg(302, {std::to_string(limits_.cells)}));
    }
    bool Refuse(std::string why) {
        if (why_.empty()) why_ = std::move(why);
        return false;
    }

private:
    const WorkbookLimits& limits_;
    uint64_t text_ = 0;
    uint64_t cells_ = 0;
    std::string why_;
};

// The shared strings of the workbook become the sheet's texts 1 to n, in
// their order; one longer than a cell may be is kept empty and marked, so
// that only a cell that shows it refuses the workbook.
Member ReadSharedStrings(unzFile zip, SheetRows& rows, std::vector<bool>& tooLong,
                         WorkbookBudget& budget) {
    std::vector<std::string>& texts = rows.Texts();
    bool inSi = false, inText = false, inPhonetic = false;
    return WalkMember(zip, "xl/sharedStrings.xml", [&](xmlTextReaderPtr r) {
        int type = xmlTextReaderNodeType(r);
        if (type == XML_READER_TYPE_ELEMENT) {
            if (Is(r, "si")) {
                if (!tooLong.empty() && !budget.Text(texts.back().size())) return false;
                inSi = true;
                texts.emplace_back();
                tooLong.push_back(false);
            } else if (Is(r, "rPh")) {
                inPhonetic = !xmlTextReaderIsEmptyElement(r);
            } else if (Is(r, "t")) {
                inText = !xmlTextReaderIsEmptyElement(r);
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (Is(r, "si")) {
                inSi = false;
                if (!tooLong.empty() && !tooLong.back() && budget.TooLong(texts.back())) {
                    tooLong.back() = true;
                    std::string().swap(texts.back());
                }
            }
            else if (Is(r, "rPh"))
                inPhonetic = false;
            else if (Is(r, "t"))
                inText = false;
        } else if ((type == XML_READER_TYPE_TEXT ||
                    type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) &&
                   inSi && inText && !inPhonetic && !tooLong.empty() && !tooLong.back()) {
            std::string& text = texts.back();
            text += reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
            if (text.size() > budget.CellLimit()) {
                tooLong.back() = true;
                std::string().swap(text);
            }
        }
        return true;
    });
}

}  // namespace

bool ReadXlsxSheet(const std::string& path, SheetRows& rows, std::string& error,
                   const WorkbookLimits& limits) {
    rows.clear();
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        error = Str(298);
        return false;
    }
    WorkbookBudget budget(limits);
    const auto refused = [&] {
        unzClose(zip);
        rows.clear();
        error = Msg(299, {path, budget.Why()});
        return false;
    };
    std::vector<bool> tooLong;
    const Member strings = ReadSharedStrings(zip, rows, tooLong, budget);
    if (strings == Member::kTooLarge)
        budget.Refuse(Msg(303, {Megabytes(kMaxMemberBytes), std::to_string(kMaxRatio)}));
    else if (!tooLong.empty())
        budget.Text(rows.Texts().back().size());
    if (budget.Refused()) return refused();
    const size_t sharedCount = tooLong.size();

    long rowNo = 0, col = -1;
    std::string type, value;
    bool inValue = false, inCell = false;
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
                if (rowNo < 1 || rowNo > 1048576 || col < 0 || col >= kMaxColumn) return true;
                uint32_t text = 0;
                if (type == "s") {
                    // The cell refers to the shared string: no copy of it.
                    const long index = std::atol(value.c_str());
                    if (index >= 0 && static_cast<size_t>(index) < sharedCount) {
                        if (tooLong[index]) return budget.TooLongCell();
                        text = static_cast<uint32_t>(index + 1);
                    }
                } else {
                    std::string own = type == "b" ? (value == "1" ? "TRUE" : "FALSE") : value;
                    if (!budget.CellCharacters(own)) return false;
                    if (!own.empty() && !budget.Text(own.size())) return false;
                    text = rows.AddText(std::move(own));
                }
                const size_t row = static_cast<size_t>(rowNo) - 1, column = static_cast<size_t>(col);
                uint64_t opened = row >= rows.size() ? row + 1 - rows.size() : 0;
                const size_t width = row < rows.size() ? rows.Width(row) : 0;
                if (column >= width) opened += column + 1 - width;
                if (!budget.Cells(opened)) return false;
                rows.SetCell(row, column, text);
            }
        } else if ((t == XML_READER_TYPE_TEXT || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) && inValue) {
            value += reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
            if (!budget.CellText(value.size())) return false;
        }
        return true;
    });
    if (sheet == Member::kTooLarge)
        budget.Refuse(Msg(304, {Megabytes(kMaxMemberBytes), std::to_string(kMaxRatio)}));
    if (budget.Refused()) return refused();
    unzClose(zip);
    if (sheet == Member::kMissing) {
        error = Str(305);
        return false;
    }
    if (sheet != Member::kRead) {
        rows.clear();
        error = Str(306);
        return false;
    }
    return true;
}

}  // namespace ferrun
