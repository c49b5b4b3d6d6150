/*
 * Keeps a target's optional features as six flags indexed by rank, converts them to and from
 * "Label=Value" text, and derives from them which elementary types are enabled. Saving and
 * restoring share the labels of GetLabel: one asks for the label of each rank, the other searches
 * for the rank of a label. Restoring cuts the text into chunks, clears the flags and applies the
 * chunks one by one.
 */
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"

#include <cstring>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

const char* const Ruk_CTTargetFeatures::ms_LabelLReal = "FeatureLReal";
const char* const Ruk_CTTargetFeatures::ms_LabelLInt = "FeatureLInt";
const char* const Ruk_CTTargetFeatures::ms_LabelUnsigned = "FeatureUnsigned";
const char* const Ruk_CTTargetFeatures::ms_LabelPassword = "FeaturePassword";
const char* const Ruk_CTTargetFeatures::ms_Label6_1499 = "Feature6_1499";
const char* const Ruk_CTTargetFeatures::ms_LabelOptCode = "FeatureOptCode";
const char* const Ruk_CTTargetFeatures::ms_ValueSep = "=";
const char* const Ruk_CTTargetFeatures::ms_ValueEnable = "Yes";
const char* const Ruk_CTTargetFeatures::ms_ValueDisable = "No";
const char* const Ruk_CTTargetFeatures::ms_LabelSepOneLine = ",";
const char* const Ruk_CTTargetFeatures::ms_LabelSepMultiLine = "\r\n";
const char* const Ruk_CTTargetFeatures::ms_LabelSepThreeIndent = "   ";

namespace {

bool IsValidRank(int rank) { return rank >= 0 && rank < Ruk_CTTargetFeatures::RankCount; }

// Cuts `text` at every occurrence of `sep`; the separators are dropped.
void SplitAt(const std::string& text, const std::string& sep, std::vector<std::string>& chunks) {
    // Adds at least one chunk and keeps empty ones: "a,,b" gives "a", "" and "b". Chunks are
    // appended to what the list already holds, which the indented form relies on. The separator
    // must not be empty, or start would never advance.
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            chunks.push_back(text.substr(start));
            return;
        }
        chunks.push_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (plat::text::EqualsNoCase(name, n)) return true;
    return false;
}

}  // namespace

Ruk_CTTargetFeatures& Ruk_CTTargetFeatures::operator=(const Ruk_CTTargetFeatures& other) {
    for (int i = 0; i < RankCount; ++i) m_Flags[i] = other.m_Flags[i];
    return *this;
}

bool Ruk_CTTargetFeatures::operator==(const Ruk_CTTargetFeatures& other) const {
    // Compares the stored numbers, not just on and off: flags of 1 and 2 both count as enabled,
    // yet make two sets different.
    for (int i = 0; i < RankCount; ++i)
        if (m_Flags[i] != other.m_Flags[i]) return false;
    return true;
}

void Ruk_CTTargetFeatures::SetAllEnabled() {
    for (auto& flag : m_Flags) flag = 1;
}

void Ruk_CTTargetFeatures::SetAllDisabled() {
    for (auto& flag : m_Flags) flag = 0;
}

int32_t Ruk_CTTargetFeatures::IsFeature(int rank) const {
    return IsValidRank(rank) ? m_Flags[rank] : 0;
}

int Ruk_CTTargetFeatures::SetFeature(int rank, int32_t value) {
    if (!IsValidRank(rank)) return 0;
    // The comparison has to come before the store.
    const int changed = m_Flags[rank] != value ? 1 : 0;
    m_Flags[rank] = value;
    return changed;
}

const char* Ruk_CTTargetFeatures::GetLabel(int rank) {
    // GetRank compares with the label of each rank below RankCount, so a new rank needs its case
    // here.
    switch (rank) {
        case RankLReal:
            return ms_LabelLReal;
        case RankLInt:
            return ms_LabelLInt;
        case RankUnsigned:
            return ms_LabelUnsigned;
        case RankPassword:
            return ms_LabelPassword;
        case Rank6_1499:
            return ms_Label6_1499;
        case RankOptCode:
            return ms_LabelOptCode;
        default:
            return nullptr;
    }
}

int Ruk_CTTargetFeatures::GetRank(const char* label, int& rank) {
    if (label == nullptr) return 0;
    for (int r = 0; r < RankCount; ++r) {
        if (plat::text::EqualsNoCase(label, GetLabel(r))) {
            // Written only on a match; otherwise the caller's rank keeps its value.
            rank = r;
            return 1;
        }
    }
    return 0;
}

int Ruk_CTTargetFeatures::IsFeatureLabel(const char* label) {
    int rank = 0;
    return GetRank(label, rank);
}

void Ruk_CTTargetFeatures::SaveFeature(std::string& text, int rank) const {
    const char* label = GetLabel(rank);
    // This test is also the range check for m_Flags[rank] below.
    if (label == nullptr) return;
    text = label;
    text += ms_ValueSep;
    // Any non-zero flag is written as "Yes", so a flag of 2 reads back as 1.
    text += m_Flags[rank] ? ms_ValueEnable : ms_ValueDisable;
}

void Ruk_CTTargetFeatures::SaveInString(std::string& text, int style) const {
    const char* sep = nullptr;
    const char* indent = "";
    switch (style) {
        case StyleOneLine:
            sep = ms_LabelSepOneLine;
            break;
        case StyleMultiLine:
            sep = ms_LabelSepMultiLine;
            break;
        case StyleThreeIndent:
            sep = ms_LabelSepMultiLine;
            indent = ms_LabelSepThreeIndent;
            break;
        default:
            return;
    }
    std::string out;
    std::string line;
    for (int r = 0; r < RankCount; ++r) {
        // The separator stands only between features, with none after the last, while the indent
        // precedes the first one too.
        if (r > 0) out += sep;
        out += indent;
        SaveFeature(line, r);
        out += line;
    }
    text = std::move(out);
}

int Ruk_CTTargetFeatures::RestoreFeature(const std::string& line) {
    // The first "=" divides the line: in "FeatureLInt=No" eq is 11, giving the label "FeatureLInt"
    // and the value "No".
    const size_t eq = line.find(ms_ValueSep);
    if (eq == std::string::npos) return 0;
    int rank = 0;
    if (!GetRank(line.substr(0, eq), rank)) return 0;
    // Blanks around the value count: only "Yes" (any case) enables.
    const int32_t value = plat::text::EqualsNoCase(line.substr(eq + 1), ms_ValueEnable) ? 1 : 0;
    return SetFeature(rank, value);
}

int Ruk_CTTargetFeatures::RestoreFromString(const std::string& text, int style) {
    if (text.empty()) return 0;
    std::vector<std::string> chunks;
    switch (style) {
        case StyleOneLine:
            SplitAt(text, ms_LabelSepOneLine, chunks);
            break;
        case StyleMultiLine:
            SplitAt(text, ms_LabelSepMultiLine, chunks);
            break;
        case StyleThreeIndent: {
            // The indented form is cut at the three-blank indents and at the
            // line breaks, so that what SaveInString writes in this style
            // reads back as it was written.
            std::vector<std::string> lines;
            // With two lines, "   A=Yes\r\n   B=No" is first cut into "", "A=Yes\r\n" and "B=No",
            // then into "", "A=Yes", "" and "B=No"; the loop below skips the empty chunks.
            SplitAt(text, ms_LabelSepThreeIndent, lines);
            for (const auto& l : lines) SplitAt(l, ms_LabelSepMultiLine, chunks);
            break;
        }
        default:
            return 0;
    }
    // Cleared only once the style is accepted. A feature the text does not name ends up disabled,
    // and changes are counted against the cleared flags: "FeatureLInt=Yes" gives 1 even if that
    // flag was set before the call.
    SetAllDisabled();
    int changed = 0;
    for (const auto& chunk : chunks) {
        if (chunk.empty()) continue;
        // If a label occurs twice, the later line decides the flag.
        if (RestoreFeature(chunk)) changed = 1;
    }
    return changed;
}

int Ruk_CTTargetFeatures::IsDeclarableType(const std::string& name) const {
    static const std::initializer_list<const char*> kGeneric = {
        "ANY",     "ANY_DERIVED", "ANY_ELEMENTARY", "ANY_MAGNITUDE", "ANY_NUM",
        "ANY_REAL", "ANY_INT",    "ANY_BIT",        "ANY_STRING",    "ANY_DATE"};
    return IsTypeEnabled(name) && !IsOneOf(name, kGeneric) ? 1 : 0;
}

int Ruk_CTTargetFeatures::IsTypeEnabled(const std::string& name) const {
    // The 64-bit types are tested before the Unsigned flag, which ends the method with 1: with
    // Unsigned on and LInt off, "ULINT" gives 0 and "UINT" gives 1.
    if (!IsFeatureLReal() && plat::text::EqualsNoCase(name, "LREAL")) return 0;
    if (!IsFeatureLInt() && IsOneOf(name, {"LINT", "ULINT", "LWORD"})) return 0;
    if (IsFeatureUnsigned()) return 1;
    // Without the extended integer types, the signed 16-bit INT and DATE
    // go together with the unsigned types.
    if (IsOneOf(name, {"USINT", "BYTE", "INT", "UINT", "WORD", "UDINT", "DWORD", "DATE"})) return 0;
    // Any other name passes, so this does not tell whether a type exists.
    return 1;
}
