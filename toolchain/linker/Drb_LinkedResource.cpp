/*
 * Turns a build request into the inputs of a link, runs the link, and passes its results to the
 * image, the map file and the reports. Link has to run first, because the other methods read what
 * it left in m_link and in the two flag members. The image receives bare pointers into m_link and
 * into this object, so both must stay alive and unchanged for as long as the image uses them.
 */
#include "toolchain/linker/Drb_LinkedResource.h"

#include <iterator>

#include "toolchain/linker/Dlk_MemoryLayout.h"
#include "toolchain/linker/Drb_ResourceData.h"

namespace {

// Clears the target first, so no name from an earlier link survives. The copied pointers are bare:
// ownership stays with `from`.
void CopyBlockTypes(const Dlk_BlockTypeMap& from, dxi_BlockTypeMap& to) {
    to.clear();
    for (const auto& [name, type] : from) to[name] = type.get();
}

}  // namespace

int32_t Drb_CLinkedResource::Link(const Drb_BuildRequest& request, const Drb_CBuildSwitches& switches) {
    m_link.SetBlockTable(m_pBlocks);
    // Works on a copy, so m_tables keeps just what the constructor was given and a second Link
    // starts from the same base.
    Dlk_LinkInputs in = m_tables;
    in.folder = request.folder;
    in.pous = &request.pous;
    in.sink = request.sink;
    in.model = request.model;
    in.switches = &switches;
    in.errors = request.errors;
    // The request's extension has no dot while its suffix already has one: "xtc" becomes ".xtc"
    // here, and ".rtc" is passed on as it stands.
    in.extension = "." + request.extension;
    in.dataExtension = request.suffix;
    // The link writes both flags straight into this object; CodeFlags returns them afterwards, so
    // its values mean nothing before the link has run.
    in.flag1 = &m_lFirstFlag;
    in.flag2 = &m_lSecondFlag;
    return m_link.Link(in);
}

void Drb_CLinkedResource::HandToImage(dxi_CResourceImage& image) {
    dxi_CResourceImage::LinkValues& v = image.Link();
    const Dlk_AreaAddresses& areas = m_link.Areas();
    v.firstVariable = areas.firstVariable;
    v.end = areas.end;
    v.firstStep = areas.firstStep;
    v.firstTransition = areas.firstTransition;
    v.steps = m_link.GetStepCount();
    v.transitions = m_link.GetTransitionCount();
    v.blocksInUse = m_link.GetBlocksInUse();
    v.pouRecords = static_cast<int32_t>(m_link.PouRecords().size());
    // The image keeps its LinkValues between builds, so lists filled by push_back are emptied
    // first.
    v.pouFiles.clear();
    for (const auto& file : m_link.PouFiles()) v.pouFiles.push_back(file.get());
    v.blockEnds = m_link.BlockEnds();
    v.blockSizes = BlockSizes();
    v.strings = m_link.Group(DLK_TYPE_STRING);
    v.main = m_link.MainList();
    v.constants = m_link.ConstTempList();
    v.temporaryStrings = m_link.TemporaryGroup(DLK_TYPE_STRING);
    v.systemVariables = m_link.SystemVariablesWithoutAddress();
    v.retained = m_link.RetainBlocks();
    v.onlineChangeTables = m_link.NeedsChangeTables() ? 1 : 0;
    v.types = m_tables.types;
    // Without a type table every range is set to a default TypeRange, which overwrites what an
    // earlier build stored.
    for (size_t k = 0; k < std::size(v.typeRanges); ++k) {
        const cls_gclb0tsy::TypeRange range =
            m_tables.types ? m_tables.types->GetTypeRange(k) : cls_gclb0tsy::TypeRange{};
        v.typeRanges[k] = {range.start, range.end};
    }
    v.blocks = m_pBlocks;
    // The on-line change fields are emptied before the test below, so a link without change tables
    // leaves them empty and the number map pointers null.
    v.initialisation.clear();
    v.changeMap.clear();
    v.addedInstanceTypes.clear();
    // The loop variable is a reference to the pointer, so the array slots themselves are set to
    // null.
    for (const dxi_NumberMap*& map : v.numberMaps) map = nullptr;
    if (Dlk_COnlineChange* change = m_link.Change(); change && v.onlineChangeTables) {
        v.initialisation = change->CollectInitialised();
        CopyBlockTypes(*m_link.OnlineChangeMap(), v.changeMap);
        CopyBlockTypes(m_link.AddedInstanceBlockTypes(), v.addedInstanceTypes);
        v.numberMaps[v.DRIVERS] = &m_link.DriverNumberMap();
        v.numberMaps[v.COMPLEX_DEVICES] = &m_link.ComplexDeviceNumberMap();
        v.numberMaps[v.SIMPLE_DEVICES] = &m_link.SimpleDeviceNumberMap();
    }
    // These copies are members because HandFunctionMaps gives the image their addresses; local
    // maps would be gone when this method returns.
    CopyBlockTypes(m_link.StandardBlockTypes(), m_standardBlocks);
    CopyBlockTypes(m_link.IecAndCBlockTypes(), m_iecAndCBlocks);
    Drb_CResourceData::HandFunctionMaps(image, m_standardBlocks, m_iecAndCBlocks, m_link.StandardFunctions(),
                                        m_link.CFunctions());
}

std::vector<Dri_CObjectFile*> Drb_CLinkedResource::IoFiles() {
    std::vector<Dri_CObjectFile*> files;
    for (const auto& file : m_link.IoFiles()) files.push_back(file.get());
    return files;
}

void Drb_CLinkedResource::ReportNumbering(int32_t code) {
    m_link.Numbering().ReportNumbering(code, !m_link.IsFullRelink(), m_link.Output());
}

void Drb_CLinkedResource::ReportImage(const std::string& checksum, const std::string& date,
                                      const std::string& version, const std::string& overall) {
    if (m_link.Report().IsOpen()) m_link.Report().ReportImage(checksum, date, version, overall);
}

const Dlk_LinkResults& Drb_CLinkedResource::MapResults() {
    // Each call refills the same member and returns a reference to it, so a later call overwrites
    // what an earlier caller still holds.
    m_results.pous = m_link.PouRecords();
    m_results.variables = m_link.MainList();
    m_results.blockSizes = BlockSizes();
    return m_results;
}

std::vector<uint32_t> Drb_CLinkedResource::BlockSizes() const {
    // A block left before the last holds its offset there; the last holds
    // the end address, split into its block and offset.
    std::vector<uint32_t> sizes;
    const std::vector<Dlk_CBlockEnd>& ends = m_link.BlockEnds();
    for (size_t k = 0; k < ends.size(); ++k) {
        uint32_t size = ends[k].m_ulValue;
        // With three ends, the first two values pass unchanged and the third is replaced by the
        // offset that SplitAddress writes into `size`; its block number is dropped. An empty list
        // gives an empty result.
        if (k + 1 == ends.size()) {
            uint32_t block = 0;
            m_link.Layout().SplitAddress(ends[k].m_ulValue, block, size);
        }
        sizes.push_back(size);
    }
    return sizes;
}

bool Drb_CLinkedResource::CheckAddresses() {
    return Dlk_CheckAddresses(m_link.MainList(), m_link.Layout(), m_link.Output());
}
