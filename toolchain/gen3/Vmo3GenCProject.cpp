/*
 * Turns the records of one resource into the files that the generation-3 tools read. CreateProject
 * prepares the conversion tables and the C POU lists in memory, then follows one of two branches:
 * a library build writes mainly into the library folder, an application build into a folder named
 * after the resource, with Vmo3GenCAppliFiles writing part of the APPLI files. Once the folders
 * are known, a failed step only turns the result to 0 and the later steps still run, so one build
 * can report the errors of several steps. Writers that hold the error object count their own
 * messages, and CreateProject sums the counts for its caller.
 */
#include "toolchain/gen3/Vmo3GenCProject.h"

#include <filesystem>
#include <system_error>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/paths/Paths.h"
#include "toolchain/gen3/Ruk_VmoIni.h"
#include "toolchain/gen3/Vmo3GenCConvTables.h"
#include "toolchain/gen3/Vmo3GenCPouConv.h"
#include "toolchain/gen3/Vmo3GenFiles.h"

namespace fs = std::filesystem;

namespace {

// Message numbers handed to _ReportError together with the name the message is about.
enum : int32_t {
    kMsgProjectCPouName = 27,
    kMsgBindings = 31,
    kMsgNoProperties = 40,
};

constexpr int32_t kLocalizationC = 2;
// Kinds 2 and 3 match VMO3_POU_FUNCTION and VMO3_POU_FUNCTION_BLOCK; kind 4 has no counterpart in
// that enum.
constexpr int32_t kKindConversion = 4;
constexpr int32_t kKindFunction = 2;
constexpr int32_t kKindBlock = 3;

// The functions that generation-3 kernels offer themselves.
constexpr const char* kKernelFunctions[] = {
    "ARCREATE", "ARREAD", "ARWRITE", "BOO", "CAT", "DAY_TIME", "F_CLOSE", "F_EOF", "F_ROPEN", "F_WOPEN",
    "FA_READ", "FA_WRITE", "FM_READ", "FM_WRITE", "VMO3_ANA", "VMO3_REAL", "VMO3_SYSTEM", "MSG",
    "OPERATE", "TMR"};

// Reads a null list as an empty one, so callers can loop without a test. The empty list is static
// because a reference to it is returned.
const Ruk_CObList& Rows(const Ruk_CObList* list) {
    static const Ruk_CObList kEmpty;
    return list ? *list : kEmpty;
}

// True when the library folder holds no name list "NOM*.LBR".
bool LacksNameLists(const std::string& folder) {
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the answer is then true. CreateProject therefore checks that the folder
    // exists before it asks.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(plat::paths::ToNative(folder), ec))
        if (Vmo3_MatchPattern("NOM*.LBR", entry.path().filename().string())) return false;
    return true;
}

}  // namespace

Vmo3GenCProject::Vmo3GenCProject(ERR_CError* error, Tov_IBuildObserver* window)
    : Vmo3GenCReporter(error, window) {}

// Sorts the C rows into three lists by POU kind and keeps the order of the rows. Rows of other
// localizations or kinds are passed over, and a null list gives three empty lists.
Vmo3_CPouLists Vmo3GenCProject::BuildCPouLists(const Ruk_CObList* targetPous) {
    Vmo3_CPouLists lists;
    const Ruk_CObList& rows = Rows(targetPous);
    for (size_t i = 0; i < rows.GetCount(); ++i) {
        const auto* row = rows.GetAt<Ruk_CTPOU>(i);
        if (!row || row->m_RefLocalization != kLocalizationC) continue;
        Vmo3_PouItems* list = nullptr;
        if (row->m_RefPOUtype == kKindConversion) {
            list = &lists.conversions;
        } else if (row->m_RefPOUtype == kKindFunction) {
            // A function whose name equals a kernel name, such as "CAT", leaves the list pointer
            // null and is dropped below.
            bool kernel = false;
            for (const char* name : kKernelFunctions) kernel = kernel || row->m_Name == name;
            if (!kernel) list = &lists.functions;
        } else if (row->m_RefPOUtype == kKindBlock && row->m_Name != "SEMA") {
            list = &lists.blocks;
        }
        // The number is the size of the list before the insertion, so each list counts from 0 on
        // its own and dropped rows leave no gap: conversion, kernel function, conversion gives
        // conversions 0 and 1.
        if (list) list->push_back({static_cast<int32_t>(list->size()), row->m_Name, row->m_RefPOUs});
    }
    return lists;
}

int32_t Vmo3GenCProject::CreateProject(const Ruk_CVmoIni& ini, const Vmo3_ProjectData& data,
                                       int32_t* errorCount) {
    int32_t result = 1;
    // The result can only go from 1 to 0 here; a later success never hides an earlier failure.
    auto step = [&result](int32_t ok) {
        if (!ok) result = 0;
    };
    int32_t added = 0;
    Vmo3GenCConvTables convTables(m_pError, m_hOutputWnd);
    Vmo3GenCIntf interfaces(m_pError, m_hOutputWnd);
    Vmo3_TableList tables;
    // Without devices the tables stay empty, which does not count as a failure.
    if (data.devices.devices)
        step(convTables.BuildTables(*data.devices.devices, data.devices.symbols, tables));
    const Vmo3_CPouLists lists = BuildCPouLists(data.targetPous);

    // Without the tool's folders there is nowhere to write: the build fails
    // (its folder errors were reported when they were worked out).
    if (!ini.IsReady()) return 0;
    // One application folder per resource (named after it, not after the
    // project), where the build controller starts the make tool and finds
    // its outputs: two resources of a project never write over each other.
    const std::string resource = data.resourceList.empty() ? data.projectName : data.resourceList.front();
    // The folder must exist before the writers below open files in it. With an empty resource list
    // it is named after the project.
    const std::string apl = plat::paths::Join(ini.GetAplFolder(), resource);
    const std::string lib = ini.GetLibFolder();
    Ruk_CVmoIni::CreateFolderPath(apl);
    std::error_code ec;
    // True when the library folder exists without any name list, or when the build is forced. Only
    // the application branch reads it, as a library build writes its lists in any case.
    const bool rebuildLists =
        (fs::is_directory(plat::paths::ToNative(lib), ec) && LacksNameLists(lib)) || data.force;
    // Bindings fail the build, but the files are still written.
    if (data.bindingCount > 0) {
        _ReportError(kMsgBindings, data.projectName);
        result = 0;
    }
    // APPLI.TGT is made of the resource's properties: without them the
    // build fails, saying which resource lacks them.
    bool hasProperties = false;
    for (const auto* row : Rows(data.resourceRecords).OfType<Ruk_CTResourceProperties>())
        hasProperties = hasProperties || row->m_RefResource == data.resourceNumber;
    if (!hasProperties) {
        _ReportError(kMsgNoProperties, resource);
        result = 0;
    }
    const Ruk_CObList& pous = Rows(data.resourcePous);
    Vmo3GenCPouDico pouDico(m_pError, m_hOutputWnd);
    Vmo3GenCPouConv converter(m_pError, m_hOutputWnd);
    if (data.library) {
        Vmo3GenCLibLists libLists(m_pError, m_hOutputWnd);
        step(libLists.WriteNameLists(lib, lists.conversions, lists.functions, lists.blocks));
        step(libLists.WriteLibraryDictionaries(lib, data.pouVariables, pous, tables, lists.conversions));
        // The empty name extends the step-variable check to every POU, and library mode 1 spreads
        // the output over the FNC and FBL subfolders.
        step(converter.ConvertPous(lib, data.compileList, pous, 1, std::string()));
        // The block dictionaries go beside the function blocks that ConvertPous has put into FBL.
        step(pouDico.WriteBlockDictionaries(plat::paths::Join(lib, "FBL"), pous, data.blockMembers,
                                            data.secondBlocks, data.firstBlocks, 1));
        step(interfaces.WriteInterfaces(lib, pous, data.functionParameters, data.blockMembers, data.compileList, 1));
        step(libLists.WriteIecNameLists(lib));
        step(libLists.WriteParameterFiles(lib, data.parameters, lists.functions, lists.blocks));
        // A static writer without the error object: its failure shows in the result but adds
        // nothing to the error count.
        step(Vmo3GenCAppliTgt::CreateAppliTgt(apl, data.properties, Rows(data.resourceRecords), data.resourceNumber,
                                              data.codeKind, data.family68, data.targetName, data.baseFolder, lib));
        added = converter.GetErrorCount() + libLists.GetErrorCount() + pouDico.GetErrorCount() +
                interfaces.GetErrorCount();
    } else {
        Vmo3GenCAppliFiles appliFiles(m_pError, m_hOutputWnd);
        Vmo3GenCAppliDico appliDico(m_pError, m_hOutputWnd);
        // The shared name lists are refreshed only when no library folder is set in the build
        // data.
        if (rebuildLists && data.libraryFolderSetting.empty()) {
            Vmo3GenCLibLists libLists(m_pError, m_hOutputWnd);
            step(libLists.WriteNameLists(lib, lists.conversions, lists.functions, lists.blocks));
            step(libLists.WriteParameterFiles(lib, data.parameters, lists.functions, lists.blocks));
            // The count is taken here because libLists ends with this block.
            added += libLists.GetErrorCount();
        }
        step(Vmo3GenCConvTables::WriteAppliTcn(apl, tables));
        step(Vmo3GenCAppliTgt::CreateAppliTgt(apl, data.properties, Rows(data.resourceRecords), data.resourceNumber,
                                              data.codeKind, data.family68, data.targetName, data.baseFolder,
                                              std::string()));
        step(appliDico.WriteGlobalDictionaries(apl, data.globals, data.firstBlocks, tables, lists.conversions,
                                               data.secondBlocks));
        step(appliFiles.CreateAppliFiles(apl, data));
        // The C POUs' names must fit the generation-3 tools; every name is tested.
        bool namesFit = true;
        // Conversions and blocks may have at most 8 characters: "ABCDEFGH" passes, one letter more
        // is reported.
        for (const Vmo3_PouItems* list : {&lists.conversions, &lists.blocks})
            for (const Vmo3_PouItem& item : *list)
                if (item.name.size() >= 9) {
                    _ReportError(kMsgProjectCPouName, item.name);
                    namesFit = false;
                }
        // Functions have the same limit, except that a name containing "VMO3_" passes at any
        // length.
        for (const Vmo3_PouItem& item : lists.functions)
            if (item.name.size() > 8 && item.name.find("VMO3_") == std::string::npos) {
                _ReportError(kMsgProjectCPouName, item.name);
                namesFit = false;
            }
        // Applied after both loops, so every unfit name is reported, and the conversion below goes
        // on all the same.
        step(namesFit);
        step(pouDico.WriteBlockDictionaries(apl, pous, data.blockMembers, data.secondBlocks, data.firstBlocks, 0));
        step(converter.ConvertPous(apl, data.compileList, pous, 0, resource));
        step(pouDico.WritePouDictionaries(apl, data.compileList, data.pouVariables, data.firstBlocks, tables,
                                          lists.conversions, data.secondBlocks));
        step(interfaces.WriteInterfaces(apl, pous, data.functionParameters, data.blockMembers, data.compileList, 0));
        added += appliFiles.GetErrorCount() + converter.GetErrorCount() + appliDico.GetErrorCount() +
                 pouDico.GetErrorCount() + interfaces.GetErrorCount() + convTables.GetErrorCount();
    }
    // This writer's own messages, in either mode.
    added += m_nErrors;
    // Added to the caller's value, not assigned, so one counter can run over several calls. A null
    // pointer means the caller wants no count.
    if (errorCount) *errorCount += added;
    return result;
}

// Runs all seven writers even when one fails, and returns 0 if any did. Null lists and a null word
// map are replaced by empty ones.
int32_t Vmo3GenCAppliFiles::CreateAppliFiles(const std::string& folder, const Vmo3_ProjectData& data) {
    static const Ruk_CObList kEmpty;
    const Ruk_CObList& records = data.resourceRecords ? *data.resourceRecords : kEmpty;
    Vmo3GenCAppliHie hie(m_pError, m_hOutputWnd);
    Vmo3GenCAppliOpt opt(m_pError, m_hOutputWnd);
    Vmo3GenCAppliEqv eqv(m_pError, m_hOutputWnd);
    Vmo3GenCAppliCnx cnx(m_pError, m_hOutputWnd);
    int32_t result = hie.CreateAppliHie(folder, data.resourceNumber, data.compileList,
                                        data.resourcePous ? *data.resourcePous : kEmpty);
    if (!opt.CreateAppliOpt(folder, records)) result = 0;
    if (!Vmo3GenCAppliDrc::CreateAppliDrc(folder, data.compileList)) result = 0;
    if (!Vmo3GenCAppliRuv::CreateAppliRuv(folder, records)) result = 0;
    static const DDI_DefinedWordMap kNoWords;
    if (!eqv.CreateAppliEqv(folder, data.definedWords ? *data.definedWords : kNoWords)) result = 0;
    if (!Vmo3GenCAppli300::CreateAppli300(folder)) result = 0;
    if (!cnx.CreateAppliCnx(folder, data.devices, data.deviceInstances ? *data.deviceInstances : kEmpty,
                            data.complexMembers ? *data.complexMembers : kEmpty, data.resourceNumber))
        result = 0;
    // Moves the counts of the four reporting writers into this object, where CreateProject reads
    // them through GetErrorCount. The three static writers affect only the result.
    m_nErrors += hie.GetErrorCount() + opt.GetErrorCount() + eqv.GetErrorCount() + cnx.GetErrorCount();
    return result;
}
