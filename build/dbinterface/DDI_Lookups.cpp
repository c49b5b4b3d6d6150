// Read operations of the compiler database interface on what it loaded.
#include "build/dbinterface/DDI_DbInterface.h"

#include "build/dbinterface/DDI_Messages.h"
#include "build/dbinterface/DDI_Rows.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

using ddi_rows::FindRow;
using plat::text::ToUpperAscii;

const Ruk_CObList* DDI_CDbInterface::GetResourceProperties(int32_t resourceReference) const {
    return ddi_rows::Slot(m_resourceProperties, resourceReference);
}

const Ruk_CObList* DDI_CDbInterface::GetSymbolDimensions(int32_t symbolReference) const {
    return ddi_rows::Slot(m_symbolDimensions, symbolReference);
}

const Ruk_CObList* DDI_CDbInterface::GetBindingErrorSymbols(int32_t resourceReference) const {
    return ddi_rows::Slot(m_bindingErrorSymbols, resourceReference);
}

const Ruk_CTSymbols* DDI_CDbInterface::LookupSymbolRecord(int32_t symbolReference) const {
    auto it = m_symbolCache.find(symbolReference);
    return it == m_symbolCache.end() ? nullptr : it->second.get();
}

bool DDI_CDbInterface::FindTargetPou(int32_t pouReference, const Ruk_CTPOU*& out) const {
    auto it = m_targetPous.find(pouReference);
    if (it == m_targetPous.end()) return false;
    out = it->second.get();
    return true;
}

const Ruk_CTResource* DDI_CDbInterface::FindResource(int32_t resourceReference) const {
    return FindRow<Ruk_CTResource>(m_resources,
                                   [&](const Ruk_CTResource& r) { return r.m_RefResource == resourceReference; });
}

const Ruk_CTConfiguration* DDI_CDbInterface::FindConfiguration(int32_t configurationReference) const {
    return FindRow<Ruk_CTConfiguration>(
        m_configurations, [&](const Ruk_CTConfiguration& c) { return c.m_RefConfiguration == configurationReference; });
}

const Ruk_CTTarget* DDI_CDbInterface::FindTarget(int32_t targetReference) const {
    return FindRow<Ruk_CTTarget>(m_targets, [&](const Ruk_CTTarget& t) { return t.m_RefTarget == targetReference; });
}

int DDI_CDbInterface::GetResourceName(int32_t resourceReference, std::string& out) const {
    const Ruk_CTResource* resource = FindResource(resourceReference);
    out = resource ? resource->m_Name : std::string();
    return resource ? 1 : 0;
}

int32_t DDI_CDbInterface::GetResourceNumber(int32_t resourceReference) const {
    const Ruk_CTResource* resource = FindResource(resourceReference);
    return resource ? resource->m_ResourceNb : -1;
}

int32_t DDI_CDbInterface::GetResourceRefOfNumber(int32_t resourceNumber) const {
    const auto* resource =
        FindRow<Ruk_CTResource>(m_resources, [&](const Ruk_CTResource& r) { return r.m_ResourceNb == resourceNumber; });
    return resource ? resource->m_RefResource : -1;
}

int DDI_CDbInterface::GetResourceNameOfNumber(int32_t resourceNumber, std::string& out) const {
    return GetResourceName(GetResourceRefOfNumber(resourceNumber), out);
}

void DDI_CDbInterface::GetConfigurationOfResource(int32_t resourceReference, std::string& name,
                                                  int32_t& reference) const {
    name.clear();
    reference = -1;
    const Ruk_CTResource* resource = FindResource(resourceReference);
    const Ruk_CTConfiguration* configuration = resource ? FindConfiguration(resource->m_RefConfiguration) : nullptr;
    if (!configuration) return;
    name = configuration->m_Name;
    reference = configuration->m_RefConfiguration;
}

int32_t DDI_CDbInterface::FindResourceRefByName(std::string& name, int32_t configurationReference) const {
    name = ToUpperAscii(name);
    const auto* resource = FindRow<Ruk_CTResource>(m_resources, [&](const Ruk_CTResource& r) {
        return r.m_RefConfiguration == configurationReference && ToUpperAscii(r.m_Name) == name;
    });
    return resource ? resource->m_RefResource : -1;
}

int32_t DDI_CDbInterface::FindConfigurationRefByName(std::string& name) const {
    name = ToUpperAscii(name);
    const auto* configuration = FindRow<Ruk_CTConfiguration>(
        m_configurations, [&](const Ruk_CTConfiguration& c) { return ToUpperAscii(c.m_Name) == name; });
    return configuration ? configuration->m_RefConfiguration : -1;
}

int DDI_CDbInterface::GetNetworkName(int32_t networkReference, std::string& out) const {
    const auto* network =
        FindRow<Ruk_CTNetwork>(m_networks, [&](const Ruk_CTNetwork& n) { return n.m_RefNet == networkReference; });
    if (!network) return 0;
    out = network->m_Name;
    return 1;
}

int32_t DDI_CDbInterface::_GetResourceRef(const Ruk_CTSymbols& symbol) const {
    if (symbol.m_RefScope == RUK_SCOPE_GLOBAL) return symbol.m_RefResourcePOU;
    const int32_t last = m_pouRows.empty() ? -1 : m_pouRows.rbegin()->first;
    if (symbol.m_RefResourcePOU > last) {
        QzCTrace_CTrace().Trace("DDI_CDbInterface::_GetResourceRef -> ref of POU > array");
        return -1;
    }
    auto it = m_pouRows.find(symbol.m_RefResourcePOU);
    if (it == m_pouRows.end() || !it->second) {
        QzCTrace_CTrace().Trace("DDI_CDbInterface::_GetResourceRef -> pPou = NULL");
        return -1;
    }
    return it->second->m_RefResource;
}

void DDI_CDbInterface::GetLibraryBlockParameters(std::vector<const Ruk_CFBAndParameter*>& out,
                                                 int32_t blockReference, int32_t libraryReference) {
    const Ruk_CObList* rows = ddi_rows::Slot(m_libraryBlocks, libraryReference);
    if (!rows) {
        ReportErrorValue(ddi_msg::LIBRARY_BLOCKS_MISSING, libraryReference, libraryReference);
        return;
    }
    bool inRun = false;
    for (const auto* row : rows->OfType<Ruk_CFBAndParameter>()) {
        if (row->m_FBRefPOUs == blockReference) {
            inRun = true;
            out.push_back(row);
        } else if (inRun) {
            break;
        }
    }
}

void DDI_CDbInterface::CollectTargetPous(std::vector<const Ruk_CTPOU*>& out) const {
    for (const auto& [reference, pou] : m_targetPous) out.push_back(pou.get());
}

int DDI_CDbInterface::GetPouSourcePath(int32_t libraryReference, const std::string& pouName,
                                       std::string& out) const {
    if (!m_pBuildPouEntries) return 0;
    for (const auto& entry : *m_pBuildPouEntries)
        if (entry->m_strName == pouName && entry->m_lRefLibrary == libraryReference) {
            out = entry->GetFolder() + pouName + ".stf";
            return 1;
        }
    return 0;
}

void DDI_CDbInterface::GetIEC61499Pous(Ruk_CObList& out) {
    auto take = [&](int32_t resource) {
        Ruk_CObList pous;
        m_server.DsGetPOUs(pous, resource);
        for (auto& item : pous.Items())
            if (auto* pou = dynamic_cast<Ruk_CTPOU*>(item.get()); pou && pou->m_Is1499) out.AddTail(std::move(item));
    };
    take(0);
    for (const auto* resource : m_resources.OfType<Ruk_CTResource>()) take(resource->m_RefResource);
}
