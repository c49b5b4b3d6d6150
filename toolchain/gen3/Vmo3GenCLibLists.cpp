/*
 * Writes the text files of a library folder: variable dictionaries per POU, numbered and plain
 * name lists, parameter files and the .IOP interfaces. WriteNameLists has to run before
 * WriteParameterFiles, which skips a kind whose number file is absent. Results are 1 or 0, and a
 * failure on one POU lets the loops go on to the next, so a single run can gather several
 * messages. The interface writer also looks at the reporter's error count, which holds back the
 * later files of functions and blocks.
 */
#include "toolchain/gen3/Vmo3GenCLibLists.h"

#include <filesystem>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
    kMsgLibType = 4,
    kMsgArrayParameter = 12,
    kMsgParameterName = 35,
    kMsgTooManyParameters = 36,
};

constexpr size_t kMaxParameterName = 32;
constexpr int32_t kMaxParameters = 32;
constexpr int32_t kInput = 1;
constexpr int32_t kOutput = 3;

void Remove(const std::string& path) {
    std::error_code ec;
    fs::remove(plat::paths::ToNative(path), ec);
}

// "n name" lines and "name" lines of a list.
bool WritePair(const std::string& folder, const char* numbers, const char* names,
               const Vmo3_PouItems& items) {
    // Both texts come from one walk, so line n of the names belongs to line n of the numbers: item
    // 3 "ABC" gives "3 ABC" and "ABC". An empty list gives two empty texts.
    std::string numbered, named;
    for (const Vmo3_PouItem& item : items) {
        numbered += std::to_string(item.number) + " " + item.name + "\n";
        named += item.name + "\n";
    }
    const bool first = Vmo3_WriteText(plat::paths::Join(folder, numbers), numbered);
    const bool second = first && Vmo3_WriteText(plat::paths::Join(folder, names), named);
    return first && second;
}

// Direction 2, in-out, has no sign and gives null; the callers leave such a parameter out without
// a message.
const char* Direction(int32_t direction) {
    return direction == kInput ? "<" : direction == kOutput ? ">" : nullptr;
}

}  // namespace

char Vmo3_TypeLetter(int32_t type) {
    switch (type) {
        case 1: return 'B';
        case 3: return 'A';
        case 4: return 'R';
        case 5: return 'T';
        case 6: return 'M';
        default: return 0;
    }
}

int32_t Vmo3GenCLibLists::WriteLibraryDictionaries(const std::string& folder,
                                                   const Vmo3_PouVariables& variables,
                                                   const Ruk_CObList& rows, const Vmo3_TableList& tables,
                                                   const Vmo3_PouItems& conversions) {
    Vmo3_PouItems blocks;
    for (size_t i = 0; i < rows.GetCount(); ++i)
        if (const auto* row = rows.GetAt<Ruk_CTPOU>(i)) blocks.push_back({0, row->m_Name, row->m_RefPOUs});
    int32_t result = 1;
    for (const std::vector<Vmo3_Variable>& list : variables) {
        // A list names its owner through its first variable, so an empty one cannot be tied to a
        // POU. It is passed over like a list whose owner has no row, and neither lowers the
        // result.
        if (list.empty()) continue;
        const Ruk_CTPOU* owner = nullptr;
        for (size_t i = 0; i < rows.GetCount() && !owner; ++i)
            if (const auto* row = rows.GetAt<Ruk_CTPOU>(i); row && row->m_RefPOUs == list.front().owner)
                owner = row;
        if (!owner) continue;
        // Eight characters still pass. A longer name turns the result to 0, yet its dictionaries
        // are written all the same.
        if (owner->m_Name.size() > 8) result = 0;
        // A library POU that is neither a function nor a function block
        // keeps its dictionaries in the library folder itself.
        const std::string target = owner->m_RefPOUtype == 2   ? plat::paths::Join(folder, "FNC")
                                   : owner->m_RefPOUtype == 3 ? plat::paths::Join(folder, "FBL")
                                                              : folder;
        for (const char* c : {"*.DLO", "*.DCO", "*.DTE", "*.DME", "*.DFB"}) ClearFolderFiles(target, c);
        if (!WriteDictionary(Vmo3_DicoOwner::LibraryPou, target, owner->m_Name, owner->m_Name, list, tables,
                             conversions, blocks, {}))
            result = 0;
    }
    return result;
}

int32_t Vmo3GenCLibLists::WriteNameLists(const std::string& folder, const Vmo3_PouItems& conversions,
                                         const Vmo3_PouItems& functions, const Vmo3_PouItems& blocks) {
    // The conversion lists are written even when empty. The block and function lists below are
    // deleted first and written back when they have items, so a missing FBLNUMS or USPNUMS stands
    // for an empty list.
    int32_t result = WritePair(folder, "CNVNUMS", "NOMFCN.LBR", conversions) ? 1 : 0;
    const std::pair<const char*, const char*> others[] = {{"FBLNUMS", "NOMFBL.LBR"}, {"USPNUMS", "NOMPRO.LBR"}};
    const Vmo3_PouItems* lists[] = {&blocks, &functions};
    for (int i = 0; i < 2; ++i) {
        Remove(plat::paths::Join(folder, others[i].first));
        Remove(plat::paths::Join(folder, others[i].second));
        if (!lists[i]->empty() && !WritePair(folder, others[i].first, others[i].second, *lists[i]))
            result = 0;
    }
    return result;
}

int32_t Vmo3GenCLibLists::WriteIecNameLists(const std::string& folder) {
    int32_t result = 1;
    const std::pair<const char*, std::pair<const char*, const char*>> kinds[] = {
        {"FNC", {"IFCNUMS", "NOMIFC.LBR"}}, {"FBL", {"IFBNUMS", "NOMIFB.LBR"}}};
    for (const auto& [sub, files] : kinds) {
        Vmo3_PouItems items;
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives the end iterator: the loop
        // does nothing and two empty lists are written.
        for (const auto& entry : fs::directory_iterator(plat::paths::ToNative(plat::paths::Join(folder, sub)), ec)) {
            const std::string name = entry.path().filename().string();
            if (!Vmo3_MatchPattern("*.lsf", name)) continue;
            // The size before the insertion is the number, so numbering starts at 0 and skipped
            // files leave no gap. The name ends at the first dot: "ABC.LSF" gives "ABC".
            items.push_back({static_cast<int32_t>(items.size()), name.substr(0, name.find('.')), 0});
        }
        if (!WritePair(folder, files.first, files.second, items)) result = 0;
    }
    return result;
}

int32_t Vmo3GenCLibLists::_WriteParameterLines(int32_t pou, std::string& text,
                                               const std::vector<Vmo3_ParamRow>& parameters) {
    int32_t result = 1;
    for (const Vmo3_ParamRow& row : parameters) {
        if (row.pou != pou) continue;
        // The type is tested before the direction, so an in-out parameter of unknown type is
        // reported too, although it would get no line.
        const char letter = Vmo3_TypeLetter(row.type);
        if (!letter) {
            _ReportError(kMsgLibType, row.name);
            result = 0;
            continue;
        }
        // Type 1, direction 1 and name EN give "#B<EN"; type 4, direction 3 and name Q give
        // "#R>Q".
        if (const char* direction = Direction(row.direction))
            text += std::string("#") + letter + direction + row.name + "\n";
    }
    return result;
}

int32_t Vmo3GenCLibLists::WriteParameterFiles(const std::string& folder,
                                              const std::vector<Vmo3_ParamRow>& parameters,
                                              const Vmo3_PouItems& functions,
                                              const Vmo3_PouItems& blocks) {
    int32_t result = 1;
    const std::pair<const Vmo3_PouItems*, std::pair<const char*, const char*>> kinds[] = {
        {&blocks, {"FBLNUMS", "PAFBL"}}, {&functions, {"USPNUMS", "PAPRO"}}};
    for (const auto& [items, files] : kinds) {
        std::error_code ec;
        if (items->empty() || !fs::exists(plat::paths::ToNative(plat::paths::Join(folder, files.first)), ec))
            continue;
        for (const Vmo3_PouItem& item : *items) {
            std::string text;
            // The file is written even after a refused type or with no parameters at all; block
            // number 3 gets PAFBL3.LBR.
            if (!_WriteParameterLines(item.reference, text, parameters)) result = 0;
            const std::string path =
                plat::paths::Join(folder, std::string(files.second) + std::to_string(item.number) + ".LBR");
            if (!Vmo3_WriteText(path, text)) result = 0;
        }
    }
    return result;
}

int32_t Vmo3GenCIntf::WriteInterfaces(const std::string& folder, const Ruk_CObList& rows,
                                      const std::vector<Vmo3_MemberRow>& functionParameters,
                                      const std::vector<Vmo3_MemberRow>& blockMembers,
                                      const std::vector<DDI_CPouEntry*>& pous, int32_t libraryMode) {
    int32_t result = 1;
    static const char* const kLanguages[] = {nullptr, nullptr, "@ST", "@IL", "@LD", "@FBD"};
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const auto* row = rows.GetAt<Ruk_CTPOU>(i);
        if (!row || (row->m_RefPOUtype != 2 && row->m_RefPOUtype != 3)) continue;
        const bool function = row->m_RefPOUtype == 2;
        // Named in the one case of the generated files, as its .LSF is.
        const std::string file = plat::text::ToUpperAscii(row->m_Name) + ".IOP";
        const std::string path = libraryMode
                                     ? plat::paths::Join(plat::paths::Join(folder, function ? "FNC" : "FBL"), file)
                                     : plat::paths::Join(folder, file);
        std::string text;
        // This heading alone makes the text non-empty, so in library mode an ST function without
        // parameters still gets its file. Without a heading, a POU with no lines gets none.
        if (libraryMode && row->m_RefLanguage >= 2 && row->m_RefLanguage <= 5)
            text += std::string(kLanguages[row->m_RefLanguage]) + "\n";
        int32_t count = 0;
        for (const Vmo3_MemberRow& member : function ? functionParameters : blockMembers) {
            if (member.owner != row->m_Name || (!function && member.name.empty())) continue;
            const char* direction = Direction(member.direction);
            if (!direction) continue;
            // Bounds 0 and 0 differ by 0 and mean a plain variable; 0 and 1 already count as an
            // array and are refused.
            if (member.dimensionEnd - member.dimensionStart >= 1) {
                _ReportError(kMsgArrayParameter, member.name);
                continue;
            }
            if (member.name.size() > kMaxParameterName) {
                _ReportError(kMsgParameterName, member.name);
                continue;
            }
            const char letter = Vmo3_TypeLetter(member.type);
            if (!letter) {
                // When no letter is found, a block member of kind 2 is left out quietly; otherwise
                // it is an error.
                if (function || member.kind != 2) _ReportError(kMsgLibType, member.name);
                continue;
            }
            // Counts the members that passed the tests above, so arrays, in-outs and refused names
            // use up no place. The 32nd is written; the 33rd reports the owner and ends its list.
            if (++count > kMaxParameters) {
                _ReportError(kMsgTooManyParameters, row->m_Name);
                break;
            }
            text += std::string("#") + letter + direction + member.name + "\n";
        }
        // The error count is not reset between rows, so an error in an earlier row stops this
        // write too, while later rows are still checked for their own messages.
        if (!text.empty() && m_nErrors == 0 && !Vmo3_WriteText(path, text)) result = 0;
    }
    // The walk starts at entries without a father and reaches the others through their parents.
    // These files do not depend on the error count and go into the folder itself, in library mode
    // too.
    for (const DDI_CPouEntry* entry : pous)
        if (entry && entry->m_lLanguage == 7 && entry->m_lRefFather == 0 &&
            !_WriteChildInterfaces(folder, entry->m_children))
            result = 0;
    return m_nErrors ? 0 : result;
}

// A child's file is written before those of its own children, and a failed write does not stop its
// siblings. Child ABC gives ABC.IOP with the single line "#A>ABC", an output of type 3.
int32_t Vmo3GenCIntf::_WriteChildInterfaces(const std::string& folder,
                                            const std::vector<DDI_CPouEntry*>& children) {
    int32_t result = 1;
    for (const DDI_CPouEntry* child : children) {
        if (!child) continue;
        if (!Vmo3_WriteText(plat::paths::Join(folder, child->m_strName + ".IOP"), "#A>" + child->m_strName + "\n"))
            result = 0;
        if (!_WriteChildInterfaces(folder, child->m_children)) result = 0;
    }
    return result;
}
