/*
 * Turns a diagram text into owned elements by consuming one shared line queue: Parse fills
 * m_lines, the count line is taken off, and reading goes on until the count is met or the queue is
 * empty. ParseElementLine fills an element and classifies its line, and ReadElement picks the list
 * from that class. m_last ties a type line to the box read before it. The Add functions append
 * without sorting, so their elements stand at the end of the list.
 */
#include "toolchain/diagram/Dft_Network.h"

#include <algorithm>

// Empty text gives one empty piece, so a caller may read piece 0 of the result. "a,,b," gives "a",
// "", "b" and "".
std::vector<std::string> Dft_Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Reading stops at the first other character: "12)" gives 12 and "-5" gives 0. Larger values wrap
// in the final cast, so "65537" gives 1.
uint16_t Dft_ReadNumber(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<uint16_t>(value);
}

namespace {

using dft_text::DropLast;
using dft_text::From;
// The three letters behind the lead character: "@BOX(12" gives "BOX".
std::string KindText(const std::string& field) { return field.size() >= 4 ? field.substr(1, 3) : std::string(); }

}  // namespace

Dft_CNetwork::~Dft_CNetwork() = default;

int Dft_CNetwork::Parse(const std::string& text) {
    const std::vector<std::string> lines = Dft_Split(text, '\n');
    m_lines.assign(lines.begin(), lines.end());
    ReadElements();
    return 0;
}

void Dft_CNetwork::ReadElements() {
    const int n = ReadElementCount();
    ++m_counter;
    // Only a return of 1 advances the counter, so skipped lines do not use up the count. The test
    // for remaining lines ends the loop when the text holds fewer entries than it announced.
    while (m_counter <= n && !m_lines.empty())
        if (ReadElement() == 1) ++m_counter;
    // Reading order: by row, then by column; an element at the place of an
    // earlier one goes after it. One sort of the whole list, not an insertion
    // per element, keeps a diagram of thousands of elements linear to read.
    std::stable_sort(m_elements.begin(), m_elements.end(), Dft_ReadsBefore);
}

int Dft_CNetwork::ReadElementCount() {
    if (m_lines.empty()) return 0;
    const std::string first = m_lines.front();
    m_lines.pop_front();
    // The number follows the seven characters of the mark: "@@NBID=12" gives 12. Without digits
    // there the result is 0 and no element is read.
    return std::atoi(From(first, 7).c_str());
}

std::vector<std::string> Dft_CNetwork::NextLineFields(bool keepLine) {
    if (m_lines.empty()) return {};
    std::vector<std::string> fields = Dft_Split(m_lines.front(), ',');
    if (!keepLine) m_lines.pop_front();
    // A name can contain commas, so the pieces from index 7 on are joined again. An override of
    // HasExtraFields may return true only for at least eight fields, because fields[7] is read
    // here.
    if (HasExtraFields(fields)) {
        std::string joined = fields[7];
        for (size_t i = 8; i < fields.size(); ++i) joined += "," + fields[i];
        fields.resize(7);
        fields.push_back(joined);
    }
    return fields;
}

int Dft_CNetwork::ReadElement() {
    std::unique_ptr<Dft_CElement> e = CreateElement();
    const std::vector<std::string> fields = NextLineFields(false);
    switch (ParseElementLine(fields, *e)) {
    case WITH_PINS: {
        Dft_CElement* kept = Own(std::move(e));
        m_elements.push_back(kept);
        m_last = kept;
        // The type line is only peeked at: behind the last counted element no further read would
        // reach it. Behind an earlier box it is read again as NOT_ELEMENT, so OnInstanceLine can
        // get the same text twice.
        if (kept->kind == DFT_BOX && !m_lines.empty()) ApplyInstanceLine(NextLineFields(true));
        break;
    }
    case PINLESS: {
        Dft_CElement* kept = Own(std::move(e));
        m_pinless.push_back(kept);
        m_last = kept;
        break;
    }
    case NOT_ELEMENT:
        ApplyInstanceLine(fields);
        return 0;
    case TEXT_BLOCK:
        break;
    }
    return 1;
}

Dft_CNetwork::LineResult Dft_CNetwork::ParseElementLine(const std::vector<std::string>& fields, Dft_CElement& e) {
    if (fields.empty()) return NOT_ELEMENT;
    if (KindText(fields[0]) == "TXT") {
        std::vector<std::string> block = fields;
        // Skips to a line whose single field starts with "}"; a line with a comma does not end the
        // block. The block counts as one entry although nothing is stored for it.
        while (!(block.size() == 1 && !block[0].empty() && block[0][0] == '}')) {
            if (m_lines.empty()) break;
            block = NextLineFields(false);
        }
        return TEXT_BLOCK;
    }
    if (fields[0].empty() || fields[0][0] != '@') return NOT_ELEMENT;
    const int kind = Dft_KindOfLetters(KindText(fields[0]));
    if (kind < 0 || fields.size() < 7) return NOT_ELEMENT;
    e.kind = static_cast<uint16_t>(kind);
    e.number = fields[0].size() > 5 ? Dft_ReadNumber(fields[0].substr(5)) : 0;
    e.x = Dft_ReadNumber(From(fields[1], 3));
    e.y = Dft_ReadNumber(DropLast(fields[2]));
    e.width = Dft_ReadNumber(From(fields[3], 3));
    e.height = Dft_ReadNumber(DropLast(fields[4]));
    const std::string in = From(fields[5], 3);
    const std::string out = (!fields[6].empty() && fields[6].back() == ')') ? DropLast(fields[6]) : fields[6];
    e.inputCount = Dft_ReadNumber(in);
    e.outputCount = Dft_ReadNumber(out);
    // Compares the text, not the value: an empty or unreadable count also reads as 0 but keeps the
    // element in the main list.
    const bool pinless = in == "0" && out == "0";
    const bool named = kind != DFT_LPR && kind != DFT_RPR && kind != DFT_RET && kind != DFT_ORR;
    if (named && fields.size() > 7) {
        std::string field = fields[7];
        if (kind == DFT_BOX && field.find(',') != std::string::npos) {
            const size_t d = field.find(',');
            const size_t p = field.find(')');
            const size_t c = field.rfind(',');
            // A box can carry further pins before its name, and they add to the counts above. With
            // "2,1),--ADD" the inputs grow by 2, the outputs by 1, and "--ADD" remains, which
            // loses two characters below.
            if (p != std::string::npos) {
                e.inputCount = static_cast<uint16_t>(e.inputCount + Dft_ReadNumber(field.substr(0, d)));
                e.outputCount = static_cast<uint16_t>(e.outputCount + Dft_ReadNumber(field.substr(d + 1, p - d - 1)));
                field = field.substr(c + 1);
            }
        }
        e.name = From(field, 2);
    }
    if (kind == DFT_ORR) e.name = "OR";
    if (kind == DFT_PAR) {
        // A parameter's input count serves as its record number, so parameters with an equal count
        // share one record.
        const bool known = std::any_of(m_parameters.begin(), m_parameters.end(),
                                       [&](const Dft_CParameterRecord& r) { return r.number == e.inputCount; });
        if (!known) m_parameters.push_back(Dft_CParameterRecord{e.inputCount, {}, {}, {}, 0});
    }
    return pinless ? PINLESS : WITH_PINS;
}

// Acts only while the last stored element is a box. "T=TON" passes on "TON"; "T=0" leaves the box
// untyped.
void Dft_CNetwork::ApplyInstanceLine(const std::vector<std::string>& fields) {
    if (m_last == nullptr || m_last->kind != DFT_BOX || fields.empty()) return;
    const std::string& f = fields[0];
    if (f.size() <= 2 || !(f.rfind("T=", 0) == 0 || f.rfind("t=", 0) == 0)) return;
    const std::string text = f.substr(2);
    if (text == "0") return;
    m_last->typedBox = 1;
    OnInstanceLine(text);
}


// The lists hold plain pointers. They stay valid when m_owned grows, because only the owning
// pointers move.
Dft_CElement* Dft_CNetwork::Own(std::unique_ptr<Dft_CElement> e) {
    m_owned.push_back(std::move(e));
    return m_owned.back().get();
}

Dft_CElement* Dft_CNetwork::AddVariableElement(const Dft_CElement* from, const std::string& name) {
    auto e = CreateElement();
    e->kind = DFT_VAR;
    // One unit right of its origin on the same row, and one level deeper.
    e->x = static_cast<uint16_t>(from->x + 1);
    e->y = from->y;
    e->name = name;
    e->state = from->state;
    e->depth = from->depth + 1;
    Dft_CElement* kept = Own(std::move(e));
    m_elements.push_back(kept);
    return kept;
}

Dft_CElement* Dft_CNetwork::AddLeftRailElement() {
    auto e = CreateElement();
    e->kind = DFT_LPR;
    e->inputCount = 0;
    Dft_CElement* kept = Own(std::move(e));
    m_elements.push_back(kept);
    return kept;
}

Dft_CElement* Dft_CNetwork::AddSourceVariableElement(const Dft_CElement* from) {
    auto e = CreateElement();
    e->kind = DFT_VAR;
    e->inputCount = 0;
    e->name = from->name;
    e->state = from->state;
    e->negated = from->negated;
    Dft_CElement* kept = Own(std::move(e));
    m_elements.push_back(kept);
    return kept;
}
