// The configuration steps of a resource's code kind (hierarchy, binding,
// I/O, conversion function, global variable, header and resource parameter
// data files, and "MdfConf.txt" for on-line change) and the link of the
// resource by the resource builder, once per output-file record.
#include <algorithm>

#include "toolchain/config/DDC_ConversionFunctions.h"
#include "toolchain/config/DDC_Messages.h"
#include "toolchain/config/DDC_ResourceDefinition.h"
#include "toolchain/config/DDC_ResourceSettings.h"
#include "toolchain/config/DIO_IoCompiler.h"
#include "toolchain/config/DIO_IoLoading.h"
#include "toolchain/config/Dbi_BindingCompiler.h"
#include "toolchain/controller/DMC_MdfConfManage.h"
#include "toolchain/controller/Tov_Build.h"
#include "toolchain/linker/Dlk_LinkData.h"
#include "toolchain/linker/Drb_LinkedResource.h"
#include "toolchain/linker/Dri_TicCodeTable.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "platform/paths/Paths.h"

namespace {

// Messages of module 3.
constexpr int32_t kCountsMessage = 2;
constexpr int32_t kLinkMessage = 3;
constexpr int32_t kNotBuiltYet = 900;

// The module header's format version.
constexpr int32_t kHeaderFormatVersion = 8;
// Storage class of a 32-bit item of the memory model.
constexpr int32_t kClassDint = 3;

// What a configuration step gives when its compiler was not made.
constexpr int32_t kNoCompiler = -1;
// What _CompileConfiguration gives for a data file that was not written.
constexpr int32_t kFileNotWritten = 1;

// Origins of the object records.
constexpr uint8_t kLibraryPou = 3;
// Chosen in _BuildObjectList: a POU whose library reference is 0 belongs to the project, and
// another reference marks it as a library POU.
constexpr uint8_t kProjectPou = 4;

// The record's language byte of a POU entry's language code; other codes
// keep the record's default.
bool RecordLanguage(int32_t code, uint8_t& language) {
    // The codes are not contiguous, so they are looked up instead of computed. Code 7 gives 5,
    // while code 6 has no row: the search ends with false and the caller's byte is untouched.
    static constexpr struct {
        int32_t code;
        uint8_t language;
    } kLanguages[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {7, 5}};
    for (const auto& l : kLanguages)
        if (l.code == code) {
            language = l.language;
            return true;
        }
    return false;
}

// Charts have no record kind of their own: whatever is neither a function nor one of the two block
// kinds is recorded as a program, including main and child charts.
uint8_t RecordKind(uint8_t pouKind) {
    if (pouKind == DDI_POU_FUNCTION) return DRB_POU_FUNCTION;
    if (pouKind == DDI_POU_FUNCTION_BLOCK || pouKind == DDI_POU_CHILD_SFC_BLOCK)
        return DRB_POU_FUNCTION_BLOCK;
    return DRB_POU_PROGRAM;
}

// The index of a POU kind's hierarchy count.
enum HierarchyCount : size_t {
    kCyclicBefore,
    kCyclicAfter,
    kSfcPrograms,
    kSfcChildren,
    kBlocks,
    kFunctions,
    // Must stay last. _HierarchyCompilers clears the entries before this index, so a count added
    // after it would carry over from one run to the next.
    kInstanceDepth,
};

}  // namespace

// The configuration steps each make a local context and connect it here, so their messages reach
// the same error service and sink while a step can still ask its own context for its error count.
void Tov_CBuild::_PrepareConfigurationContext(cls_gclb0ctx& ctx) {
    ctx.SetErrorService(m_pError);
    ctx.SetOutputSink(&m_Sink);
}

// ---- hierarchy ----

void Tov_CBuild::_AddPousOfKind(const DDI_PouEntryList& pouList,
                                std::vector<DDI_CPouEntry*>& hierarchy, int32_t kind) {
    // Null entries and library POUs are passed over. The hierarchy receives plain pointers to
    // entries the list still owns, so the list must outlive it.
    Tov_CBuildLock lock;
    for (const auto& pou : pouList)
        if (pou && pou->m_lRefLibrary == 0 && pou->m_ucKind == kind) hierarchy.push_back(pou.get());
}

// Starts from the depth already stored and can only raise it. With 0 stored and block types nested
// 2 and 4 deep from the given position on, the result is 4.
int32_t Tov_CBuild::_ComputeMaxInstanceDepth(size_t position,
                                             const std::vector<DDI_CPouEntry*>& hierarchy) const {
    Tov_CBuildLock lock;
    int32_t depth = m_HierarchyCounts[kInstanceDepth];
    for (size_t k = position; k < hierarchy.size(); ++k) {
        // The block's instance type is the type of its name.
        const std::string& name = hierarchy[k]->m_strName;
        // A name has to be found in the global table and then in the type table; if either lookup
        // fails, the block leaves the depth as it is.
        if (!m_pGlobalTable || !m_pTypeTable || !m_pGlobalTable->FindByName(name)) continue;
        if (const cls_gclb0smb* type = m_pTypeTable->FindByName(name))
            depth = std::max(depth, type->GetNestingDepth());
    }
    return depth;
}

// Appends to the caller's vector in a fixed order: project POUs kind by kind from program to
// function, the extra POUs, then for each block kind the project's blocks followed by the extra
// ones. The counts are taken afterwards over the whole vector, so entries it held on entry are
// counted too.
void Tov_CBuild::_HierarchyCompilers(const DDI_PouEntryList& pouList,
                                     std::vector<DDI_CPouEntry*>& hierarchy,
                                     const std::vector<DDI_CPouEntry*>& extraPous,
                                     const std::vector<DDI_CPouEntry*>& extraBlocks) {
    Tov_CBuildLock lock;
    // The range ends before kInstanceDepth, so the stored depth survives this reset and serves as
    // the starting value of _ComputeMaxInstanceDepth.
    std::fill(m_HierarchyCounts, m_HierarchyCounts + kInstanceDepth, 0);
    // A fresh list replaces the one of the previous run; _CompileConfiguration later passes it to
    // the hierarchy file.
    m_pSfcProgramList = std::make_unique<std::vector<dhyCPou>>();
    for (int32_t kind = DDI_POU_PROGRAM; kind <= DDI_POU_FUNCTION; ++kind)
        _AddPousOfKind(pouList, hierarchy, kind);
    hierarchy.insert(hierarchy.end(), extraPous.begin(), extraPous.end());
    // From this index on the vector holds blocks, which is the part searched for the nesting
    // depth.
    const size_t firstBlock = hierarchy.size();
    for (const int32_t kind : {DDI_POU_FUNCTION_BLOCK, DDI_POU_CHILD_SFC_BLOCK}) {
        _AddPousOfKind(pouList, hierarchy, kind);
        // The extra blocks are filtered by kind in both passes, so a block lands beside the
        // project blocks of its kind and one of another kind is left out.
        for (DDI_CPouEntry* block : extraBlocks)
            if (block->m_ucKind == kind) hierarchy.push_back(block);
    }
    if (m_bGenerateDebugInfo)
        m_HierarchyCounts[kInstanceDepth] = _ComputeMaxInstanceDepth(firstBlock, hierarchy);

    for (const DDI_CPouEntry* pou : hierarchy) {
        switch (pou->m_ucKind) {
            case DDI_POU_PROGRAM:
                ++m_HierarchyCounts[kCyclicBefore];
                break;
            case DDI_POU_PROGRAM_AFTER_MAIN:
                ++m_HierarchyCounts[kCyclicAfter];
                break;
            case DDI_POU_MAIN_CHART:
                ++m_HierarchyCounts[kSfcPrograms];
                break;
            case DDI_POU_CHILD_CHART:
                ++m_HierarchyCounts[kSfcChildren];
                break;
            case DDI_POU_FUNCTION:
                // A function counts as a block and again by itself. Two functions and three
                // function blocks give 5 in kBlocks and 2 in kFunctions, so the two figures must
                // not be added together.
                ++m_HierarchyCounts[kBlocks];
                ++m_HierarchyCounts[kFunctions];
                break;
            case DDI_POU_FUNCTION_BLOCK:
            case DDI_POU_CHILD_SFC_BLOCK:
                ++m_HierarchyCounts[kBlocks];
                break;
            default:
                _Trace("Tov_CBuild::_HierarchyCompilers type not managed ");
                // Goes on with the next POU of the loop, not just out of the switch. The POU stays
                // in the hierarchy although no count includes it.
                continue;
        }
        // Main and child charts go into one list in hierarchy order, with their depth narrowed to
        // 16 bits.
        if (pou->m_ucKind == DDI_POU_MAIN_CHART || pou->m_ucKind == DDI_POU_CHILD_CHART)
            m_pSfcProgramList->emplace_back(pou->m_strName, static_cast<int16_t>(pou->m_lDepth));
    }
}

// ---- configuration data files ----

int32_t Tov_CBuild::_WriteHeader(const std::string& path, const std::string& targetName) {
    // Turns the writer's result into the convention of _CompileConfiguration, where 0 means go on
    // and another value stops the sequence. The version written is the one last set by
    // _SelectResource or _IncrementCompileVersion.
    Tov_CBuildLock lock;
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    DhcCHeader header;
    header.SetContext(&ctx);
    return header.GenerateHeaderFile(path, targetName, kHeaderFormatVersion, m_nCompileVersion,
                                     0) == DDC_WRITTEN
               ? 0
               : 1;
}

// Has no return value: failures show up in m_nResErrors alone. _CompileConfiguration therefore
// carries on after it, and the record loop of _LinkResource stops the link when it finds the
// counter above zero.
void Tov_CBuild::_CompileResourceParameters(int32_t targetRef) {
    Tov_CBuildLock lock;
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    const std::string path = plat::paths::Join(m_strResourcePath, "ResPar.cnf");
    // The settings and parameter values were loaded with the resource.
    const Ruk_CObList* properties = m_Db.GetResourceProperties(m_nResourceRef);
    if (!properties || !properties->GetAt<Ruk_CTResourceProperties>(0)) {
        DDC_PostMessage(&ctx, ddc_msg::MODULE_OEM, ddc_msg::DATA_FILE_CREATE, {path});
        ++m_nResErrors;
        return;
    }
    int16_t errorChecking = 0, startMode = 0, cycleTiming = 0, sfcGain = 0, sfcOffset = 0,
            reserved = 0;
    int32_t onLineMemory = 0;
    DopCOemList parameters;
    // The database object's counters run on across calls, so this load's share is the difference.
    // With 5 errors before and 7 after, 2 belong to these settings.
    const int32_t errorsBefore = m_Db.m_lErrorCount, warningsBefore = m_Db.m_lWarningCount;
    m_Db.GetResourceSettings(errorChecking, startMode, cycleTiming, sfcGain, sfcOffset, reserved,
                             m_nResourceRef, onLineMemory, targetRef, parameters);
    const int32_t errors = m_Db.m_lErrorCount - errorsBefore;
    // Added before the error test, so that warnings are counted even when the parameters are
    // rejected.
    m_nResWarnings += m_Db.m_lWarningCount - warningsBefore;
    // A parameter in error: counted, and no file is written.
    if (errors > 0) {
        m_nResErrors += errors;
        return;
    }
    const DrsCResourceSettings settings{errorChecking, startMode, cycleTiming, sfcGain,
                                        sfcOffset,     reserved,  onLineMemory};
    DrsCDefRes writer;
    writer.SetContext(&ctx);
    const int32_t result = writer.GenerateResParFile(path, settings, parameters);
    // A file not written that no message explained is named.
    if (result != DDC_WRITTEN && ctx.GetErrorCount() == 0)
        DDC_PostMessage(&ctx, ddc_msg::MODULE_OEM, ddc_msg::DATA_FILE_CREATE, {path});
    // The maximum is used, not the sum, so a failed write that was also reported is not counted
    // twice. Three reported errors and no file give 3; a written file without errors gives 0.
    m_nResErrors += std::max(ctx.GetErrorCount(), result == DDC_WRITTEN ? 0 : 1);
}

// Lets the I/O compiler feed a temporary configuration object and then writes that object to the
// resource folder. It relies on the caller having checked m_pIoCompiler.
int32_t Tov_CBuild::_GenerateMdfConf() {
    Tov_CBuildLock lock;
    auto conf = std::make_unique<DMC_CMdfConfManage>();
    // The member is a borrowed pointer to an object that lives as long as this call, which is why
    // it is set back to null before the return.
    m_pMdfConf = conf.get();
    m_pIoCompiler->SetOnLineChange(conf.get());
    m_pIoCompiler->FeedOnLineChange();
    // Detaches the I/O compiler as soon as it has fed its data; otherwise it would be left holding
    // a pointer to an object destroyed when this method ends.
    m_pIoCompiler->SetOnLineChange(nullptr);
    conf->SetFolder(m_strResourcePath);
    int32_t result = 0;
    if (!conf->GenerateFile()) {
        // Without it the next link takes no stale configuration for this one.
        cls_gclb0ctx ctx;
        _PrepareConfigurationContext(ctx);
        DDC_PostMessage(&ctx, ddc_msg::MODULE_OEM, ddc_msg::DATA_FILE_CREATE,
                        {plat::paths::Join(m_strResourcePath, DMC_CMdfConfManage::kFileName)});
        result = kFileNotWritten;
    } else if (m_bTraceFile) {
        // The trace is generated only after the file itself was written.
        conf->GenerateTrace();
    }
    m_pMdfConf = nullptr;
    return result;
}

// Runs the steps in sequence and returns the first nonzero code, so files written before a failure
// stay on disk and later ones are not attempted. The resource parameters are the exception, since
// they report through the error counter.
int32_t Tov_CBuild::_CompileConfiguration(const std::string& extension, int32_t pouCount) {
    // Steps called below take this lock again while it is held here, so it has to allow nested use
    // by one thread.
    Tov_CBuildLock lock;
    cls_gclb0ctx ctx;
    _PrepareConfigurationContext(ctx);
    // The extension is appended as it stands, so it must bring its own dot if the file name is to
    // have one.
    const auto path = [&](const char* name) {
        return plat::paths::Join(m_strResourcePath, name + extension);
    };
    // A compiler the earlier steps of the code kind did not make.
    const auto missing = [&](const char* what) {
        _ReportMessage(kNotBuiltYet, what);
        return kNoCompiler;
    };
    // Both checks come before the first file is written, so a missing compiler stops the sequence
    // without leaving a partial set of data files from this call.
    if (!m_pBindingCompiler) return missing("The binding step");
    if (!m_pIoCompiler || !m_pCnvFctCompiler) return missing("The I/O device step");

    dhyCDefHie hierarchy;
    hierarchy.SetContext(&ctx);
    if (m_pMemoryModel) hierarchy.m_lClass3Size = m_pMemoryModel->GetNbBytes(kClassDint);
    // The counts are kept as wider integers and narrowed to 16 bits here, so a value above 65535
    // would not be preserved.
    const dhyCCounts counts{static_cast<uint16_t>(m_HierarchyCounts[kCyclicBefore]),
                            static_cast<uint16_t>(m_HierarchyCounts[kCyclicAfter]),
                            static_cast<uint16_t>(m_HierarchyCounts[kSfcPrograms]),
                            static_cast<uint16_t>(m_HierarchyCounts[kSfcChildren]),
                            static_cast<uint16_t>(m_HierarchyCounts[kBlocks])};
    static const std::vector<dhyCPou> kNoSfcPrograms;
    if (const int32_t code = hierarchy.GenerateHierarchyFile(
            path("Hierarchy"), counts, m_pSfcProgramList ? *m_pSfcProgramList : kNoSfcPrograms,
            m_pMemoryModel ? m_pMemoryModel->GetAddressSize() : 16, m_HierarchyCounts[kFunctions],
            m_HierarchyCounts[kInstanceDepth]))
        return code;

    std::string text;
    m_pBindingCompiler->SetContext(&ctx);
    if (const int code =
            m_pBindingCompiler->Compile(path("Binding"), *m_pTypeTable, *m_pGlobalTable, text))
        return code;
    if (const int32_t code =
            DIO_GenerateIoFile(*m_pIoCompiler, m_pGlobalTable.get(), &ctx, path("IO")))
        return code;
    m_pCnvFctCompiler->SetContext(&ctx);
    if (const int32_t code = m_pCnvFctCompiler->GenerateFile(path("CnvFct"))) return code;
    // Comes before the global variable file is generated, so that the global table already holds
    // these declarations when that step runs.
    if (m_bGenerateDebugInfo || m_bExtraDebugVar) {
        m_pGlobalTable->DeclarePouStatus(pouCount, *m_pTypeTable);
        m_pGlobalTable->DeclareFakeCBlockInstances(*m_pTypeTable, *m_pFunctionTable);
    }
    if (!_GeneGlobalVarFile(extension)) return kFileNotWritten;
    if (const int32_t code = _WriteHeader(path("Header"), m_pCurrentCode->m_strName)) return code;
    _CompileResourceParameters(m_pCurrentCode->m_lRefTarget);
    // The on-line change file is generated for the code kind with index 0; for the others the
    // sequence ends with success here.
    if (m_nCodeIndex == 0) return _GenerateMdfConf();
    return 0;
}

// ---- link ----

void Tov_CBuild::_BuildObjectList(const std::vector<DDI_CPouEntry*>& linkPous,
                                  const std::string& extension,
                                  std::vector<Drb_CResourcePou>& objects) const {
    // Numbers start at 1 and follow the order of linkPous, so reordering that vector renumbers the
    // objects.
    Tov_CBuildLock lock;
    int32_t number = 0;
    for (const DDI_CPouEntry* pou : linkPous) {
        Drb_CResourcePou object;
        object.m_lNumber = ++number;
        object.m_strName = pou->m_strName;
        object.m_strPath = plat::paths::Join(m_strResourcePath, pou->m_strName + extension);
        object.m_ucKind = RecordKind(pou->m_ucKind);
        // The result is not needed: for a language code without a row the record simply keeps its
        // default byte.
        RecordLanguage(pou->GetLanguage(), object.m_ucLanguage);
        object.m_ucFurther = pou->m_lRefLibrary != 0 ? kLibraryPou : kProjectPou;
        objects.push_back(std::move(object));
    }
}

// Builds one image from local objects that refer to one another by address. The link data, code
// table and input tables are declared before the linked resource, so they are destroyed after it
// and outlive its use of them.
int32_t Tov_CBuild::_RunResourceBuilder(const Drb_BuildRequest& request,
                                        const Drb_CBuildSwitches& switches, int32_t& errors,
                                        int32_t& warnings) {
    Drb_CResourceBuilder builder;
    builder.Switches() = switches;
    Dlk_CLinkData data;
    data.SetMemoryModel(request.model);
    // The readers decode the instructions the code generator wrote, with the
    // layout the resource's symbols were built for.
    TicCodeTable codes;
    data.SetReaderInputs(&m_Layout, &codes);
    Dlk_LinkInputs tables;
    tables.types = m_pTypeTable.get();
    tables.fbTypes = m_pFunctionTable.get();
    tables.ioConfigurationReader = DMC_ReadIoConfiguration;
    tables.programs = &m_ProgramDefinitions;
    // The conversion function names are optional here: without that compiler the list stays empty.
    if (m_pCnvFctCompiler)
        for (const auto& entry : m_pCnvFctCompiler->GetEntries())
            tables.conversionFunctions.push_back(entry.name);
    Drb_CLinkedResource link(data, m_pFunctionTable.get(), tables);
    uint32_t checksum = 0;
    const int32_t result = builder.Build(request, link, &checksum);
    // A failed link leaves the previous checksum in place, so the member holds the value of the
    // last successful one.
    if (result == 0) m_ulImageChecksum = checksum;
    errors = builder.GetErrorCount();
    warnings = 0;
    return result;
}

// Writes the data files once, then runs the resource builder for each output-file record until an
// error is counted. Without a current code kind or without records it returns with nothing
// reported.
void Tov_CBuild::_LinkResource(const std::vector<DDI_CPouEntry*>& linkPous) {
    Tov_CBuildLock lock;
    if (!m_pCurrentCode || m_pCurrentCode->m_codeKinds.empty()) return;
    if (const Ruk_CObList* properties = m_Db.GetResourceProperties(m_nResourceRef);
        properties && m_pMemoryModel)
        for (const auto* row : properties->OfType<Ruk_CTResourceProperties>()) {
            m_pMemoryModel->m_lOnLineMemoryVariable = row->m_OnLineMemoryVariable;
            // The loop serves to fetch the first row of the wanted type; further rows are ignored.
            break;
        }
    const std::vector<DDI_CCodeKind>& records = m_pCurrentCode->m_codeKinds;
    // The data files carry the data extension, the modules the second one.
    if (_CompileConfiguration(records.front().m_strObjectExtension,
                              static_cast<int32_t>(linkPous.size())) != 0) {
        ++m_nResErrors;
        return;
    }
    _ReportMessage(kLinkMessage, m_pCurrentCode->m_strName);
    // Rebuilt before the record loop because _RunResourceBuilder hands out the address of this
    // vector. Leaving out the clear would add the POUs of the previous link again.
    m_ProgramDefinitions.clear();
    for (const DDI_CPouEntry* pou : linkPous)
        m_ProgramDefinitions.push_back({pou->m_ucKind, static_cast<int32_t>(pou->m_lDepth),
                                        pou->m_strName});

    const cls_gctr0cmdTgt options =
        m_pCompileRequest ? m_pCompileRequest->m_target : cls_gctr0cmdTgt{};
    Drb_CBuildSwitches switches;
    // Tracing switches on the three dumps whatever the request asks for; without it the request's
    // options decide.
    switches.m_lSymbols = m_bTraceFile || options.m_lMapFile;
    switches.m_lPouCode = m_bTraceFile || options.m_lDumpPou;
    switches.m_lConfiguration = m_bTraceFile || options.m_lDumpConfiguration;
    switches.m_lRebuildAll = m_bTraceFile;
    switches.m_lSystemVariables = m_bSysVar;
    switches.m_lIoVariables = m_bIoVarNotW;
    // With debug information the hierarchy data end with the deepest block
    // nesting, which the configuration module takes for the call stack.
    switches.m_lTargetValue = m_bGenerateDebugInfo ? 1 : 0;

    for (const DDI_CCodeKind& record : records) {
        // Catches errors of the previous record and those _CompileResourceParameters counted
        // without stopping the configuration step.
        if (m_nResErrors != 0) break;
        Drb_BuildRequest request;
        const std::string& dataExtension = record.m_strObjectExtension;
        _BuildObjectList(linkPous, dataExtension, request.pous);
        request.folder = m_strResourcePath;
        request.sink = &m_Sink;
        request.errors = m_pError;
        request.model = m_pMemoryModel.get();
        const std::string& moduleExtension = record.m_strSecondExtension;
        // The builder's extension is passed without a leading dot: ".abc" becomes "abc", and "abc"
        // stays as it is. The test for empty comes first so that the first character is not read
        // from an empty string. The suffix below keeps its dot.
        request.extension = moduleExtension.empty() || moduleExtension[0] != '.'
                                ? moduleExtension
                                : moduleExtension.substr(1);
        request.suffix = dataExtension;
        request.addressMode = static_cast<uint8_t>(m_pCurrentCode->AddressMode());
        request.simulation = m_bSimulator != 0;
        int32_t errors = 0, warnings = 0;
        // A failed link that counted nothing is still no success. What
        // compiled stays compiled: the resource, never marked linked, is
        // linked again by the next build.
        if (_RunResourceBuilder(request, switches, errors, warnings) != 0) errors = std::max(errors, 1);
        if (errors || warnings)
            _ReportModuleMessage(3, kCountsMessage,
                                 {std::to_string(errors), std::to_string(warnings)},
                                 TOV_KIND_MESSAGE, kCountsMessage);
        m_nResErrors += errors;
        m_nResWarnings += warnings;
    }
}
