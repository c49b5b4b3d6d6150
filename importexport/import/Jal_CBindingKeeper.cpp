/*
 * Carries the bindings of a replaced resource over to its successor. SaveBindings reads the links,
 * exchange data, error symbols and variable names while the old resource still exists.
 * SetNewResource and MapVariable then supply the new references, and RestoreBindings swaps them
 * into the rows it kept and stores these. A kept variable that was given no new reference counts
 * as lost.
 */
#include "importexport/import/Jal_CBindingKeeper.h"

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"


int Jal_CBindingKeeper::SaveBindings(int32_t oldResource) {
    m_lOldResource = oldResource;
    // Only a failed read of the links gives 0; a later failed read ends the saving but still gives
    // 1.
    if (!m_Server.DsGetResourceLinkFromResource(m_Links, oldResource)) return 0;
    if (m_Links.IsEmpty()) {
        // Without links RestoreBindings has nothing to do, so the variables are not read at all.
        m_bNoLinks = true;
        return 1;
    }
    for (const auto* link : m_Links.OfType<Ruk_CTResourceLinks>())
        if (!m_Server.DsGetExchangeDataFromResourceLink(m_ExchangeData, link->m_RefResourceLink)) return 1;
    if (!m_Server.DsGetConsummedBindingErrorSymbolsForResource(m_ErrorSymbols, oldResource)) return 1;
    Ruk_CObList globals, pous;
    if (!m_Server.DsGetGlobalVariablesFromResource(globals, oldResource)) return 1;
    for (const auto* v : globals.OfType<Ruk_CTSymbols>()) m_Variables.push_back({v->m_RefSymbols, v->m_Name, {}, 0});
    if (!m_Server.DsGetPOUs(pous, oldResource)) return 1;
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        Ruk_CObList locals;
        if (!m_Server.DsGetLocalVariablesFromAPOU(locals, pou->m_RefPOUs)) break;
        for (const auto* v : locals.OfType<Ruk_CTSymbols>())
            m_Variables.push_back({v->m_RefSymbols, v->m_Name, pou->m_Name, 0});
    }
    // The indexes are built last and hold positions, which stay valid while m_Variables grows,
    // unlike pointers.
    for (size_t i = 0; i < m_Variables.size(); ++i) {
        m_ByOldRef.emplace(m_Variables[i].m_lOldRef, i);
        m_ByName[{m_Variables[i].m_strName, m_Variables[i].m_strPou}].push_back(i);
    }
    return 1;
}

void Jal_CBindingKeeper::MapVariable(const std::string& name, const std::string& pou, int32_t newReference) {
    const auto found = m_ByName.find({name, pou});
    // If several kept variables share name and POU name, the first one read gets the new
    // reference.
    if (found != m_ByName.end()) m_Variables[found->second.front()].m_lNewRef = newReference;
}

// Changes the reference only for kMapped. kNotKept means that it belongs to no variable of the old
// resource, such as the partner's end of a link, and must stay as it is.
Jal_CBindingKeeper::Mapped Jal_CBindingKeeper::Map(int32_t& reference) const {
    const auto found = m_ByOldRef.find(reference);
    if (found == m_ByOldRef.end()) return Mapped::kNotKept;
    const Jal_CVariableKey& key = m_Variables[found->second];
    if (key.m_lNewRef == 0) return Mapped::kLost;
    reference = key.m_lNewRef;
    return Mapped::kMapped;
}

int Jal_CBindingKeeper::RestoreBindings(int32_t& lost) {
    lost = 0;
    if (m_lOldResource <= 0 || m_lNewResource <= 0) return 0;
    if (m_bNoLinks) return 1;
    const auto moved = [&](int32_t& resource) {
        if (resource != m_lOldResource) return false;
        resource = m_lNewResource;
        return true;
    };
    // 1. The links between the old resource and the others.
    int result = 1;
    for (auto* link : m_Links.OfType<Ruk_CTResourceLinks>()) {
        // Both ends are moved before the test; calling moved inside the || would skip the second
        // end when the first one matched.
        const bool start = moved(link->m_RefStartResource), end = moved(link->m_RefDesResource);
        if ((start || end) && !m_Server.DsPutResourceLinks(*link)) {
            result = 0;
            break;
        }
    }
    // 2. The exchange data over them.
    Ruk_CObList writeBack;
    bool deletionFailed = false;
    for (auto& item : m_ExchangeData.Items()) {
        auto* data = dynamic_cast<Ruk_CTExchangeData*>(item.get());
        if (!data) continue;
        bool changed = false, remove = false;
        switch (Map(data->m_RefSymbolSrc)) {
        case Mapped::kMapped: changed = true; break;
        case Mapped::kLost: ++lost, remove = true; break;
        default: break;
        }
        switch (Map(data->m_RefSymbolDest)) {
        case Mapped::kMapped: changed = true; break;
        case Mapped::kLost: ++lost, remove = true; break;
        default: break;
        }
        // One lost end is enough to delete the exchange data. With both ends lost, the row is
        // deleted once but adds 2 to lost.
        if (remove) {
            if (!m_Server.DsDeleteExchangeData(data->m_RefDataLink)) {
                deletionFailed = true;
                result = 0;
                break;
            }
        } else if (changed) {
            // Moving the item out leaves an empty slot in m_ExchangeData, so the loop can go on
            // over the same list.
            writeBack.AddTail(std::move(item));
        }
    }
    // A link that could not be moved keeps the failure: the exchange data
    // stored over it would hang on the deleted resource.
    if (!deletionFailed && !writeBack.IsEmpty() && !m_Server.DsAddOrPutListOfExchangeData(writeBack)) result = 0;
    // 3. The binding-error symbols the old resource consumed.
    if (result)
        for (auto* symbol : m_ErrorSymbols.OfType<Ruk_CBindingErrorSymbols>()) {
            bool changed = false;
            switch (Map(symbol->m_RefSymbols)) {
            case Mapped::kMapped: changed = true; break;
            case Mapped::kLost: ++lost; break;
            default: break;
            }
            // moved stands before || changed, so it runs even when changed is already true.
            changed = moved(symbol->m_RefResource) || changed;
            changed = moved(symbol->m_RefProdResource) || changed;
            if (!changed) continue;
            m_Server.DsDeleteBindingErrorSymbols(symbol->m_RefSymbols, 0);
            if (!m_Server.DsAddBindingError(symbol, 1)) {
                result = 0;
                break;
            }
        }
    return result;
}
