/*
 * Assembles the on-line modification module in memory and writes it to disk in a separate step.
 * BuildModule appends the tables in module order but fills the ones that describe others last.
 * CreateFile writes only after a build that ran to its end, which m_bBuilt records. The linker's
 * results are borrowed pointers set beforehand, and a table whose change lists are all absent or
 * empty is left out.
 */
#include "toolchain/image/Dxi_MdfUpdate.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "toolchain/image/Dxi_InitCollector.h"
#include "toolchain/image/Dxi_InitValues.h"
#include "toolchain/image/Dxi_MdfUpdateTables.h"
#include "toolchain/image/Dxi_ModuleHeader.h"

namespace dxi_mdf_update {

constexpr const char* kSuffix = "_MdfUpdate";
// The update module's header carries no module ID parameter of its own.
constexpr uint32_t kModuleIdParameter = 0;

template <typename Map>
bool HasEntries(const Map* map) {
    return map && !map->empty();
}

}  // namespace dxi_mdf_update

using namespace dxi_mdf_update;

void DXI_CGenerateMdfUpdateFile::SetLinkResults(const dxi_CResourceImage::LinkValues& link) {
    using Link = dxi_CResourceImage::LinkValues;
    // These three are addresses of members and so never null. No change shows as an empty
    // container, which is why HasEntries tests for both null and empty.
    SetInitVariables(&link.initialisation);
    SetNewClassMap(&link.changeMap);
    SetInstanceMap(&link.addedInstanceTypes);
    SetModifiedDrivers(link.numberMaps[Link::DRIVERS]);
    SetModifiedComplexDevices(link.numberMaps[Link::COMPLEX_DEVICES]);
    SetModifiedSimpleDevices(link.numberMaps[Link::SIMPLE_DEVICES]);
}

int32_t DXI_CGenerateMdfUpdateFile::AddInitialValues() {
    // The directory goes in before the collector runs, so that it stands ahead of the tables it
    // describes. It is filled last, from the finished table list; a non-zero collector code leaves
    // it unfilled.
    auto* directory = AddTable(std::make_unique<dxi_CInitVarTable>());
    dxi_CInitValueCollector collector;
    collector.SetOutputTables(&GetTables());
    collector.SetVariables(m_pVariables);
    collector.SetUnitFactor(static_cast<uint8_t>(dxi_CBinTable::GetUnitFactor()));
    collector.SetStringTypes(m_pStringTypes);
    collector.SetReporter(m_pErrors, m_pSink);
    if (const int32_t result = collector.Run()) return result;
    directory->SetOnLine(1);
    return directory->CreateFromPair(GetTables(), DXI_MODULE_UPDATE);
}

int32_t DXI_CGenerateMdfUpdateFile::BuildModule() {
    GetTables().clear();
    // Cleared first, so that a return with an error code makes CreateFile refuse to write.
    m_bBuilt = false;
    // Header and main table take the first two places now but are created at the end, since both
    // are computed from the tables behind them.
    auto* header = AddTable(std::make_unique<dxi_CModuleHeader>(DXI_KIND_MODULE_HEADER));
    auto* main = AddTable(std::make_unique<dxi_CMdfMainTable>());

    if (HasEntries(m_pNewClasses) || HasEntries(m_pInstances)) {
        auto classes = std::make_unique<DXI_CMdfDefStdFbl>(m_pNewClasses, m_pInstances);
        // A filled map need not give a class to list: instance records whose kind is not 1 are
        // passed over. Prepare then answers 0 and the table is dropped.
        if (classes->Prepare() != 0) {
            classes->Create();
            AddTable(std::move(classes));
        }
    }
    const int32_t result = HasEntries(m_pVariables) ? AddInitialValues() : 0;
    if (HasEntries(m_pDrivers) || HasEntries(m_pComplexDevices) || HasEntries(m_pSimpleDevices))
        AddTable(
            std::make_unique<dxi_CMdfIoParamTable>(m_pDrivers, m_pComplexDevices, m_pSimpleDevices))
            ->Create();
    if (result != 0) return result;

    main->CreateFromList(GetTables());
    header->CreateHeader(kModuleIdParameter, DXI_MODULE_UPDATE, GetTables(), main);
    m_bBuilt = true;
    return 0;
}

std::string DXI_CGenerateMdfUpdateFile::GetModuleFileName(const std::string& folder,
                                                          const std::string& extension) {
    return ModuleFileName(folder, kSuffix, extension);
}

std::string DXI_CGenerateMdfUpdateFile::GetListingFileName(const std::string& folder,
                                                           const std::string& extension) {
    return ListingFileName(folder, kSuffix, extension);
}

int32_t DXI_CGenerateMdfUpdateFile::CreateFile(const std::string& folder,
                                               const std::string& extension, int32_t listing) {
    if (!m_bBuilt) {
        // A module left unfinished is no module: no file of an earlier
        // build stays under its names either.
        std::remove(GetModuleFileName(folder, extension).c_str());
        std::remove(GetListingFileName(folder, extension).c_str());
        return DXI_MODULE_NOT_WRITTEN;
    }
    return WriteResourceModule(
        0, GetTables().size(), folder, kSuffix, extension, listing,
        " DXI_CGenerateMdfUpdateFile::CreateFile1 ; File could not be created",
        " DXI_CGenerateMdfUpdateFile::CreateFile 2 ; File could not be created");
}
