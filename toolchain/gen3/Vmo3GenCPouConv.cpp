/*
 * Turns the .STF source of each POU of the compile list into an .LSF file in two passes. The first
 * rewrites the heading and info lines, for the text languages and FC up to the POU's end keyword,
 * and its text is written to disk. The post pass reads that file back and replaces operator names
 * and comment texts by rules chosen by language. ConvertPous sets the end keyword before each
 * conversion and _ConvertOne the POU name used in the step message, so both members belong to the
 * POU in hand.
 */
#include "toolchain/gen3/Vmo3GenCPouConv.h"

#include <filesystem>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/paths/Paths.h"
#include "shared/protect/QzCCryptFile.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
    kMsgProgramName = 2,
    kMsgCPouName = 27,
    kMsgProgramInLibrary = 34,
    kMsgStepVariable = 39,
    kMsgUnreadable = 41,
    kMsgUnwritable = 42,
};

constexpr size_t kMaxNameLength = 8;
constexpr size_t kMaxPostPassLine = 2047;

bool SameNoCase(std::string_view a, std::string_view b) { return Vmo3_Upper(a) == Vmo3_Upper(b); }

// The generation-3 names of the system operators, in the order they are
// replaced.
struct Rename {
    const char* from;
    const char* to;
};
constexpr Rename kSystemNames[] = {
    {"VMO3_SYSTEM", "SYSTEM"}, {"VMO3_REAL", "REAL"}, {"VMO3_ANA", "ANA"}};
constexpr Rename kNamePassNames[] = {
    {"VMO3_SYSTEM", "SYSTEM"}, {"VMO3_ANA", "ANA"}, {"VMO3_REAL", "REAL"}};

// The source of a POU read whole through the protected file stream (a
// protected source is read by its own stored key).
bool ReadSource(const std::string& path, const std::string& key, std::vector<std::string>& lines) {
    // The file is looked up without regard to case. With no match the path is kept as given and
    // the open below decides.
    const std::string native = plat::paths::FindNoCase(plat::paths::ToNative(path))
                                   .value_or(plat::paths::ToNative(path));
    QzC_CCryptFile stream;
    if (!stream.Open(native, QzC_CCryptFile::modeRead | QzC_CCryptFile::typeText, nullptr,
                     key.c_str(), 1))
        return false;
    std::string line;
    while (stream.ReadString(line)) lines.push_back(line);
    lines.push_back(std::string());  // the empty last read at the end of the source
    stream.Close();
    return true;
}

}  // namespace

Vmo3GenCPouConv::Vmo3GenCPouConv(ERR_CError* error, Tov_IBuildObserver* window)
    : Vmo3GenCReporter(error, window) {}

int32_t Vmo3GenCPouConv::ConvertPous(const std::string& folder,
                                     const std::vector<DDI_CPouEntry*>& pous,
                                     const Ruk_CObList& rows, int32_t libraryMode,
                                     const std::string& stepCheckPou) {
    int32_t result = 1;
    bool first = true;
    for (const DDI_CPouEntry* entry : pous) {
        // Old outputs are cleared ahead of the first of several POUs; clearing later would delete
        // files this run has just written. With a single POU in the list, the outputs of the
        // others stay.
        const bool purge = first && pous.size() > 1;
        first = false;
        const Ruk_CTPOU* row = nullptr;
        for (size_t i = 0; i < rows.GetCount() && !row; ++i) {
            const auto* candidate = rows.GetAt<Ruk_CTPOU>(i);
            if (candidate && candidate->m_RefPOUs == entry->m_lRefPou) row = candidate;
        }
        // An entry without a row is skipped and does not lower the result.
        if (!row) continue;
        std::string outputFolder = folder;
        if (libraryMode) {
            if (row->m_RefPOUtype == VMO3_POU_PROGRAM) {
                _ReportError(kMsgProgramInLibrary, row->m_Name);
                continue;
            }
            outputFolder = plat::paths::Join(
                folder, row->m_RefPOUtype == VMO3_POU_FUNCTION ? "FNC" : "FBL");
        }
        const bool lad = row->m_RefLanguage == VMO3_LANG_LD;
        // The condition groups as "program or LD", so an LD function also ends at END_PROGRAM. The
        // keyword must be set before _ConvertOne, whose first pass looks for it.
        m_strEndKeyword = row->m_RefPOUtype == VMO3_POU_PROGRAM || lad ? "END_PROGRAM"
                          : row->m_RefPOUtype == VMO3_POU_FUNCTION   ? "END_FUNCTION"
                                                                      : "END_FUNCTION_BLOCK";
        if (purge) {
            if (libraryMode) {
                // The library's own outputs of earlier builds.
                ClearFolderFiles(plat::paths::Join(folder, "FNC"), "*.lsf");
                ClearFolderFiles(plat::paths::Join(folder, "FBL"), "*.lsf");
            } else {
                ClearFolderFiles(folder, "*.lsf");
            }
        }
        // Eight characters pass, nine do not. The conversion still goes on after the message, so
        // further errors of this POU are reported in the same run.
        if (entry->m_strName.size() > kMaxNameLength) {
            _ReportError(row->m_RefPOUtype == VMO3_POU_PROGRAM ? kMsgProgramName : kMsgCPouName,
                         entry->m_strName);
            result = 0;
        }
        const std::string output = plat::paths::Join(outputFolder, entry->m_strName + ".LSF");
        if (!_ConvertOne(*entry, *row, output, stepCheckPou)) result = 0;
    }
    return result;
}

int32_t Vmo3GenCPouConv::_ConvertOne(const DDI_CPouEntry& entry, const Ruk_CTPOU& row,
                                     const std::string& output, const std::string& stepCheckPou) {
    m_strPouName = entry.m_strName;
    int32_t result = 1;
    std::vector<std::string> source;
    const std::string sourcePath = entry.GetFolder() + entry.m_strName + ".STF";
    // An unreadable source leaves the text empty, and that empty text is still written below, so
    // the result of an earlier build does not stay behind under this name.
    if (!ReadSource(sourcePath, entry.GetFirstText(), source)) {
        _ReportError(kMsgUnreadable, entry.m_strName, {plat::paths::ToNative(sourcePath)});
        result = 0;
    }
    std::string text;
    const int32_t language = row.m_RefLanguage;
    if (result) {
        switch (language) {
            case VMO3_LANG_ST:
            case VMO3_LANG_IL:
            case VMO3_LANG_LD:
            case VMO3_LANG_FBD:
                text = _FirstPassText(source, language, m_strEndKeyword);
                break;
            case VMO3_LANG_FC:
                text = _FirstPassFc(source, m_strEndKeyword);
                break;
            case VMO3_LANG_SFC:
                if (!ConvertSfc(source, text)) result = 0;
                break;
            default:  // C: the output stays empty
                break;
        }
    }
    // Returns before the post pass, which would otherwise work on whatever file lies under this
    // name.
    if (!Vmo3_WriteText(output, text)) {
        _ReportError(kMsgUnwritable, entry.m_strName, {output});
        return 0;
    }
    // An empty name asks for the step check in every POU; otherwise it is made just for the POU of
    // exactly that name.
    const bool stepCheck = stepCheckPou.empty() || stepCheckPou == entry.m_strName;
    _PostPass(output, language, stepCheck);
    return result;
}

std::string Vmo3GenCPouConv::_FirstPassText(const std::vector<std::string>& source,
                                            int32_t language, const std::string& endKeyword) {
    std::string out = "#combinatory\n";
    for (size_t i = 1; i < source.size(); ++i) {
        const std::string& line = source[i];
        if (Vmo3_StartsWith(line, endKeyword)) return out;
        if (Vmo3_StartsWith(line, "#end_info")) {
            out += "#endinfo\n";
        } else if (i <= 3 && Vmo3_StartsWith(line, "#info")) {
            if (language == VMO3_LANG_IL) out += "#info=IL\n";
            else if (language == VMO3_LANG_LD) out += "#info=LDEDIT\n";
            else if (language == VMO3_LANG_FBD) out += "#info=VIRNOA5T-2\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

std::string Vmo3GenCPouConv::_FirstPassFc(const std::vector<std::string>& source,
                                          const std::string& endKeyword) {
    std::string out;
    if (!source.empty()) out += source[0] + "\n";
    // Starts at 1, so an "#end_info" with no "#info" before it in the copied part is dropped. An
    // "#info" raises the depth to 2; its "#end_info" is then written as "#endinfo" and brings it
    // back to 1.
    int depth = 1;
    for (size_t i = 3; i < source.size(); ++i) {
        const std::string& line = source[i];
        if (Vmo3_StartsWith(line, "#info")) {
            ++depth;
            const size_t rest = line.find_first_not_of("#info= ");
            out += "#info=" + (rest == std::string::npos ? std::string() : line.substr(rest)) + "\n";
        } else if (Vmo3_StartsWith(line, "#end_info")) {
            if (depth > 1) {
                out += "#endinfo\n";
                --depth;
            }
        } else {
            out += line + "\n";
        }
        if (Vmo3_StartsWith(line, endKeyword)) break;
    }
    return out;
}

std::string Vmo3GenCPouConv::NamePassLine(const std::string& line) {
    std::string out = line;
    for (const Rename& r : kNamePassNames) out = Vmo3_ReplaceNoCase(out, r.from, r.to);
    return out;
}

std::string Vmo3GenCPouConv::CommentPassLine(const std::string& line) {
    return Vmo3_MapComments(line, [](const std::string& text) {
        const size_t n = text.size();
        // Folds a doubled text, which has odd length, a colon in the middle and equal halves:
        // "ABC:ABC" has n = 7 and n / 2 = 3, so "ABC" remains. Case counts here, and "Abc:ABC" is
        // returned unchanged.
        if (n >= 3 && n % 2 == 1 && text[n / 2] == ':' &&
            text.compare(0, n / 2, text, n / 2 + 1, std::string::npos) == 0)
            return text.substr(0, n / 2);
        return text;
    });
}

std::string Vmo3GenCPouConv::GraphicPassLine(const std::string& line) {
    std::string work = line;
    if (work.size() > 2) {
        // Tested from the second character, so the first may be anything. On such a line each
        // comment is cut at its first colon; one without a colon stays whole, because substr takes
        // npos as the full length.
        if (work.compare(1, 2, "FB") == 0) {
            work = Vmo3_MapComments(work, [](const std::string& text) {
                return text.substr(0, text.find(':'));
            });
        }
        std::string out;
        // Empties the second of two neighbouring comments after an "FB ": "FB 1 (*A*) (*B*)"
        // becomes "FB 1 (*A*) (**)". Each round copies up to and including the second "(*", jumps
        // to its "*)" and goes on behind it. When a piece is missing the loop ends and the rest is
        // appended unchanged.
        size_t from = 0;
        for (;;) {
            const size_t box = work.find("FB ", from);
            if (box == std::string::npos) break;
            const size_t pair = work.find("*) (*", box + 3);
            if (pair == std::string::npos) break;
            const size_t close = work.find("*)", pair + 5);
            if (close == std::string::npos) break;
            out.append(work, from, pair + 5 - from);
            from = close;  // the closing "*)" stays
            out += "*)";
            from += 2;
        }
        out.append(work, from, std::string::npos);
        work = out;
    }
    work = Vmo3_MapComments(work, [](const std::string& text) -> std::string {
        static const Rename kComments[] = {{"1 gain", "1"}, {"AND", "&"}, {"OR", ">=1"},
                                           {"XOR", "=1"}, {"VMO3_REAL", "REAL"},
                                           {"VMO3_ANA", "ANA"}, {"VMO3_SYSTEM", "SYSTEM"}};
        // The whole comment must match, in any case: "or" becomes ">=1", while "OR1" goes on to
        // the colon rule.
        for (const Rename& r : kComments)
            if (SameNoCase(text, r.from)) return r.to;
        // "T1:TON" is cut to "T1", but a system name keeps what follows it: "VMO3_ANA:x" becomes
        // "ANA:x".
        const size_t colon = text.find(':');
        if (text.empty() || colon == std::string::npos) return text;
        const std::string head = text.substr(0, colon);
        for (const Rename& r : kSystemNames)
            if (SameNoCase(head, r.from)) return r.to + text.substr(colon);
        return head;
    });
    // Has to come after the comment step. Replaced earlier, "VMO3_ANA:x" would arrive there as
    // "ANA:x", miss the table and lose its ":x".
    for (const Rename& r : kSystemNames) work = Vmo3_ReplaceNoCase(work, r.from, r.to);
    return work;
}

std::string Vmo3GenCPouConv::BoxPassLine(const std::string& line) {
    // Positions found in this copy are used on the line itself, so both must have the same length.
    const std::string upper = Vmo3_Upper(line);
    if (const size_t at = upper.find("1 GAIN"); at != std::string::npos) {
        // "=1 gain" at the end of the line becomes "=1". With the words further inside, the line
        // is returned as it is and the table below is not tried.
        if (at + 6 == upper.size()) return line.substr(0, at) + "1";
        return line;
    }
    // The leading "=" keeps longer names apart: a line ending in "=XOR" does not match "=OR", so
    // the order of the entries does not matter.
    static const Rename kBoxes[] = {{"=AND", "&"},           {"=OR", ">=1"},
                                    {"=XOR", "=1"},          {"=VMO3_ANA", "Ana"},
                                    {"=VMO3_REAL", "Real"},  {"=VMO3_SYSTEM", "System"}};
    for (const Rename& r : kBoxes) {
        if (Vmo3_EndsWith(upper, r.from)) {
            // The 1 added back keeps the "=": "X=AND" gives 5 - 4 + 1 = 2, and "X=" plus "&" makes
            // "X=&".
            const size_t keep = upper.size() - std::string_view(r.from).size() + 1;
            return line.substr(0, keep) + r.to;
        }
    }
    return line;
}

// Replaces the output under its own name by way of a .TMP file beside it. A language in none of
// the three groups, such as C, returns 1 with the file untouched.
int32_t Vmo3GenCPouConv::_PostPass(const std::string& output, int32_t language, bool stepCheck) {
    const bool graphic =
        language == VMO3_LANG_SFC || language == VMO3_LANG_LD || language == VMO3_LANG_FC;
    const bool names = language == VMO3_LANG_ST || language == VMO3_LANG_IL;
    const bool boxes = language == VMO3_LANG_FBD;
    if (!graphic && !names && !boxes) return 1;
    const std::string native = plat::paths::ToNative(output);
    const std::string temporary = plat::paths::DirName(native) + "/" +
                                  plat::paths::StemName(native) + ".TMP";
    std::error_code ec;
    fs::remove(temporary, ec);
    // The rename sets the error code anew, so the test below does not see a failed removal. If the
    // rename fails, the text of the first pass stays in place.
    fs::rename(native, temporary, ec);
    if (ec) return 0;
    std::vector<std::string> lines;
    const bool read = Vmo3_ReadLines(temporary, lines, kMaxPostPassLine);
    fs::remove(temporary, ec);
    if (!read) return 0;
    std::string text;
    bool stepReported = false;
    int32_t sorLines = 0;
    for (const std::string& line : lines) {
        if (names) {
            text += NamePassLine(line) + "\n";
        } else if (boxes) {
            text += BoxPassLine(line) + "\n";
        } else {
            if (stepCheck && !stepReported) {
                // Counted before the test, so a line that starts with "SOR" and holds "_STEP"
                // includes itself. Two SOR lines followed by a line with "_STEP" report 2; after
                // that one message both counting and checking stop for this POU.
                if (Vmo3_StartsWith(line, "SOR")) ++sorLines;
                if (Vmo3_Upper(line).find("_STEP") != std::string::npos) {
                    stepReported = true;
                    _ReportError(kMsgStepVariable, m_strPouName, {std::to_string(sorLines)});
                }
            }
            // Doubled comments are folded first: "VMO3_ANA:VMO3_ANA" becomes "VMO3_ANA" and then
            // "ANA". Without the fold, the graphic pass would leave "ANA:ANA".
            text += GraphicPassLine(CommentPassLine(line)) + "\n";
        }
    }
    return Vmo3_WriteText(output, text) ? 1 : 0;
}
