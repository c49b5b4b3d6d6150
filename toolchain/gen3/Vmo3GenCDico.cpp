/*
 * Turns variables into dictionary lines, sorted into five classes by type, and appends each class
 * to "<base>.<class>". The global, POU and block writers all go through WriteDictionary, and the
 * owner kind they pass decides which limits and attributes apply. Because files are appended to,
 * old ones must be cleared before a build. WriteGlobalDictionaries does this for its whole folder,
 * so it has to run before the POU dictionaries are written there. Most checks only report and turn
 * the result to 0, while the variable is still written.
 */
#include "toolchain/gen3/Vmo3GenCDico.h"

#include <cstdio>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/paths/Paths.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace {

enum : int32_t {
    kMsgPouName = 2,
    kMsgVariableName = 3,
    kMsgType = 4,
    kMsgConversionTwice = 10,
    kMsgBlockKind = 21,
    kMsgMessageArray = 11,
    kMsgTooManyConversions = 13,
    kMsgArrayTooLong = 14,
    kMsgWired = 37,
};

// Type numbers of elementary variables; for a variable of kind 2 the same field holds the
// reference of its block type.
enum : int32_t { kBool = 1, kDint = 3, kReal = 4, kTime = 5, kString = 6 };

constexpr size_t kMaxVariableName = 32;
constexpr size_t kMaxPouName = 8;
constexpr int32_t kMaxArray = 255;
constexpr size_t kMaxConversions = 128;
// Added to the number of a C conversion function, so function 1 is written as 128.
constexpr int32_t kConversionBase = 127;
// The file extensions, in the order of the enum below; both index the same `text` array and must
// change together.
constexpr const char* kClasses[] = {"DLO", "DCO", "DTE", "DME", "DFB"};
enum { kDlo, kDco, kDte, kDme, kDfb, kClassCount };

// Appends the text to the file (made when missing); false when it cannot
// be written.
bool Append(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(plat::paths::ToNative(path).c_str(), "ab");
    if (!file) return false;
    // The line ends are converted here, which is why the file is opened in binary mode.
    const std::string bytes = Vmo3_CrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed first, whether or not the write succeeded, and a failing close makes the
    // result false.
    return std::fclose(file) == 0 && written;
}

// The first match wins; the pointer refers into `items` and is valid only as long as that list is
// unchanged.
const Vmo3_PouItem* FindReference(const Vmo3_PouItems& items, int32_t reference) {
    for (const Vmo3_PouItem& item : items)
        if (item.reference == reference) return &item;
    return nullptr;
}

}  // namespace

// Makes one pass over the variables, collecting a text for each class, and writes the files at the
// end. Reported variables are therefore in the files too, and a failed write does not keep the
// other classes from being tried.
int32_t Vmo3GenCDicoWriter::WriteDictionary(Vmo3_DicoOwner owner, const std::string& folder,
                                            const std::string& base, const std::string& subject,
                                            const std::vector<Vmo3_Variable>& variables,
                                            const Vmo3_TableList& tables,
                                            const Vmo3_PouItems& conversions,
                                            const Vmo3_PouItems& firstBlocks,
                                            const Vmo3_PouItems& secondBlocks) {
    const bool pou = owner == Vmo3_DicoOwner::LibraryPou || owner == Vmo3_DicoOwner::ApplicationPou;
    const bool block = owner == Vmo3_DicoOwner::BlockType;
    const bool globals = owner == Vmo3_DicoOwner::Globals;
    int32_t result = 1;
    // A report names the owner and the variable, or the variable alone.
    auto report = [&](int32_t number, const std::string& variable) {
        if (globals) _ReportError(number, variable);
        else _ReportError(number, subject + ": " + variable, {});
        // Only the result is marked; the caller's loop carries on with the same variable.
        result = 0;
    };
    std::string text[kClassCount];
    for (const Vmo3_Variable& v : variables) {
        std::string name = v.name;
        if (name.size() > kMaxVariableName) {
            report(kMsgVariableName, v.name);
            // Globals and block members are cut to 32 characters, while the name of a POU variable
            // is written at full length. The message carries the uncut name in both cases.
            if (!pou) name.resize(kMaxVariableName);
        }
        // Both bounds belong to the array: 1 to 10 are 10 elements, and equal bounds are one.
        const int32_t elements = v.dimensionEnd - v.dimensionStart + 1;
        if (owner != Vmo3_DicoOwner::LibraryPou && elements > kMaxArray) report(kMsgArrayTooLong, v.name);
        const bool elementary = v.kind == 1;
        if (elementary && v.type != kBool && v.type != kDint && v.type != kReal && v.type != kTime &&
            v.type != kString)
            report(kMsgType, v.name);
        if (owner == Vmo3_DicoOwner::ApplicationPou && !v.wiring.empty()) report(kMsgWired, v.name);

        const std::string count = std::to_string(v.hasDimension ? elements : 1);
        // Members of a block type have neutral attributes, "+X0000", and no initial value. For
        // other owners a retained input without an address gets "RI0000".
        const std::string retain = block ? "+" : v.retain ? "R" : "+";
        const std::string address = block ? "0000" : v.userAddress.empty() ? "0000" : v.userAddress;
        const std::string direction = block ? "X" : v.direction == 1 ? "I" : v.direction == 2 ? "O" : "X";
        const std::string attributes = retain + direction + address;
        const bool initial = !block && !v.initialValue.empty();
        const bool anyKind = !globals;  // the POU writers take every kind but for ".DCO"
        if (v.type == kBool && (anyKind || elementary)) {
            text[kDlo] += "#B[" + count + "]%" + attributes + "%" + name + "%%%\n";
            // Only the exact text "TRUE" gives 1; any other initial value gives 0.
            if (initial) text[kDlo] += std::string("=") + (v.initialValue == "TRUE" ? "1" : "0") + "\n";
        }
        if ((v.type == kDint || v.type == kReal) && elementary) {
            // "0" stands for no conversion and stays when neither a table nor a function applies.
            std::string conversion = "0";
            if (!block) {
                // A table is found through the variable's symbol, a conversion function further
                // down through its name.
                for (const Vmo3GenCConvTable& table : tables) {
                    bool found = false;
                    for (int32_t s : table.symbols) found = found || s == v.symbol;
                    if (found) {
                        conversion = std::to_string(table.number);
                        break;
                    }
                }
                // A library's POUs are not held to the limit of a resource.
                if (owner != Vmo3_DicoOwner::LibraryPou && conversions.size() > kMaxConversions &&
                    (owner != Vmo3_DicoOwner::Globals || !m_bConversionsReported)) {
                    // For globals the member flag limits this to one message, however many analog
                    // variables follow. An application POU gets it for each analog variable.
                    _ReportError(kMsgTooManyConversions, "C conversions functions");
                    m_bConversionsReported = true;
                    result = 0;
                }
                for (const Vmo3_PouItem& item : conversions) {
                    if (item.name != v.name) continue;
                    // A channel can have a table or a function, not both. When both are found the
                    // variable is reported and written with conversion 0, so neither is used.
                    if (conversion != "0") {
                        report(kMsgConversionTwice, v.name);
                        conversion = "0";
                    } else {
                        conversion = std::to_string(item.number + kConversionBase);
                    }
                    // Only the first function of this name counts.
                    break;
                }
            }
            // A plain DINT "Level" that uses table 2 gives "#A[1]%+X0000%Level%%I0%2%"; a REAL has
            // F0 in place of I0.
            text[kDco] += "#A[" + count + "]%" + attributes + "%" + name + "%%" +
                          (v.type == kDint ? "I0" : "F0") + "%" + conversion + "%\n";
            if (initial) text[kDco] += "=" + v.initialValue + "\n";
        }
        if (v.type == kTime && (anyKind || elementary)) {
            // The direction is a fixed X here, whatever the variable's own direction is.
            text[kDte] += "#T[" + count + "]%" + retain + "X" + address + "%" + name + "%\n";
            if (initial) text[kDte] += "=" + v.initialValue + "\n";
        }
        if (v.type == kString && (anyKind || elementary)) {
            // A difference of 1 already means two elements. The array is reported, and its line
            // below still declares a single message.
            if (v.dimensionEnd - v.dimensionStart >= 1) report(kMsgMessageArray, v.name);
            text[kDme] += "#M[1]%" + attributes + "%" + name + "%" + std::to_string(v.stringSize) + "%\n";
            if (initial) {
                std::string value;
                // Drops every single quote, not just the outer pair, so 'abc' is written as =abc.
                for (char c : v.initialValue)
                    if (c != '\'') value += c;
                text[kDme] += "=" + value + "\n";
            }
        }
        if (v.kind == 2) {
            // `v.type` is a block reference here. `firstBlocks` is searched before `secondBlocks`,
            // so it wins when both hold the reference.
            const Vmo3_PouItem* type = FindReference(firstBlocks, v.type);
            if (!type) type = FindReference(secondBlocks, v.type);
            if (type) text[kDfb] += "#F[1]%+X" + address + "%" + name + "%" + type->name + "%\n";
        }
    }
    for (int c = 0; c < kClassCount; ++c) {
        // A class without variables creates no file.
        if (text[c].empty()) continue;
        if (!Append(plat::paths::Join(folder, base + "." + kClasses[c]), text[c])) result = 0;
    }
    return result;
}

int32_t Vmo3GenCAppliDico::WriteGlobalDictionaries(const std::string& folder,
                                                   const std::vector<Vmo3_Variable>& globals,
                                                   const Vmo3_PouItems& firstBlocks,
                                                   const Vmo3_TableList& tables,
                                                   const Vmo3_PouItems& conversions,
                                                   const Vmo3_PouItems& secondBlocks) {
    // Clears the dictionaries of every base name in the folder, not only those of APPLI, since
    // WriteDictionary would otherwise add to the files of an earlier run.
    for (const char* c : kClasses) ClearFolderFiles(folder, std::string("*.") + c);
    return WriteDictionary(Vmo3_DicoOwner::Globals, folder, "APPLI", std::string(), globals, tables,
                           conversions, firstBlocks, secondBlocks);
}

int32_t Vmo3GenCPouDico::_WritePouDictionary(const std::string& folder,
                                             const std::vector<Vmo3_Variable>& variables,
                                             const std::string& pou,
                                             const Vmo3_PouItems& firstBlocks,
                                             const Vmo3_TableList& tables,
                                             const Vmo3_PouItems& conversions,
                                             const Vmo3_PouItems& secondBlocks) {
    int32_t result = 1;
    // A name of 9 characters or more is reported, yet its dictionary is still written under the
    // full name in upper case.
    if (pou.size() > kMaxPouName) {
        _ReportError(kMsgPouName, pou);
        result = 0;
    }
    if (!WriteDictionary(Vmo3_DicoOwner::ApplicationPou, folder, Vmo3_Upper(pou), pou, variables,
                         tables, conversions, firstBlocks, secondBlocks))
        result = 0;
    return result;
}

// Each inner list must hold the variables of a single POU, because its owner is read from the
// first variable only. A list whose owner is not among the entries is passed over and does not
// change the result.
int32_t Vmo3GenCPouDico::WritePouDictionaries(const std::string& folder,
                                              const std::vector<DDI_CPouEntry*>& pous,
                                              const Vmo3_PouVariables& variables,
                                              const Vmo3_PouItems& firstBlocks,
                                              const Vmo3_TableList& tables,
                                              const Vmo3_PouItems& conversions,
                                              const Vmo3_PouItems& secondBlocks) {
    int32_t result = 1;
    for (const std::vector<Vmo3_Variable>& list : variables) {
        // Needed before front(), which is undefined on an empty vector.
        if (list.empty()) continue;
        const DDI_CPouEntry* owner = nullptr;
        for (const DDI_CPouEntry* entry : pous)
            if (entry && entry->m_lRefPou == list.front().owner) {
                owner = entry;
                break;
            }
        if (!owner) continue;
        if (!_WritePouDictionary(folder, list, owner->m_strName, firstBlocks, tables, conversions, secondBlocks))
            result = 0;
    }
    return result;
}

// Writes one dictionary set for each function block row, from its internal members only. Pass a
// non-zero `clear` when the folder may hold older dictionaries; with 0 the lines are added to what
// is there.
int32_t Vmo3GenCPouDico::WriteBlockDictionaries(const std::string& folder, const Ruk_CObList& rows,
                                                const std::vector<Vmo3_MemberRow>& members,
                                                const Vmo3_PouItems& secondBlocks,
                                                const Vmo3_PouItems& firstBlocks, int32_t clear) {
    if (clear)
        for (const char* c : kClasses) ClearFolderFiles(folder, std::string("*.") + c);
    int32_t result = 1;
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const auto* row = rows.GetAt<Ruk_CTPOU>(i);
        if (!row || row->m_RefPOUtype != 3) continue;
        // Blocks in language 1 and blocks marked as 1499 are reported and get no dictionary; the
        // remaining rows are still handled.
        if (row->m_RefLanguage == 1 || row->m_Is1499) {
            _ReportError(kMsgBlockKind, row->m_Name);
            result = 0;
            continue;
        }
        std::vector<Vmo3_Variable> internals;
        for (const Vmo3_MemberRow& m : members) {
            // Members are matched to their block by name, and only direction 4 is taken.
            if (m.owner != row->m_Name || m.direction != 4) continue;
            Vmo3_Variable v;
            v.name = m.name;
            v.type = m.type;
            // Every kind but 2 is treated as elementary, so its type then has to pass the
            // elementary type check.
            v.kind = m.kind == 2 ? 2 : 1;
            v.dimensionStart = m.dimensionStart;
            v.dimensionEnd = m.dimensionEnd;
            internals.push_back(v);
        }
        // The tables and conversions can be empty because a block type's analog members are
        // written with conversion 0. The two block lists change places here, so references are
        // looked up in `secondBlocks` first.
        if (!WriteDictionary(Vmo3_DicoOwner::BlockType, folder, row->m_Name, row->m_Name, internals, {}, {},
                             secondBlocks, firstBlocks))
            result = 0;
    }
    return result;
}
