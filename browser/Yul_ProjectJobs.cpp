#include "browser/Yul_ProjectJobs.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <sstream>

#include "database/recordsets/architecture/Ruk_CQAllResourceOfProject.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/sfc/model/Lyrsf_CChartText.h"
#include "editors/sfc/model/Lyrsf_CElt.h"
#include "platform/trace/QzCTrace.h"
#include "shared/poutext/DSI_Messages.h"
#include "shared/editor/Lyrsf_Filter.h"

namespace {

std::string JobsUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string RelativePath(const Ruk_CQAllResourceOfProject& r) {
    return r.m_ConfigurationsName + "\\" + r.m_ResourcesName + "\\" + r.m_ResourcesName + ".brw";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string Yul_LanguageWord(int32_t language) {
    static const char* const words[] = {"", "SFC", "ST", "IL", "LD", "FBD", "C", "FC"};
    return language >= 1 && language <= 7 ? words[language] : "";
}

std::vector<std::pair<std::string, std::string>> Yul_SourceCodes(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> codes;
    std::istringstream in(text);
    std::string line, language, code;
    bool inside = false;
    // A POU whose header line is not followed by an "#info=" block is a
    // plain ST body, up to its END_ line.
    std::string header, second;
    {
        std::istringstream probe(text);
        std::getline(probe, header);
        std::getline(probe, second);
    }
    const std::string first = Trim(header);
    if (!first.empty() && first[0] != '#' && Trim(second).rfind("#info=", 0) != 0 &&
        Trim(second).rfind("INITIAL_STEP", 0) != 0 && Trim(second).rfind("STEP", 0) != 0 &&
        Trim(second).rfind("TRANSITION", 0) != 0 && Trim(second).rfind("ACTION", 0) != 0) {
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            const std::string trimmed = Trim(line);
            if (trimmed == "END_PROGRAM" || trimmed == "END_FUNCTION" || trimmed == "END_FUNCTION_BLOCK") break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            code += line + '\n';
        }
        codes.emplace_back("ST", code);
        return codes;
    }
    while (std::getline(in, line)) {
        const std::string trimmed = Trim(line);
        if (!inside) {
            if (trimmed.rfind("#info=", 0) == 0) {
                language = JobsUpper(Trim(trimmed.substr(6)));
                inside = language == "ST" || language == "IL" || language == "LD" || language == "FBD";
                code.clear();
            }
            continue;
        }
        if (trimmed == "#end_info") {
            codes.emplace_back(language, code);
            inside = false;
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        code += line;
        code += '\n';
    }
    return codes;
}

bool Yul_ChartCodes(const std::string& path, DBP_PouSource& source) {
    Lyrsf_CEltList elements;
    // The reader's messages are not shown; that there were any tells a text
    // that does not parse.
    DSI_CCollectingSink messages;
    if (!Lyrsf_CChartText::ReadText(path, nullptr, elements, nullptr, &messages)) return false;
    if (!messages.messages.empty()) {
        // A chart that does not parse gives no names, not even those of
        // the elements read before the fault.
        for (Lyrsf_CElt* e : elements) delete e;
        return false;
    }
    for (Lyrsf_CElt* e : elements) {
        const bool step = e->GetKind() == Lyrsf_CElt::KIND_STEP;
        if (!step && e->GetKind() != Lyrsf_CElt::KIND_TRANSITION) continue;
        const Lyrsf_CParam& param = step ? static_cast<const Lyrsf_CStep*>(e)->GetParam()
                                         : static_cast<const Lyrsf_CTrs*>(e)->GetParam();
        Lyrsf_Rect r;
        e->GetRect(r, nullptr);
        for (int32_t block = 0; block < param.GetBlockCount(); ++block) {
            const int32_t row = 2 * block + 1;
            std::string language = JobsUpper(param.GetLanguage(row));
            std::string code = param.GetCode(row);
            const std::string action = step ? std::to_string(block + 1) : std::string();
            if (code.empty() && step && (language == "BOO" || language == "SFC CHILD")) {
                // A boolean action writes the variable it is named after; a
                // child chart is read. Both stand at line 0 of the action.
                code = JobsUpper(Lyrsf_CFilter::GetLeadingName(param.GetBlockName(row)));
                language = language == "BOO" ? "SET" : "CALL";
            }
            // A piece in another language is passed over and the chart's
            // other pieces are still read, so that every reference its
            // readable code holds is shown; each code block of a transition
            // is read, not only its first.
            if (language != "ST" && language != "IL" && language != "LD" && language != "SET" && language != "CALL")
                continue;
            source.codes.push_back(std::move(code));
            source.codeLanguages.push_back(language);
            source.places.push_back({e->GetName(), action, r.left, r.top});
        }
    }
    for (Lyrsf_CElt* e : elements) delete e;
    return true;
}

namespace {

// The name a flow-chart object stands under in a reference line: its own
// when it is one word, else its reference ("S02"), which always is.
std::string ObjectName(const Orkfc_CItem& item) {
    const std::string name = item.GetName();
    bool word = !name.empty();
    for (char c : name) word = word && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    return word ? name : item.GetRefName(true);
}

}  // namespace

bool Yul_FlowChartCodes(const std::string& path, DBP_PouSource& source) {
    Orkfc_CDoc chart;
    if (!chart.LoadFromFile(path, nullptr)) return false;
    for (const Orkfc_CItem* item : chart.Items()) {
        int16_t kind = 0;
        if (item->Is(Orkfc_Kind::step) || item->Is(Orkfc_Kind::io)) kind = 1;
        else if (item->Is(Orkfc_Kind::test)) kind = 2;
        else if (item->Is(Orkfc_Kind::subProg)) kind = 3;
        else continue;
        std::string language, code = item->GetCode();
        switch (kind == 3 ? -1 : item->GetLanguage()) {
        case -1:
            if (item->GetName().empty()) continue;
            language = "CALL";
            code = JobsUpper(item->GetName());
            break;
        case ORKFC_LANG_ST: language = "ST"; break;
        case ORKFC_LANG_IL: language = "IL"; break;
        case ORKFC_LANG_LD:
            // The rungs, without the block of cell sizes that follows them.
            language = "LD";
            code = code.substr(0, code.find("#info= ID_MAX"));
            break;
        default: continue;
        }
        const Orkfc_Point at = item->GetConnectionPoint(ORKFC_SIDE_CENTRE);
        source.codes.push_back(std::move(code));
        source.codeLanguages.push_back(language);
        source.places.push_back({ObjectName(*item), {}, at.x, at.y, kind});
    }
    return true;
}

void Yul_PouCodes(const std::string& path, int32_t language, DBP_PouSource& source) {
    source.path = path;
    if (!std::ifstream(path, std::ios::binary)) {
        plat::trace::Trace("DBP_CStfInterface::TraceError -> the file " + path + " could not opened");
        return;
    }
    bool read = true;
    if (language == 1) {
        read = Yul_ChartCodes(path, source);
    } else if (language == 7) {
        read = Yul_FlowChartCodes(path, source);
    } else if (language >= 2 && language <= 5) {
        for (auto& [word, code] : Yul_SourceCodes(ReadFile(path))) {
            source.codes.push_back(std::move(code));
            source.codeLanguages.push_back(word);
        }
    } else {
        plat::trace::Trace("DBP_CScanResult::_ScanAStfFile -> " + path + " scanner not yet implemented");
    }
    if (!read) plat::trace::Trace("DBP_CStfInterface::TraceError -> the file " + path + " is not correct (check)");
}

// Held by Yul_CProjectLists::Resource, so not in the anonymous namespace.
namespace yul_project_jobs {

// A block instance as the database declares it: a variable of the
// resource or of one of its POUs, or a parameter of one of its blocks.
struct InstanceRow {
    int32_t type = 0;     // the block's reference
    int32_t library = 0;  // non-zero for a library block
    std::string name;     // upper case
};

}  // namespace yul_project_jobs

namespace {

using yul_project_jobs::InstanceRow;

std::vector<InstanceRow> ReadInstances(Ruk_CDataServer& server, int32_t resource) {
    std::vector<InstanceRow> instances;
    Ruk_CObList rows;
    server.DsGetVariablesInstanceOfResource(rows, resource);
    for (const auto* row : rows.OfType<Ruk_CTSymbols>())
        instances.push_back({row->m_RefDefType, row->m_RefLibrary, JobsUpper(row->m_Name)});
    Ruk_CObList blocks;
    server.DsGetPOUFunctionBlocks(blocks, resource);
    for (const auto* block : blocks.OfType<Ruk_CPOUFunctionBlocks>()) {
        Ruk_CObList parameters;
        server.DsGetParametersInstanceOfPOU(parameters, block->m_RefPOUs);
        for (const auto* p : parameters.OfType<Ruk_CQParameterOfFFB>())
            instances.push_back({p->m_RefDefType, p->m_RefLibrary, JobsUpper(p->m_Name)});
    }
    return instances;
}

// The instance names of each block, by the block's kind (1 standard, 2 POU,
// 3 target, 4 library) and reference; a library block's reference is
// paired with its library. Resolved at every run against its POU list.
class BlockInstances {
public:
    BlockInstances(const std::vector<InstanceRow>& rows, const std::set<int32_t>& pouBlocks,
                   const Ruk_CObList& targetBlocks, const Ruk_CObList& standardBlocks) {
        std::set<int32_t> target, standard;
        for (const auto* b : targetBlocks.OfType<Ruk_CPOUFunctionBlocks>()) target.insert(b->m_RefPOUs);
        for (const auto* b : standardBlocks.OfType<Ruk_CPOUFunctionBlocks>()) standard.insert(b->m_RefPOUs);
        for (const InstanceRow& row : rows) {
            // The first list that holds the type wins; a type of no list
            // instantiates nothing.
            int32_t kind = 0;
            if (row.library != 0) kind = 4;
            else if (pouBlocks.count(row.type)) kind = 2;
            else if (target.count(row.type)) kind = 3;
            else if (standard.count(row.type)) kind = 1;
            if (kind != 0) m_names[{kind, row.library, row.type}].insert(row.name);
        }
    }

    std::vector<std::string> Of(int32_t kind, int32_t reference, int32_t library = 0) const {
        const auto found = m_names.find({kind, library, reference});
        if (found == m_names.end()) return {};
        return {found->second.begin(), found->second.end()};
    }

private:
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::set<std::string>> m_names;
};

}  // namespace

// Held by Yul_CProjectLists::Resource, so not in the anonymous namespace.
namespace yul_project_jobs {

// The functions and blocks of the standard, the target and the libraries,
// searched in every POU: the standard and target blocks and the standard
// functions are kept only when used.
struct OutsideLists {
    Ruk_CObList standardFunctions, targetFunctions, libraryFunctions;
    Ruk_CObList standardBlocks, targetBlocks, libraryBlocks;

    void AddNames(const BlockInstances& instances, std::vector<DBP_SearchedName>& names) const {
        auto add = [&](int32_t kind, const Ruk_POUColumns& row, const std::string& origin,
                       const std::string& language, const std::string& library, bool onlyWhenUsed,
                       std::vector<std::string> instanceNames) {
            DBP_SearchedName name;
            name.kind = kind;
            name.key = JobsUpper(row.m_Name);
            name.header = {name.key + "(" + origin + ")", language, library};
            name.comment = row.m_SingleTextLine;
            name.instances = std::move(instanceNames);
            name.onlyWhenUsed = onlyWhenUsed;
            names.push_back(std::move(name));
        };
        for (const auto* f : standardFunctions.OfType<Ruk_CPOUFunctions>())
            add(DBP_ENTRY_FUNCTION, *f, "SFU", "C", "", true, {});
        for (const auto* f : targetFunctions.OfType<Ruk_CPOUFunctions>())
            add(DBP_ENTRY_FUNCTION, *f, "CFU", "C", "", false, {});
        for (const auto* f : libraryFunctions.OfType<Ruk_CPOUFunctions>())
            add(DBP_ENTRY_FUNCTION, *f, "LFU", Yul_LanguageWord(f->m_RefLanguage), f->m_strLibraryName, false, {});
        for (const auto* b : standardBlocks.OfType<Ruk_CPOUFunctionBlocks>())
            add(DBP_ENTRY_FB, *b, "SFB", "C", "", true, instances.Of(1, b->m_RefPOUs));
        for (const auto* b : targetBlocks.OfType<Ruk_CPOUFunctionBlocks>())
            add(DBP_ENTRY_FB, *b, "CFB", "C", "", true, instances.Of(3, b->m_RefPOUs));
        for (const auto* b : libraryBlocks.OfType<Ruk_CPOUFunctionBlocks>()) {
            const std::string language = Yul_LanguageWord(b->m_RefLanguage);
            add(DBP_ENTRY_FB, *b, language == "C" ? "CFB" : "LFB", language, b->m_strLibraryName, true,
                instances.Of(4, b->m_RefPOUs, b->m_lRefLibrary));
        }
    }
};

}  // namespace yul_project_jobs

namespace {

using yul_project_jobs::OutsideLists;

// The variables of a resource with their dimensions, as searched names.
std::vector<DBP_SearchedName> ReadVariables(Ruk_CDataServer& server, const Ruk_CQAllResourceOfProject& r,
                                            const std::string& configuration, const std::string& resource) {
    std::vector<DBP_SearchedName> names;
    Ruk_CObList variables;
    server.DsGetVariableAndInstanceInfoForBrowser(variables, r.m_RefTarget, r.m_RefResource);
    // The POUs whose local variable hides a global one of its name.
    std::map<std::string, std::vector<std::string>> locals;
    for (const auto* v : variables.OfType<Ruk_CQVariableAndInstanceInfoForBrowser>())
        if (v->m_RefScope == 2) locals[JobsUpper(v->m_Name)].push_back(JobsUpper(v->m_POUName));
    const std::string owner = " (" + configuration + "," + resource + ")";
    for (const auto* v : variables.OfType<Ruk_CQVariableAndInstanceInfoForBrowser>()) {
        DBP_SearchedName name;
        name.kind = DBP_ENTRY_VARIABLE;
        name.key = JobsUpper(v->m_Name);
        std::string shown = name.key;
        if (v->m_RefScope == 2) {
            shown += "@" + JobsUpper(v->m_POUName);
            name.entryName = shown;
            name.onlyIn = {JobsUpper(v->m_POUName)};
        } else if (const auto hidden = locals.find(name.key); hidden != locals.end()) {
            name.hiddenIn = hidden->second;
        }
        std::string dimensions;
        if (v->m_HasDimension) {
            Ruk_CObList rows;
            server.DsGetDimensionForSymbols(rows, v->m_SymbolsRefSymbols);
            for (const auto* d : rows.OfType<Ruk_CTDimension>())
                dimensions += "[" + std::to_string(d->m_Start) + ".." + std::to_string(d->m_End) + "]";
        }
        // By its class: an I/O channel shows its address, a wired
        // variable its name and address, an array its dimensions.
        const bool channel = v->m_RefVarInstance == 4, wired = !channel && v->m_IOSymbolsRefSymbols != 0;
        std::string display;
        if (channel) display = v->m_Wiring + owner;
        else if (wired) display = shown + ":" + v->m_Wiring + " " + dimensions + owner;
        else if (v->m_HasDimension) display = shown + " " + dimensions + owner;
        else display = shown + owner;
        if (channel || wired) {
            // The address written in a text refers to the variable too;
            // its wiring ends the references.
            name.wiringKey = JobsUpper(v->m_Wiring);
            DBP_Wiring& w = name.wiring;
            w.wired = true;
            w.complex = v->m_ComplexIndexLevel1 != 0;
            w.first = std::to_string(w.complex ? v->m_ComplexIndexLevel1 : v->m_SimpleIndexLevel1);
            w.device = v->m_SimpleDeviceName;
            w.second = std::to_string(v->m_IOSymbolsOrder);
            w.complexDevice = v->m_ComplexDeviceName;
            w.secondIndex = std::to_string(v->m_IndexLevel2);
        }
        std::string type = v->m_strTypeName;
        if (v->m_RefDefType == 6) type += "(" + std::to_string(v->m_StringSize) + ")";
        name.header = {display, type, v->m_Alias, v->m_GroupName, v->m_InitialValue};
        name.comment = v->m_SingleTextLine;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

// What the runs keep of one resource (see Yul_CProjectLists).
struct Yul_CProjectLists::Resource {
    OutsideLists outside;
    std::vector<InstanceRow> instances;
    std::vector<DBP_SearchedName> variables;
};

Yul_CProjectLists::Yul_CProjectLists() = default;
Yul_CProjectLists::~Yul_CProjectLists() = default;

DBP_SearchedName Yul_PouName(const DBP_PouScope& pou, int32_t pouType, int32_t refPous, int32_t refFather,
                             const std::string& configuration, const std::string& resource, int32_t refGroup) {
    DBP_SearchedName name;
    name.kind = pouType == 1 ? DBP_ENTRY_PROGRAM : pouType == 2 ? DBP_ENTRY_FUNCTION : DBP_ENTRY_FB;
    name.key = pou.name;
    if (name.kind == DBP_ENTRY_PROGRAM)
        name.header = {pou.name + "(" + configuration + "," + resource + ")",
                       std::to_string(refPous) + "(" + std::to_string(refFather) + ")(" + std::to_string(refGroup) +
                           ")",
                       refGroup == -1 ? std::string() : pou.language};
    else
        name.header = {pou.name + "(" + (name.kind == DBP_ENTRY_FB ? "IFB," : "IFU,") + configuration + "," +
                           resource + ")",
                       pou.language, ""};
    // The scope is told by the language and the POU itself, never by a
    // list of the other POUs, so that it does not grow with the resource.
    if (name.kind == DBP_ENTRY_PROGRAM && pou.language != "SFC" && pou.language != "FC")
        name.onlyIn = {std::string()};
    else if (name.kind == DBP_ENTRY_PROGRAM)
        name.onlyInLanguage = pou.language;
    name.hiddenIn = {name.key};
    return name;
}

std::optional<std::vector<std::string>> Yul_ProjectResources(Ruk_CDataServer& server) {
    std::vector<std::string> paths;
    Ruk_CObList rows;
    if (!server.DsGetAllResourcesOfProject(rows)) return std::nullopt;
    for (auto* r : rows.OfType<Ruk_CQAllResourceOfProject>()) paths.push_back(RelativePath(*r));
    return paths;
}

bool Yul_CProjectLists::Changed(const std::string& browseFile, int32_t lastChange) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(browseFile, error);
    if (error) return true;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written).time_since_epoch());
    return seconds.count() < lastChange;
}

bool Yul_ChangedSinceBrowse(Ruk_CDataServer& server, const std::string& relativePath,
                            const std::string& browseFile) {
    Ruk_CObList rows;
    if (!server.DsGetAllResourcesOfProject(rows)) return false;
    const std::string wanted = JobsUpper(relativePath);
    for (auto* r : rows.OfType<Ruk_CQAllResourceOfProject>())
        if (JobsUpper(RelativePath(*r)) == wanted) return Yul_CProjectLists::Changed(browseFile, r->m_LastModifDate);
    return true;
}

std::vector<DBP_ResourceJob> Yul_ProjectJobs(Ruk_CDataServer& server, const std::string& projectFolder,
                                             const std::vector<std::string>& selected, Yul_CProjectLists& lists) {
    std::vector<DBP_ResourceJob> jobs;
    Ruk_CObList resources;
    if (!server.DsGetAllResourcesOfProject(resources)) return jobs;
    // The project's defined words, searched in every resource.
    Ruk_CObList defines;
    server.DsGetDefinedWords(defines);
    // The selected browse files not yet matched by a resource row.
    std::map<std::string, std::string> unmatched;
    for (const std::string& s : selected) unmatched.emplace(JobsUpper(s), s);
    for (auto* r : resources.OfType<Ruk_CQAllResourceOfProject>()) {
        if (unmatched.erase(JobsUpper(RelativePath(*r))) == 0) continue;
        DBP_ResourceJob job;
        job.configuration = JobsUpper(r->m_ConfigurationsName);
        job.resource = r->m_ResourcesName;
        job.folder = projectFolder + "/" + r->m_ConfigurationsName + "/" + r->m_ResourcesName;

        std::vector<Ruk_CDataServer::Ruk_SPOUAndFather> pous;
        server.DsGetPOUsAndFatherColumns(pous, r->m_RefResource);
        // The lists of the resource other than its POUs are read again only
        // when it changed after its browse file was written.
        std::unique_ptr<Yul_CProjectLists::Resource>& kept = lists.m_resources[JobsUpper(job.resource)];
        if (!kept || lists.Changed(job.BrowsePath(), r->m_LastModifDate)) {
            kept = std::make_unique<Yul_CProjectLists::Resource>();
            OutsideLists& outside = kept->outside;
            server.DsGetPOUFunctionsStd(0, outside.standardFunctions);
            server.DsGetPOUFunctionBlocksStd(0, outside.standardBlocks);
            server.DsGetPOUFunctionsForTarget(outside.targetFunctions, r->m_RefTarget);
            server.DsGetPOUFunctionBlocksForTarget(outside.targetBlocks, r->m_RefTarget);
            server.DsGetPOUFunctionsOfAllLibs(outside.libraryFunctions, r->m_RefTarget, r->m_RefResource);
            server.DsGetPOUFunctionBlocksOfAllLibs(outside.libraryBlocks, r->m_RefTarget, r->m_RefResource);
            kept->instances = ReadInstances(server, r->m_RefResource);
            kept->variables = ReadVariables(server, *r, job.configuration, job.resource);
            ++lists.m_reads;
        }
        const OutsideLists& outside = kept->outside;
        std::set<int32_t> pouBlocks;
        for (const auto& pou : pous)
            if (pou.m_RefPOUtype == 3) pouBlocks.insert(pou.m_RefPOUs);
        const BlockInstances instances(kept->instances, pouBlocks, outside.targetBlocks, outside.standardBlocks);
        for (const auto& pou : pous) {
            DBP_PouSource source;
            source.pou = {JobsUpper(pou.m_Name), Yul_LanguageWord(pou.m_RefLanguage)};
            const std::string path = job.folder + "/" + pou.m_Name + ".stf";
            Yul_PouCodes(path, pou.m_RefLanguage, source);
            DBP_SearchedName name = Yul_PouName(source.pou, pou.m_RefPOUtype, pou.m_RefPOUs,
                                                pou.m_ProgramsRefFather, job.configuration, job.resource,
                                                pou.m_RefPOUGroup);
            // A block of the resource is referred to by its instances too.
            if (name.kind == DBP_ENTRY_FB) name.instances = instances.Of(2, pou.m_RefPOUs);
            job.names.push_back(std::move(name));
            job.pous.push_back(std::move(source));
        }

        outside.AddNames(instances, job.names);
        job.names.insert(job.names.end(), kept->variables.begin(), kept->variables.end());

        for (auto* d : defines.OfType<Ruk_CTDefines>()) {
            DBP_SearchedName name;
            name.kind = DBP_ENTRY_WORD;
            name.key = JobsUpper(d->m_Name);
            name.header = {name.key, d->m_Define};
            name.comment = d->m_SingleTextLine;
            job.names.push_back(std::move(name));
        }
        jobs.push_back(std::move(job));
    }
    for (auto [key, path] : unmatched) {
        // "CONF\\RES\\RES.brw": the resource is the folder's last component.
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string name = std::filesystem::path(path).parent_path().filename().string();
        plat::trace::Trace("DBP_CBaseResult::_GetDataForRes -> cannot find the resource: " + name);
    }
    return jobs;
}
