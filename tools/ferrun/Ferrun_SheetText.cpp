// The text of an exchange sheet where it meets its container: the
// dictionary's texts are 8-bit text in the system's code page, a workbook's
// are UTF-8 by its format, and a CSV file holds either.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/codepage/CodePage.h"
#include "platform/codepage/Utf8.h"
#include "tools/ferrun/Ferrun_Sheet.h"
#include "tools/ferrun/Ferrun_Text.h"

namespace ferrun {

void SheetRows::clear() {
    texts_.assign(1, std::string());
    rows_.clear();
}

const std::string& SheetRows::Text(size_t r, size_t c) const {
    const std::vector<uint32_t>& cells = rows_[r];
    return texts_[c < cells.size() ? cells[c] : 0];
}

std::vector<std::string> SheetRows::Row(size_t r) const {
    std::vector<std::string> cells;
    cells.reserve(rows_[r].size());
    for (uint32_t ref : rows_[r]) cells.push_back(texts_[ref]);
    return cells;
}

uint32_t SheetRows::AddText(std::string text) {
    if (text.empty()) return 0;
    texts_.push_back(std::move(text));
    return static_cast<uint32_t>(texts_.size() - 1);
}

void SheetRows::AddRow(std::vector<std::string> cells) {
    std::vector<uint32_t>& row = rows_.emplace_back();
    row.reserve(cells.size());
    for (std::string& cell : cells) row.push_back(AddText(std::move(cell)));
}

void SheetRows::SetCell(size_t r, size_t c, uint32_t ref) {
    if (rows_.size() <= r) rows_.resize(r + 1);
    std::vector<uint32_t>& row = rows_[r];
    if (row.size() <= c) row.resize(c + 1, 0);
    row[c] = ref;
}

std::string WorkbookText(std::string_view bytes) { return plat::codepage::ToUtf8(bytes); }

bool CsvIsUtf8(std::string_view content) {
    if (content.starts_with(kUtf8Mark)) return true;
    const bool nonAscii = std::any_of(content.begin(), content.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return nonAscii && plat::codepage::IsUtf8(content);
}

namespace {

// An escape "_xHHHH_" begins at `i`.
bool EscapeAt(std::string_view text, size_t i) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    return text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) &&
           hex(text[i + 3]) && hex(text[i + 4]) && hex(text[i + 5]) && text[i + 6] == '_';
}

}  // namespace

size_t WorkbookCharacters(std::string_view text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (EscapeAt(text, i)) {
            ++characters;
            i += 6;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++characters;  // not a continuation byte
        }
    }
    return characters;
}

std::string DecodeWorkbookEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (EscapeAt(text, i)) {
            plat::codepage::AppendUtf8(out,
                                       std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16));
            i += 6;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::optional<RefusedCell>> SheetFromUtf8(SheetRows& rows, bool workbook) {
    // Each text is converted once, however many cells show it.
    std::vector<std::string>& texts = rows.Texts();
    std::vector<std::optional<char32_t>> textRefused(texts.size());
    for (size_t t = 0; t < texts.size(); ++t) {
        if (workbook && texts[t].find("_x") != std::string::npos)
            texts[t] = DecodeWorkbookEscapes(texts[t]);
        char32_t ch = 0;
        if (!plat::codepage::FromUtf8(texts[t], texts[t], &ch)) textRefused[t] = ch;
    }
    std::vector<std::optional<RefusedCell>> refused(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<uint32_t>& cells = rows.Refs(r);
        for (size_t c = 0; c < cells.size() && !refused[r]; ++c)
            if (textRefused[cells[c]]) refused[r] = RefusedCell{c, *textRefused[cells[c]]};
    }
    return refused;
}

std::string RefusedCellMessage(const RefusedCell& cell, std::string_view header) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cell.ch));
    const std::string what = cell.ch == 0xFFFD ? Str(294) : Msg(295, {code});
    return Msg(296, {what, header.empty() ? std::to_string(cell.column + 1) : Shown(header),
                     std::string(plat::codepage::kName)});
}

}  // namespace ferrun
