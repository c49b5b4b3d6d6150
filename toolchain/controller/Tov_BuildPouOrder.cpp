// POU order and function block sizes of a resource build: the POU list put
// into compile order (function blocks first, each after the blocks it uses,
// then the project's functions, then the programs), the blocks a POU uses
// found in its symbols and in the text of its graphic sources, and the size
// of an up-to-date function block brought up to date from the resource's
// instance file.
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "toolchain/controller/Tov_Build.h"
#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Types.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "shared/compilestate/AutoInstancation.h"
#include "shared/grammar/QzPa0Gsc.h"
#include "shared/grammar/QzPa0Lex.h"
#include "shared/protect/QzCCryptFile.h"

namespace {

// A scan reads only the first tokens of a graphic source.
constexpr uint16_t kScanTokenLimit = 1000;

// Line ends count as blanks in either form: a source saved with bare line
// feeds reads like one saved with CR LF.
const CStringList kRungBlanks = {" ", "\r\n", "\n", "\t"};
const CStringList kLdDelimiters = {"*"};
const CStringList kSfcDelimiters = {"*", "#info=", "RVL", "#end_info"};
const CStringList kFbdBlanks = {" ", "\r\n", "\n", "\t", ":", ","};
const CStringList kFbdDelimiters = {"@", "="};

using Tokens = std::vector<std::string>;

// The ordinary tokens of a source, opened through the protected file stream
// with the POU's key; false when it cannot be opened.
bool ReadSourceTokens(const std::string& path, const std::string& key, const CStringList& blanks,
                      const CStringList& delimiters, Tokens& tokens) {
    QzC_CCryptFile file;
    if (file.Open(path, qzc::CFile::modeRead, nullptr, key.c_str()) != 1) return false;
    QzPa0Lex_CLexicon lexicon;
    lexicon.PutBlanks(blanks);
    lexicon.PutDelimiters(delimiters);
    QzPa0Gsc_CGeneralScan scan;
    scan.PutBlankMode(QZPA0_BLANKS_DROP);
    scan.PutCommentMode(QZPA0_COMMENTS_JOIN);
    scan.Scan(&lexicon, &file, kScanTokenLimit);
    for (QzPa0Tok_CToken* token = scan.Next();
         token && !token->IsEnd() && tokens.size() < kScanTokenLimit; token = scan.Next())
        tokens.push_back(token->GetText());
    file.Close();
    return true;
}

bool IsBlockEntry(const DDI_CPouEntry& entry) {
    return entry.m_ucKind == DDI_POU_FUNCTION_BLOCK || entry.m_ucKind == DDI_POU_CHILD_SFC_BLOCK;
}

bool IsWord(const std::string& token, std::string_view upper) {
    return plat::text::ToUpperAscii(token) == upper;
}

// Reads one rung from the token after "SOR" up to "EOR": the fourth token
// after each "FB" names a block type.
using AddName = std::function<void(const std::string&)>;

void ReadRung(const Tokens& tokens, size_t& at, const AddName& add) {
    while (at < tokens.size() && tokens[at] != "EOR") {
        if (tokens[at] == "FB" && at + 4 < tokens.size()) {
            add(tokens[at + 4]);
            at += 5;
            continue;
        }
        ++at;
    }
    if (at < tokens.size()) ++at;
}

void ScanLdTokens(const Tokens& tokens, const AddName& add) {
    for (size_t at = 0; at < tokens.size();)
        if (IsWord(tokens[at++], "SOR")) ReadRung(tokens, at, add);
}

void ScanSfcTokens(const Tokens& tokens, const AddName& add) {
    for (size_t at = 0; at < tokens.size();) {
        if (!(IsWord(tokens[at], "#INFO=") && at + 1 < tokens.size() &&
              IsWord(tokens[at + 1], "RVL"))) {
            ++at;
            continue;
        }
        at += 2;
        while (at < tokens.size() && !IsWord(tokens[at], "#END_INFO"))
            if (IsWord(tokens[at++], "SOR")) ReadRung(tokens, at, add);
    }
}

void ScanFbdTokens(const Tokens& tokens, const AddName& add) {
    for (size_t at = 0; at < tokens.size(); ++at) {
        if (tokens[at] != "@") continue;
        if (at + 1 >= tokens.size() || tokens[at + 1] == "ARC") return;
        if (tokens[at + 1] != "BOX") continue;
        size_t x = at + 2;
        while (x < tokens.size() && tokens[x] != "X") ++x;
        if (x + 2 < tokens.size() && tokens[x + 1] == "=") add(tokens[x + 2]);
        at = x;
    }
}

// Reads the source and scans its tokens; each block type name found that
// names a function block of the list is added once, upper case. The count of
// names, or -1 when the source cannot be opened.
int ScanSource(const std::string& path, const std::string& key, const CStringList& blanks,
               const CStringList& delimiters, void (*scan)(const Tokens&, const AddName&),
               const std::function<bool(const std::string&)>& isBlock, Tov_CBuild::Tov_NameList* names) {
    Tokens tokens;
    if (!ReadSourceTokens(path, key, blanks, delimiters, tokens)) return -1;
    scan(tokens, [&](const std::string& name) {
        const std::string upper = plat::text::ToUpperAscii(name);
        if (isBlock(upper) &&
            std::find(names->begin(), names->end(), upper) == names->end())
            names->push_back(upper);
    });
    return static_cast<int>(names->size());
}

}  // namespace

// ---------------------------------------------------------------- the sort

bool Tov_CBuild::_SortPOU(const std::string& resourceName, Tov_PouList* list,
                          Tov_PouList* libraryFunctions, Tov_UsedNames* usedNames) {
    Tov_CBuildLock lock;
    if (!list || list->empty() || resourceName.empty()) return false;
    std::optional<Tov_CFbIndex> index(std::in_place, *this, list);
    std::vector<DDI_CPouEntry*> functions, programs;
    std::vector<cls_gclb0smb*> blockSymbols;
    std::map<std::string, DDI_CPouEntry*> blockEntries;
    for (DDI_CPouEntry* entry : *list) {
        switch (entry->m_ucKind) {
            case DDI_POU_FUNCTION:
                if (entry->m_lRefLibrary != 0) {
                    if (libraryFunctions) libraryFunctions->push_back(entry);
                } else {
                    functions.push_back(entry);
                }
                break;
            case DDI_POU_FUNCTION_BLOCK:
            case DDI_POU_CHILD_SFC_BLOCK:
                if (cls_gclb0smb* symbol = m_pGlobalTable->FindByName(entry->m_strName)) {
                    blockSymbols.push_back(symbol);
                    blockEntries[symbol->GetName()] = entry;
                } else {
                    _Trace("Tov_CBuild::_SortPOU FB <" + entry->m_strName +
                           "> not found in symbol table");
                }
                break;
            default:
                programs.push_back(entry);
        }
    }
    std::vector<cls_gclb0smb*> ordered;
    if (!blockSymbols.empty()) _OrderFunctionBlocks(list, blockSymbols, ordered, usedNames);
    if (m_bOpenFlag) {
        _CollectPouDependencies(list, programs, usedNames);
        _CollectPouDependencies(list, functions, usedNames);
    }
    index.reset();
    Tov_PouList sorted;
    if (!_AddTailFBs(ordered, blockEntries, &sorted))
        _Trace("Tov_CBuild::_AddTailFBs : function _Insert failed");
    sorted.insert(sorted.end(), functions.begin(), functions.end());
    sorted.insert(sorted.end(), programs.begin(), programs.end());
    *list = std::move(sorted);
    return true;
}

// The blocks that wait for others are placed as by passes over them in the
// order met, each pass placing every block whose used blocks are all placed
// (those placed earlier in the same pass included), until a pass places
// none. Each block keeps the count of its used names not yet placed; a
// block whose count falls to 0 is placed in the current pass when it comes
// after the block just placed, in the next pass otherwise. The order is the
// passes' order, found in time linear in the blocks and their uses.
int Tov_CBuild::_OrderFunctionBlocks(Tov_PouList* list, std::vector<cls_gclb0smb*>& blocks,
                                     std::vector<cls_gclb0smb*>& ordered,
                                     Tov_UsedNames* usedNames) {
    Tov_CBuildLock lock;
    if (blocks.empty()) return 0;
    // Blocks still waiting for the blocks they use, in the order met.
    std::vector<std::pair<cls_gclb0smb*, Tov_NameList>> waiting;
    for (cls_gclb0smb* block : blocks) {
        Tov_NameList names;
        _CollectUsedNames(block, names, list);
        DDI_CPouEntry* entry = _FindFbEntry(list, block->GetName());
        _AddChildNames(entry, &names);
        if (_ScanPouSource(entry, list, &names) == 0) {
            ordered.push_back(block);
            continue;
        }
        if (m_bOpenFlag && usedNames && entry) (*usedNames)[entry->m_lNumber] = names;
        waiting.emplace_back(block, std::move(names));
    }
    std::unordered_set<std::string> placedNames;
    for (cls_gclb0smb* block : ordered) placedNames.insert(plat::text::ToUpperAscii(block->GetName()));
    // Per waiting block the count of its names not yet placed; per name the
    // waiting blocks that use it.
    std::vector<size_t> missing(waiting.size(), 0);
    std::unordered_map<std::string, std::vector<size_t>> usersOf;
    std::set<size_t> thisPass, nextPass;
    for (size_t k = 0; k < waiting.size(); ++k) {
        const Tov_NameList& names = waiting[k].second;
        if (names.empty()) continue;  // uses nothing it can wait for: placed last
        std::unordered_set<std::string> distinct;
        for (const std::string& name : names) {
            const std::string upper = plat::text::ToUpperAscii(name);
            if (!distinct.insert(upper).second || placedNames.count(upper) != 0) continue;
            ++missing[k];
            usersOf[upper].push_back(k);
        }
        if (missing[k] == 0 && !ordered.empty()) thisPass.insert(k);
    }
    std::vector<char> placed(waiting.size(), 0);
    while (!thisPass.empty()) {
        const size_t at = *thisPass.begin();
        thisPass.erase(thisPass.begin());
        placed[at] = 1;
        ordered.push_back(waiting[at].first);
        const std::string upper = plat::text::ToUpperAscii(waiting[at].first->GetName());
        if (placedNames.insert(upper).second) {
            auto users = usersOf.find(upper);
            if (users != usersOf.end()) {
                for (size_t user : users->second)
                    if (--missing[user] == 0) (user > at ? thisPass : nextPass).insert(user);
                usersOf.erase(users);
            }
        }
        if (thisPass.empty()) std::swap(thisPass, nextPass);
    }
    // Blocks in a cycle, blocks using a block that is not there, blocks
    // using only themselves.
    for (size_t k = 0; k < waiting.size(); ++k)
        if (!placed[k]) ordered.push_back(waiting[k].first);
    blocks.clear();
    return 1;
}

void Tov_CBuild::_CollectPouDependencies(Tov_PouList* list,
                                         const std::vector<DDI_CPouEntry*>& entries,
                                         Tov_UsedNames* usedNames) {
    Tov_CBuildLock lock;
    for (DDI_CPouEntry* entry : entries) {
        Tov_NameList names;
        if (_ScanPouSource(entry, list, &names) > 0 && usedNames)
            (*usedNames)[entry->m_lNumber] = std::move(names);
    }
}

DDI_CPouEntry* Tov_CBuild::_FindFbEntry(const Tov_PouList* list, const std::string& name) const {
    if (!list) return nullptr;
    if (list == m_pFbIndexList) {
        auto found = m_fbIndex.find(plat::text::ToUpperAscii(name));
        return found == m_fbIndex.end() ? nullptr : found->second;
    }
    for (DDI_CPouEntry* entry : *list)
        if (IsBlockEntry(*entry) && plat::text::EqualsNoCase(entry->m_strName, name)) return entry;
    return nullptr;
}

Tov_CBuild::Tov_CFbIndex::Tov_CFbIndex(Tov_CBuild& build, const Tov_PouList* list) : m_build(build) {
    m_build.m_fbIndex.clear();
    m_build.m_pFbIndexList = list;
    if (!list) return;
    for (DDI_CPouEntry* entry : *list)
        if (IsBlockEntry(*entry)) m_build.m_fbIndex.emplace(plat::text::ToUpperAscii(entry->m_strName), entry);
}

Tov_CBuild::Tov_CFbIndex::~Tov_CFbIndex() {
    m_build.m_pFbIndexList = nullptr;
    m_build.m_fbIndex.clear();
}

int Tov_CBuild::_AddTailFBs(const std::vector<cls_gclb0smb*>& ordered,
                            const std::map<std::string, DDI_CPouEntry*>& entries,
                            Tov_PouList* list) {
    Tov_CBuildLock lock;
    if (!list) {
        _Trace("Tov_CBuild::_AddTailFBs : bad Initial condition");
        return 0;
    }
    if (ordered.empty() || entries.empty()) return 1;
    for (cls_gclb0smb* symbol : ordered) {
        auto found = entries.find(symbol->GetName());
        if (found == entries.end()) {
            _Trace("Tov_CBuild::_AddTailFBs : <" + symbol->GetName() + "> Lookup failed");
            return 0;
        }
        list->push_back(found->second);
    }
    return 1;
}

void Tov_CBuild::_AddChildNames(const DDI_CPouEntry* entry, Tov_NameList* names) {
    if (!entry || !names) return;
    for (const DDI_CPouEntry* child : entry->m_children)
        if (child) names->push_back(plat::text::ToUpperAscii(child->m_strName));
}

// ------------------------------------------------------- graphic sources

std::string Tov_CBuild::_PouSourcePath(const DDI_CPouEntry& entry) {
    std::string path =
        plat::paths::ToNative(entry.m_strFolder + entry.m_strName + kPouSourceExtension);
    // The POU list names a project POU's folder from the folder of the
    // projects: project, configuration and resource. A folder that starts
    // with the project's path as given is already resolved.
    if (!path.empty() && path.front() != '/' && !g_strProjectPath.empty() &&
        entry.m_strProjectName != g_strProjectPath) {
        std::string project = g_strProjectPath;
        while (!project.empty() && plat::paths::IsSeparator(project.back())) project.pop_back();
        path = plat::paths::Join(plat::paths::DirName(project), path);
    }
    if (std::optional<std::string> found = plat::paths::FindNoCase(path)) return *found;
    return path;
}

int Tov_CBuild::_ScanPouSource(const DDI_CPouEntry* entry, const Tov_PouList* list,
                               Tov_NameList* names) {
    Tov_CBuildLock lock;
    if (!entry || !list || !names) return -1;
    // Only the graphic sources are read: the others need no path.
    const std::string key = entry->GetFirstText();
    switch (entry->GetLanguage()) {
        case kPouLanguageSfc:
            return _ScanSfcSource(_PouSourcePath(*entry), key, list, names);
        case kPouLanguageLd:
            return _ScanLdSource(_PouSourcePath(*entry), key, list, names);
        case kPouLanguageFbd:
            return _ScanFbdSource(_PouSourcePath(*entry), key, list, names);
        default:
            return static_cast<int>(names->size());
    }
}

int Tov_CBuild::_ScanLdSource(const std::string& path, const std::string& key,
                              const Tov_PouList* list, Tov_NameList* names) {
    Tov_CBuildLock lock;
    return ScanSource(path, key, kRungBlanks, kLdDelimiters, ScanLdTokens,
                      [&](const std::string& name) { return _FindFbEntry(list, name) != nullptr; }, names);
}

int Tov_CBuild::_ScanSfcSource(const std::string& path, const std::string& key,
                               const Tov_PouList* list, Tov_NameList* names) {
    Tov_CBuildLock lock;
    return ScanSource(path, key, kRungBlanks, kSfcDelimiters, ScanSfcTokens,
                      [&](const std::string& name) { return _FindFbEntry(list, name) != nullptr; }, names);
}

int Tov_CBuild::_ScanFbdSource(const std::string& path, const std::string& key,
                               const Tov_PouList* list, Tov_NameList* names) {
    Tov_CBuildLock lock;
    return ScanSource(path, key, kFbdBlanks, kFbdDelimiters, ScanFbdTokens,
                      [&](const std::string& name) { return _FindFbEntry(list, name) != nullptr; }, names);
}

// ------------------------------------------------ up-to-date block sizes

int Tov_CBuild::_UptodateFBSize(DDI_CPouEntry* entry) {
    Tov_CBuildLock lock;
    if (!entry) return 0;
    cls_gclb0smb* block = m_pGlobalTable->FindByName(entry->m_strName);
    if (!block || block->GetObject() != gclb::OBJ_B) return 0;
    std::vector<INC_CAinItem> items;
    INC_AutoInstancation::ReadItems(m_strResourcePath + "\\", entry->m_strName, items);
    for (const INC_CAinItem& item : items) {
        const std::string& qualifier = item.first;
        if (qualifier != "FB" && qualifier != "VAR") {
            _Trace("Tov_CBuild::_UptodateFBSize Unknown qualifier");
            return 0;
        }
        _DeclareAutoMember(*block, qualifier, item.second, item.third);
    }
    DDI_CDbInterface::RefreshBlockSize(*block);
    return 0;
}

void Tov_CBuild::_DeclareAutoMember(cls_gclb0smb& block, const std::string& qualifier,
                                    const std::string& typeName, const std::string& member) {
    if (cls_gclb0smb* type = m_pGlobalTable->FindByName(plat::text::ToUpperAscii(typeName))) {
        cls_gclb0smb* blockType = type->GetObject() == gclb::OBJ_B ? type : type->GetTypeSymbol();
        DDI_CDbInterface::CreateInstanceMember(gclb::OBJ_O, block.GetName(), member, blockType, 0,
                                               *m_pGlobalTable, *m_pGlobalTable, nullptr);
        return;
    }
    if (qualifier != "VAR") return;
    const std::string upper = plat::text::ToUpperAscii(typeName);
    if (upper == "_STEP_TYPE" || upper == "_TRANSITION_TYPE") return;
    if (cls_gclb0smb* type = m_pTypeTable->FindByName(upper))
        DDI_CDbInterface::CreateInstanceMember(gclb::OBJ_V, block.GetName(), member, type,
                                               type->GetType(), *m_pGlobalTable, *m_pGlobalTable,
                                               nullptr);
}
