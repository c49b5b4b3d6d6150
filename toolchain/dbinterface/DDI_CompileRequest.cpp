// The compile request of a resource and the target entries: which code
// kinds are produced for which target, and the configuration builds.
#include "toolchain/dbinterface/DDI_DbInterface.h"

#include "toolchain/dbinterface/DDI_Messages.h"
#include "toolchain/dbinterface/DDI_Rows.h"
#include "toolchain/dbinterface/DDI_TargetEntry.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"

namespace {

// Both names are compared exactly with the type code names read from the database in
// PrepareResourceCompile, so a difference in case or spacing means that kind of code is not
// requested, without any message.
constexpr const char* kTicCode = "TIC code";
constexpr const char* kStructuredC = "Structured C source code";
constexpr int32_t kModel32 = 1;

// The simulator row of the targets ("SIMULATOR", else the target with
// reference 1), whether "SIMULATOR" exists, and the simulator reference.
struct SimulatorChoice {
    // Points into the target list given to ChooseSimulator, which keeps ownership; null when the
    // list has neither a "SIMULATOR" nor a target with reference 1.
    Ruk_CTTarget* row = nullptr;
    bool exists = false;
    int32_t reference = 1;
};

// One pass collects the named row, target 1 and the largest reference. Without a "SIMULATOR" the
// reference becomes one more than the largest, so it clashes with no listed target: references 1,
// 2 and 5 give 6, with target 1 as the row. An empty list gives a null row and reference 1.
SimulatorChoice ChooseSimulator(const Ruk_CObList& targets) {
    SimulatorChoice choice;
    Ruk_CTTarget* first = nullptr;
    int32_t largest = 0;
    for (auto* target : targets.OfType<Ruk_CTTarget>()) {
        largest = std::max(largest, target->m_RefTarget);
        if (target->m_Name == DDI_SIMULATOR_TARGET) {
            choice.row = target;
            choice.exists = true;
            choice.reference = target->m_RefTarget;
        }
        if (target->m_RefTarget == 1) first = target;
    }
    if (!choice.exists) {
        choice.row = first;
        choice.reference = largest + 1;
    }
    return choice;
}

// The simulator entry: from "SIMULATOR", or from target 1 made a 32-bit
// model, named "SIMULATOR" and given the simulator reference.
std::unique_ptr<DDI_CTargetEntry> MakeSimulatorEntry(const SimulatorChoice& choice) {
    if (!choice.row) return nullptr;
    // Must come before MakeTargetEntry, which reads m_Model for the entry's kind and address size.
    // Name and reference are instead changed on the finished entry, so the row keeps its own.
    if (!choice.exists) choice.row->m_Model = kModel32;
    auto entry = DDI_CDbInterface::MakeTargetEntry(choice.row);
    if (!choice.exists) {
        entry->m_strName = DDI_SIMULATOR_TARGET;
        entry->m_lRefTarget = choice.reference;
    }
    return entry;
}

void SetSlot(DDI_CCodeSlot& slot, const std::string& text) {
    slot.m_lFlag = 1;
    slot.m_lNumber = -1;
    slot.m_strText = text;
}

}  // namespace

// Sizes are compared after multiplying by the quantum, so entries that count in different units
// can still match: a UINT16 size of 2 with quantum 1 equals a size of 1 with quantum 2. Pointer
// size, address size and model take no part in the comparison.
bool DDI_CTargetEntry::HasSameLayout(const DDI_CTargetEntry& other) const {
    return m_lStrictAlignment == other.m_lStrictAlignment && m_lAlignment == other.m_lAlignment &&
           m_lByteOrder == other.m_lByteOrder && m_lUcharSize * m_lQuantum == other.m_lUcharSize * other.m_lQuantum &&
           m_lUint16Size * m_lQuantum == other.m_lUint16Size * other.m_lQuantum &&
           m_lUint32Size * m_lQuantum == other.m_lUint32Size * other.m_lQuantum;
}

// Raises flags and leaves the others as they came in, so a caller can gather the kinds of several
// builds in the same three variables, and must set them to 0 before the first call.
void DDI_CConfigurationBuild::GetCodeFlags(int32_t& simulation, int32_t& tic, int32_t& structuredC) const {
    if (m_simulation.m_lFlag) simulation = 1;
    if (m_tic.m_lFlag) tic = 1;
    if (m_structuredC.m_lFlag) structuredC = 1;
}

// Copies a target row into a new entry that the caller owns; a null row gives a null entry, which
// lets callers pass on a failed lookup. The row is not const because its quantum may be corrected
// here, hence the const_cast at the callers.
std::unique_ptr<DDI_CTargetEntry> DDI_CDbInterface::MakeTargetEntry(Ruk_CTTarget* row) {
    if (!row) return nullptr;
    auto e = std::make_unique<DDI_CTargetEntry>();
    e->m_lRefTarget = row->m_RefTarget;
    e->m_strName = row->m_Name;
    e->m_strDescription = row->m_TargetDescription;
    e->m_strCodeType = row->m_CodeType;
    e->m_lKind = row->m_Model == kModel32 ? 2 : 1;
    e->m_lByteOrder = row->m_ByteOrder;
    e->m_lAlignment = row->m_AlignNumber;
    e->m_lMaxBlockSize = row->m_MaxBlockSize;
    e->m_lUint16Size = row->m_UINT16Size;
    e->m_lUint32Size = row->m_UINT32Size;
    e->m_lUcharSize = row->m_UCHARSize;
    e->m_lPointerSize = row->m_PointerSize;
    e->m_lFirstAddress = row->m_FirstVa;
    // A quantum below 1 counts as 1 and is written back to the row as well. With a quantum of 0
    // left in place, the products in HasSameLayout would be 0 and different sizes would compare
    // equal.
    if (row->m_Quantum <= 0) row->m_Quantum = 1;
    e->m_lQuantum = row->m_Quantum;
    e->m_lRealAllowed = row->m_OKReal;
    e->m_lStringAllowed = row->m_OKString;
    e->m_lSM = row->m_SM;
    e->m_lUserData = row->m_UserData;
    e->m_strSingleTextLine = row->m_SingleTextLine;
    e->m_strHelp = row->m_Help;
    e->m_strKeyword = row->m_Keyword;
    e->m_lAddressSize = row->m_Model == kModel32 ? row->m_UINT32Size : row->m_UINT16Size;
    e->m_lGeneration3 = row->m_IsVelmora3;
    // The values carry no names here, so the order of this list is what tells them apart; a new
    // one inserted in the middle would shift those after it.
    e->m_systemVariables = {row->m_SysVarResName,  row->m_SysVarCycleDate, row->m_SysVarCycycTime,
                            row->m_SysVarCyCurrent, row->m_SysVarCyMaximum, row->m_SysVarCyOverFlow,
                            row->m_SysVarScanCnt,   row->m_SysVarCycleCnt,  row->m_SysVarResMode,
                            row->m_SysVarCCExec,    row->m_SysVarKVBPerr,   row->m_SysVarKVBCErr,
                            row->m_SysVarWNGNum,    row->m_SysVarWNGarg,    row->m_SysVarWNGCMD,
                            row->m_SysVarWNGCMPTNM};
    e->m_lStrictAlignment = row->m_StrictAlignt;
    e->m_lMaxParameters = row->m_MaxParam;
    const int32_t t[] = {row->m_T1, row->m_T2, row->m_T3, row->m_T4, row->m_T5};
    const int32_t g[] = {row->m_G1, row->m_G2, row->m_G3, row->m_G4};
    std::copy(std::begin(t), std::end(t), e->m_T);
    std::copy(std::begin(g), std::end(g), e->m_G);
    Ruk_CTTargetFeatures features;
    features.RestoreFromString(row->m_Features, Ruk_CTTargetFeatures::StyleOneLine);
    e->m_lFeature5 = features.IsFeature(Ruk_CTTargetFeatures::RankOptCode);
    return e;
}

// Follows resource, configuration and target in turn; the first one not found ends the chain and
// the result is null.
std::unique_ptr<DDI_CTargetEntry> DDI_CDbInterface::GetTargetEntryOfResource(int32_t resourceReference) {
    const Ruk_CTResource* resource = FindResource(resourceReference);
    const Ruk_CTConfiguration* configuration = resource ? FindConfiguration(resource->m_RefConfiguration) : nullptr;
    return MakeTargetEntry(configuration ? const_cast<Ruk_CTTarget*>(FindTarget(configuration->m_RefTarget))
                                         : nullptr);
}

int DDI_CDbInterface::PrepareResourceCompile(cls_gctr0cmd& request, int32_t resourceReference,
                                             const std::string& text, int32_t configurationReference,
                                             DDI_ConfigurationBuildList* builds, int32_t& simulatorReference,
                                             int32_t& embedSource, int32_t& embedSourceType, std::string& targetName,
                                             int32_t& targetReference, const DDI_PouEntryList* entries) {
    Ruk_CTResourceProperties defaults;
    const Ruk_CObList* list = GetResourceProperties(resourceReference);
    const Ruk_CTResourceProperties* found = list ? list->GetAt<Ruk_CTResourceProperties>(0) : nullptr;
    // Binds to the stored row or to the local defaults without a copy, so a resource that has no
    // properties row is compiled with a default-constructed set.
    const Ruk_CTResourceProperties& p = found ? *found : defaults;
    // Target options and what the source embedding asks.
    request.m_target.m_lCheckArrays = p.m_CheckArray;
    request.m_target.m_lDumpConfiguration = p.m_DumpConfiguration;
    request.m_target.m_lDumpNetwork = p.m_DumpNetwork;
    request.m_target.m_lDumpPou = p.m_DumpPOU;
    request.m_target.m_lMapFile = p.m_MapFile;
    request.m_target.m_lReadableImage = p.m_ReadableImage;
    request.m_target.m_lRealImage = p.m_RealImage;
    request.m_target.m_lFunctionInternalState = p.m_FunctionInternalStateEnable;
    request.m_target.m_lCaseSensitive = m_bCaseSensitive;
    embedSource = p.m_EmbedSource;
    embedSourceType = p.m_TypeEmbedSource;
    // The request's resource set-up.
    request.m_lResource = resourceReference;
    request.m_lPouNumber = 0;
    request.m_lOptimisationPasses = 1;
    request.m_lErrorLimit = 3;
    request.m_lSeparateSfc = p.m_EmbeddedSFC == 0 ? 1 : 0;
    // Starts m_local from its defaults, so nothing from an earlier use of the request survives in
    // it. m_global is not reset: fields not assigned below keep what they had.
    request.m_local = cls_gctr0cmdLoc{};
    request.m_local.m_lEnabled = p.m_LocExp;
    request.m_local.m_lUnlabelled = p.m_Unlab;
    request.m_local.m_lAdd = request.m_local.m_lSub = request.m_local.m_lMul = request.m_local.m_lDiv = 1;
    request.m_local.m_lAnd = request.m_local.m_lOr = request.m_local.m_lXor = 1;
    request.m_global.m_lEnabled = p.m_GloExp;
    request.m_global.m_lDL = 1;
    request.m_global.m_lEXP = 0;
    request.m_global.m_lCPY = p.m_VarCpy;
    request.m_global.m_lDC = p.m_UnCod;
    request.m_lCodeKindCount = 0;

    Ruk_CObList resourceCodes, allCodes;
    m_server.DsGetCodeForResource(resourceCodes, resourceReference);
    m_server.DsGetTypeCode(allCodes);

    const Ruk_CTConfiguration* configuration = FindConfiguration(configurationReference);
    Ruk_CTTarget* target =
        configuration ? const_cast<Ruk_CTTarget*>(FindTarget(configuration->m_RefTarget)) : nullptr;
    if (target) {
        targetName = target->m_Name;
        targetReference = target->m_RefTarget;
    } else {
        ReportErrorText(ddi_msg::TARGET_MISSING, configuration ? configuration->m_Name : std::string());
    }
    const SimulatorChoice simulator = ChooseSimulator(m_targets);
    simulatorReference = simulator.reference;
    int32_t tic = 0, structuredC = 0;
    if (target) {
        for (const auto* code : resourceCodes.OfType<Ruk_CQGetTypeCodeResource>()) {
            // Matched on type code and target together, since the list covers all targets; a code
            // the target does not offer is skipped.
            const auto* kind = ddi_rows::FindRow<Ruk_CQCodeForAllTargets>(allCodes, [&](const Ruk_CQCodeForAllTargets& c) {
                return c.m_RefTypeCode == code->m_RefTypeCode && c.m_RefTarget == target->m_RefTarget;
            });
            if (!kind) continue;
            if (kind->m_Name == kTicCode) tic = 1;
            if (kind->m_Name == kStructuredC) structuredC = 1;
        }
        if (tic || structuredC) {
            // One count and one entry for the target, even when both TIC and C are produced; the
            // simulator entry added further down does not raise the count.
            ++request.m_lCodeKindCount;
            std::shared_ptr<DDI_CTargetEntry> entry = MakeTargetEntry(target);
            if (tic) entry->AddCodeKind(".rtc", ".xtc", DDI_CODE_TIC);
            if (structuredC) entry->AddCodeKind(".rcc", ".xcc", DDI_CODE_C);
            request.m_targetEntries.push_back(entry);
        }
    }
    int32_t simulation = 0;
    // A setting of 1 asks for simulation code in any case, 0 asks for it when the target yields
    // neither TIC nor C, and another value turns it off. If there is no simulator row, simulation
    // stays 0.
    if (p.m_SimulationCode == 1 || (p.m_SimulationCode == 0 && !tic && !structuredC)) {
        if (std::shared_ptr<DDI_CTargetEntry> entry = MakeSimulatorEntry(simulator)) {
            entry->AddCodeKind(".rws", ".xws", DDI_CODE_TIC);
            request.m_targetEntries.push_back(entry);
            simulation = 1;
        }
    }
    if (builds && configuration)
        AddConfigurationBuild(*builds, *configuration, simulation, tic, structuredC, target, simulator.row, text,
                              simulator.exists, simulator.reference, entries);
    return target ? structuredC : 0;
}

// Finds or creates the build of the configuration and merges one resource's result into it, so
// calls for several resources of a configuration add up: flags are raised and not lowered, entries
// once made are kept, and a slot's text comes from the last call that asked for its kind.
void DDI_CDbInterface::AddConfigurationBuild(DDI_ConfigurationBuildList& builds,
                                             const Ruk_CTConfiguration& configuration, int32_t simulation,
                                             int32_t tic, int32_t structuredC, Ruk_CTTarget* target,
                                             Ruk_CTTarget* simulator, const std::string& text, bool simulatorExists,
                                             int32_t simulatorReference, const DDI_PouEntryList* entries) {
    DDI_CConfigurationBuild* build = nullptr;
    for (const auto& b : builds)
        if (b->m_lRefConfiguration == configuration.m_RefConfiguration) build = b.get();
    if (!build) {
        builds.push_back(std::make_unique<DDI_CConfigurationBuild>());
        build = builds.back().get();
        build->m_lRefConfiguration = configuration.m_RefConfiguration;
        build->m_strName = configuration.m_Name;
        build->m_ucIec61850 = configuration.m_SupportIEC61850 == 1 ? 1 : 0;
    }
    // Made whether or not simulation code is wanted; it is tried again on the next call while
    // there is no simulator row.
    if (!build->m_pSimulatorEntry)
        build->m_pSimulatorEntry = MakeSimulatorEntry({simulator, simulatorExists, simulatorReference});
    if (simulation) SetSlot(build->m_simulation, text);
    if (tic) SetSlot(build->m_tic, text);
    if (structuredC) SetSlot(build->m_structuredC, text);
    if ((tic || structuredC) && !build->m_pTargetEntry) build->m_pTargetEntry = MakeTargetEntry(target);
    if (!build->m_lHasSfcBlocks && entries)
        for (const auto& entry : *entries)
            if (entry->m_ucKind == DDI_POU_CHILD_SFC_BLOCK) build->m_lHasSfcBlocks = 1;
}

void DDI_CDbInterface::AddSimulationBuilds(DDI_ConfigurationBuildList& builds) {
    SimulatorChoice simulator = ChooseSimulator(m_targets);
    // Here a missing "SIMULATOR" is given reference 1, not the one after the largest as in
    // PrepareResourceCompile.
    if (!simulator.exists) simulator.reference = 1;
    // Carries over from one configuration to the next: a configuration whose target is missing
    // uses the last target found before it. With none found yet, it is skipped unless target 1
    // exists; then it is added with a null target and this call gives its build no target entry.
    Ruk_CTTarget* current = nullptr;
    const bool hasTargetOne = FindTarget(1) != nullptr;
    for (const auto* configuration : m_configurations.OfType<Ruk_CTConfiguration>()) {
        if (auto* target = const_cast<Ruk_CTTarget*>(FindTarget(configuration->m_RefTarget)))
            current = target;
        else if (!current && !hasTargetOne)
            continue;
        AddConfigurationBuild(builds, *configuration, 1, 1, 0, current, simulator.row, "", simulator.exists,
                              simulator.reference, nullptr);
    }
}
