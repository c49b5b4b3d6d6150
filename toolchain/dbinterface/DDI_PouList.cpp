// The list of POUs to compile: every POU of every resource, each followed
// by the POUs it owns, then the function blocks and functions of the
// libraries.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTProject.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

using plat::text::EqualsNoCase;
using plat::text::ToUpperAscii;

namespace {

using ddi_rows::kLanguageSfc;
constexpr int32_t kLanguageChart = 7;
constexpr int32_t kResultNoList = 11;

bool IsChartLanguage(int32_t language) { return language == kLanguageSfc || language == kLanguageChart; }

// The entries of one group (a resource's POUs, or one library's blocks) in
// read order, and the fathers their children name.
struct Group {
    std::vector<std::unique_ptr<DDI_CPouEntry>> entries;
    std::vector<int32_t> fathers;

    void Add(std::unique_ptr<DDI_CPouEntry> entry) {
        if (entry->m_lRefFather > 0 &&
            std::find(fathers.begin(), fathers.end(), entry->m_lRefFather) == fathers.end())
            fathers.push_back(entry->m_lRefFather);
        entries.push_back(std::move(entry));
    }
};

void AppendDepthFirst(DDI_CPouEntry* entry, int32_t depth, std::vector<DDI_CPouEntry*>& out) {
    entry->m_lDepth = depth;
    out.push_back(entry);
    for (DDI_CPouEntry* child : entry->m_children) AppendDepthFirst(child, depth + 1, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// DDI_CPouEntry

std::string DDI_CPouEntry::GetFolder() const {
    return m_strProjectName + "\\" + m_strConfigurationName + "\\" + m_strResourceName + "\\";
}

std::string DDI_CPouEntry::GetFirstText() const {
    if (!m_strPouPassword.empty()) return m_strPouPassword;
    if (m_lUseResPassword && !m_strResourcePassword.empty()) return m_strResourcePassword;
    if (m_lUseProjectPassword && !m_strProjectPassword.empty()) return m_strProjectPassword;
    return {};
}

bool DDI_CPouEntry::AttachChild(int32_t father, DDI_CPouEntry* entry, const std::vector<DDI_CPouEntry*>& entries) {
    for (DDI_CPouEntry* candidate : entries)
        if (candidate->m_lRefPou == father) {
            candidate->m_children.push_back(entry);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Ordering one group

namespace {

// Moves the group's entries to `result` roots first, each followed by its
// children; a child whose father is not in the group is reported and left
// out (through `report`).
template <class Report>
void OrderGroup(Group& group, DDI_PouEntryList& result, Report&& report) {
    std::vector<DDI_CPouEntry*> roots, children;
    for (const auto& entry : group.entries) (entry->m_lRefFather > 0 ? children : roots).push_back(entry.get());
    std::vector<int32_t> fathers = group.fathers;
    std::erase_if(fathers, [&](int32_t father) {
        return std::any_of(roots.begin(), roots.end(), [&](const DDI_CPouEntry* r) { return r->m_lRefPou == father; });
    });
    // Fathers that are children themselves take their children for the time
    // of the ordering.
    std::vector<DDI_CPouEntry*> attachable = roots;
    for (int32_t father : fathers)
        for (DDI_CPouEntry* child : children)
            if (child->m_lRefPou == father) {
                attachable.push_back(child);
                break;
            }
    std::vector<const DDI_CPouEntry*> orphans;
    for (DDI_CPouEntry* child : children)
        if (!DDI_CPouEntry::AttachChild(child->m_lRefFather, child, attachable)) orphans.push_back(child);
    std::vector<DDI_CPouEntry*> ordered;
    for (DDI_CPouEntry* root : roots) AppendDepthFirst(root, 0, ordered);
    // A child listed under no root (an orphan, or below one) is reported.
    const std::unordered_set<const DDI_CPouEntry*> listed(ordered.begin(), ordered.end());
    for (DDI_CPouEntry* child : children)
        if (!listed.count(child)) report(*child);
    // Each entry moves to the result once, at its first place in the order.
    std::unordered_map<const DDI_CPouEntry*, size_t> owner;
    for (size_t at = 0; at < group.entries.size(); ++at) owner.emplace(group.entries[at].get(), at);
    for (DDI_CPouEntry* entry : ordered)
        if (auto& owned = group.entries[owner.at(entry)]) result.push_back(std::move(owned));
    group.entries.clear();
    group.fathers.clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// GetPousToCompile

int32_t DDI_CDbInterface::GetPousToCompile(const std::string& projectName, DDI_PouEntryList* result, int32_t report,
                                           DDI_PouEntryMap* nameMap, int32_t& firstLibraryNumber,
                                           int32_t resourceFilter, int32_t onlyResource) {
    if (!m_bConnected || !result) return kResultNoList;
    QuietThread quiet(*this);
    const dao::ReadRun reads = ReadsOfOneStep();
    std::string projectPassword;
    {
        Ruk_CObList projects;
        m_server.DsGetProjects(projects);
        if (const auto* row = ddi_rows::FindRow<Ruk_CTProject>(
                projects, [&](const Ruk_CTProject& p) { return EqualsNoCase(p.m_Name, projectName); }))
            projectPassword = row->m_Password;
    }
    auto reportOrphan = [&](const DDI_CPouEntry& child) {
        ReportErrorText(ddi_msg::FATHER_NOT_IN_GROUP, child.m_strName);
    };
    // The names every entry of a resource carries, made once.
    const std::string projectUpper = ToUpperAscii(projectName);
    for (const auto* configuration : m_configurations.OfType<Ruk_CTConfiguration>()) {
        const std::string configurationUpper = ToUpperAscii(configuration->m_Name);
        Ruk_CObList resources;
        m_server.DsGetResources(resources, configuration->m_RefConfiguration);
        for (const auto* resource : resources.OfType<Ruk_CTResource>()) {
            if (onlyResource != 0 && resource->m_RefResource != onlyResource && !HasLibraries()) continue;
            // The POU rows of the resource with their fathers, in one read.
            std::vector<Ruk_CDataServer::Ruk_SPOUAndFather> rows;
            m_server.DsGetPOUsAndFatherColumns(rows, resource->m_RefResource);
            bool mainChartMet = false;
            Group group;
            DDI_CPouEntry names;
            names.m_strProjectName = projectUpper;
            names.m_strConfigurationName = configurationUpper;
            names.m_strResourceName = ToUpperAscii(resource->m_Name);
            const std::string folder = names.GetFolder();
            for (const auto& row : rows) {
                auto entry = std::make_unique<DDI_CPouEntry>();
                entry->m_strProjectName = names.m_strProjectName;
                entry->m_strConfigurationName = names.m_strConfigurationName;
                entry->m_strResourceName = names.m_strResourceName;
                entry->m_strFolder = folder;
                entry->m_strName = ToUpperAscii(row.m_Name);
                entry->m_strPouPassword = row.m_Password;
                entry->m_lUseResPassword = row.m_UseResPassword;
                entry->m_strResourcePassword = resource->m_Password;
                entry->m_lUseProjectPassword = resource->m_UseProjectPassword;
                entry->m_strProjectPassword = projectPassword;
                entry->m_lNumber = row.m_RefPOUs;
                entry->m_lRefPou = row.m_RefPOUs;
                entry->m_lRefResource = resource->m_RefResource;
                entry->m_lRefConfiguration = configuration->m_RefConfiguration;
                const int32_t language = row.m_RefLanguage;
                if (row.m_RefPOUtype != RUK_POU_FUNCTION_BLOCK)
                    entry->m_lRefFather = row.m_ProgramsRefFather;
                else if (language == kLanguageSfc)
                    entry->m_lRefFather = row.m_FBRefFather;
                if (row.m_RefPOUtype == RUK_POU_FUNCTION) {
                    entry->m_ucKind = DDI_POU_FUNCTION;
                } else if (row.m_RefPOUtype == RUK_POU_FUNCTION_BLOCK) {
                    entry->m_ucKind = language == kLanguageSfc ? DDI_POU_CHILD_SFC_BLOCK : DDI_POU_FUNCTION_BLOCK;
                } else if (IsChartLanguage(language)) {
                    if (entry->m_lRefFather > 0) {
                        entry->m_ucKind = DDI_POU_CHILD_CHART;
                    } else {
                        entry->m_ucKind = DDI_POU_MAIN_CHART;
                        mainChartMet = true;
                    }
                } else {
                    entry->m_ucKind = mainChartMet ? DDI_POU_PROGRAM_AFTER_MAIN : DDI_POU_PROGRAM;
                }
                entry->m_lGenerateDebugInfo = row.m_GenerateDebugInfo;
                entry->m_lGenerateSymbMon = row.m_GenerateSymbMon;
                entry->SetLanguage(language);
                if (row.m_RefPOUtype == RUK_POU_FUNCTION_BLOCK && row.m_GenerateSymbMon) {
                    Ruk_CObList blocks;
                    m_server.DsGetFunctionBlocks(blocks, row.m_RefPOUs);
                    if (const auto* block = blocks.GetAt<Ruk_CTFunctionBlocks>(0))
                        entry->m_lSymbMonExtraBytes = block->m_SymbMonExtraBytes;
                }
                group.Add(std::move(entry));
            }
            OrderGroup(group, *result, reportOrphan);
        }
    }
    int32_t status = 0;
    if (HasLibraries() && nameMap) status = AddLibraryPous(*result, report, *nameMap, firstLibraryNumber, resourceFilter);
    m_pPouEntries = result;
    return status;
}

// ---------------------------------------------------------------------------
// Library POUs

int32_t DDI_CDbInterface::AddLibraryPous(DDI_PouEntryList& result, int32_t report, DDI_PouEntryMap& nameMap,
                                         int32_t& firstLibraryNumber, int32_t resourceFilter) {
    int32_t largest = 0;
    for (const auto& entry : result) {
        nameMap.emplace(entry->m_strName, entry.get());
        largest = std::max(largest, entry->m_lNumber);
    }
    firstLibraryNumber = largest + 1;
    int32_t running = firstLibraryNumber;

    struct First {
        int32_t library;
        std::string folder;
    };
    std::map<std::string, First> blockMap, functionMap;
    int32_t status = 0;

    for (const auto& library : m_libraries) {
        if (status != 0) break;
        std::string folder;
        GetLastPathItem(library->m_strFullPath, folder);
        auto makeEntry = [&](const Ruk_CLibraryFFBEntry& row, uint8_t kind) {
            auto entry = std::make_unique<DDI_CPouEntry>();
            // The library's path keeps its case: it names files, and the
            // file system tells cases apart.
            entry->m_strProjectName = library->m_strFullPath;
            entry->m_strConfigurationName = ToUpperAscii(row.m_strConfigurationName);
            entry->m_strResourceName = ToUpperAscii(row.m_strResourceName);
            entry->m_strFolder = entry->GetFolder();
            entry->m_strName = ToUpperAscii(row.m_strPOUName);
            entry->m_lNumber = running++;
            entry->m_lRefPou = row.m_lRefPOU;
            entry->m_lRefResource = row.m_lRefResource;
            entry->m_lRefConfiguration = row.m_lRefConfiguration;
            entry->m_lRefLibrary = library->m_lRefLibrary;
            entry->SetLanguage(row.m_lLanguage);
            entry->m_lGenerateDebugInfo = row.m_bPOUGenerateDebugInfo;
            entry->m_lGenerateSymbMon = row.m_bPOUGenerateSymbMon;
            entry->m_lSymbMonExtraBytes = row.m_bPOUGenerateSymbMon ? row.m_lFBSymbMonExtraBytes : 0;
            entry->m_ucKind = kind;
            if (kind == DDI_POU_CHILD_SFC_BLOCK) entry->m_lRefFather = row.m_lFBRefFather;
            entry->m_strTargetName = row.m_strTargetName;
            return entry;
        };
        // The clash rules (the function map is looked at first); true when
        // the POU is kept.
        auto admit = [&](const std::string& name, bool blockPass) {
            auto function = functionMap.find(name);
            auto block = blockMap.find(name);
            const First* first = nullptr;
            bool otherKind = false;
            if (function != functionMap.end()) {
                first = &function->second;
                otherKind = blockPass;
            } else if (block != blockMap.end()) {
                first = &block->second;
                otherKind = !blockPass;
            }
            if (first) {
                if (first->library == library->m_lRefLibrary) {
                    if (report) ReportWarning(ddi_msg::SAME_LIBRARY_REPEATED, {name, library->m_strFullPath, ""});
                    return true;
                }
                if (otherKind) {
                    if (report) {
                        ReportErrorValues(ddi_msg::BLOCK_AND_FUNCTION_CLASH, {name, folder, first->folder});
                        status = ddi_msg::BLOCK_AND_FUNCTION_CLASH;
                    }
                    return false;
                }
                if (report) ReportWarning(ddi_msg::LIBRARY_POU_HIDDEN, {name, library->m_strFullPath, first->folder});
                return false;
            }
            (blockPass ? blockMap : functionMap).emplace(name, First{library->m_lRefLibrary, folder});
            auto project = nameMap.find(name);
            return !(project != nameMap.end() && project->second->m_lRefLibrary == 0 && resourceFilter != -1 &&
                     project->second->m_lRefResource == resourceFilter);
        };

        Group blocks;
        Ruk_CObList blockRows;
        m_server.DsGetAllFunctionBlocksForLib(blockRows, library->m_lRefLibrary);
        for (const auto* row : blockRows.OfType<Ruk_CLibraryFFBEntry>()) {
            const std::string name = ToUpperAscii(row->m_strPOUName);
            if (!admit(name, true)) {
                if (status != 0) break;
                continue;
            }
            blocks.Add(makeEntry(*row, row->m_lLanguage == kLanguageSfc ? DDI_POU_CHILD_SFC_BLOCK
                                                                         : DDI_POU_FUNCTION_BLOCK));
        }
        const size_t before = result.size();
        OrderGroup(blocks, result, [&](const DDI_CPouEntry& child) {
            ReportErrorText(ddi_msg::FATHER_NOT_IN_GROUP, child.m_strName);
        });
        if (status != 0) break;
        Ruk_CObList functionRows;
        m_server.DsGetAllFunctionsForLib(functionRows, library->m_lRefLibrary);
        for (const auto* row : functionRows.OfType<Ruk_CLibraryFFBEntry>()) {
            const std::string name = ToUpperAscii(row->m_strPOUName);
            if (!admit(name, false)) {
                if (status != 0) break;
                continue;
            }
            result.push_back(makeEntry(*row, DDI_POU_FUNCTION));
        }
        for (size_t i = before; i < result.size(); ++i) nameMap.emplace(result[i]->m_strName, result[i].get());
    }
    return status;
}

int32_t DDI_CDbInterface::SelectResourcePous(const std::string& resourcePath, DDI_PouEntryList& entries) const {
    const std::string folder = resourcePath + "\\";
    int32_t resource = -1;
    for (const auto& entry : entries)
        if (entry->m_lRefLibrary == 0 && EqualsNoCase(entry->m_strFolder, folder)) {
            resource = entry->m_lRefResource;
            break;
        }
    std::erase_if(entries, [&](const std::unique_ptr<DDI_CPouEntry>& entry) {
        return entry->m_lRefLibrary == 0 && !EqualsNoCase(entry->m_strFolder, folder);
    });
    return resource;
}
