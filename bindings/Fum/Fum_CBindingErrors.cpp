// The binding model's binding error variables: the producing resource names
// one per network, the consuming resource one per network and producing
// resource.
#include <unordered_set>

#include "bindings/Fum/Fum_CBinding.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"

namespace {

// Finds the variables that may serve as binding error variables and reads, writes and deletes the
// rows recording the choice. A row's role is its network plus its producing resource: 0 there
// marks the producer's own row, while a consumer's row holds the producer's key.
// GetListOfVarErrSrc and GetListOfVarErrDest first collect candidates by their properties, then
// drop those that already have another role. The candidates are pointers into m_lstVarResSrc and
// m_lstVarResDest, so they must be collected again whenever those lists are re-read.
constexpr int32_t kDINT = 3;
// DsAddBindingError's `quiet`: a refusal is the caller's to tell.
constexpr int kRefusalUntold = 1;

}  // namespace

int Fum_CBinding::_GetListOfVarErr(int32_t network, Ruk_CObList& variables, int32_t resource,
                                   std::vector<Ruk_CTSymbols*>& candidates) {
    Ruk_CObList consumed;
    if (m_pDataServer) m_pDataServer->DsGetConsummedVariablesForResource(consumed, resource);
    // Variables the server lists as consumed in this resource are left out; keeping their keys in
    // a set avoids a scan of the consumed rows for each variable.
    std::unordered_set<int32_t> taken;
    for (const auto* row : consumed.OfType<Ruk_CTSymbols>()) taken.insert(row->m_RefSymbols);
    candidates.clear();
    // Only global scalars of the one accepted type qualify, and the list order is kept because
    // FindSrcSymbolErrRef and FindDestSymbolErrRef address candidates by position.
    for (auto* row : variables.OfType<Ruk_CTSymbols>())
        if (row->m_RefDefType == kDINT && row->m_RefScope == RUK_SCOPE_GLOBAL &&
            !row->m_HasDimension && !taken.count(row->m_RefSymbols))
            candidates.push_back(row);
    return 1;
}

int Fum_CBinding::GetListOfVarErrSrc(int32_t network) {
    // Read before collecting, since the candidates point into the list this call fills.
    GetListVarFromResSrc();
    _GetListOfVarErr(network, m_lstVarResSrc, m_lRefResSrc, m_lstVarErrSrc);
    return CheckVarErrSrcYetUsed(network);
}

int Fum_CBinding::GetListOfVarErrDest(int32_t network) {
    // The consumer's variables as GetListVarFromResDest read them last.
    _GetListOfVarErr(network, m_lstVarResDest, m_lRefResDest, m_lstVarErrDest);
    return CheckVarErrDestYetUsed(network);
}

void Fum_CBinding::_RemoveTakenErrVar(int32_t resource, std::vector<Ruk_CTSymbols*>& candidates,
                                      bool producerSide, int32_t network) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetBindingErrorSymbolsForResource(rows, resource) ||
        rows.IsEmpty())
        return;
    // The variables named by a row of another role.
    std::unordered_set<int32_t> taken;
    for (const auto* row : rows.OfType<Ruk_CBindingErrorSymbols>()) {
        // A variable already serving this very role stays a candidate, so the present choice can
        // still be offered. For producer 4 and network 7, the consumer side keeps a variable whose
        // row says network 7, producer 4; a row with network 8 or producer 5 takes it out. The
        // producer side keeps only network 7 with producer 0.
        const bool ownRole =
            producerSide ? row->m_RefProdResource == 0 && row->m_RefNet == network
                         : row->m_RefProdResource == m_lRefResSrc && row->m_RefNet == network;
        if (!ownRole) taken.insert(row->m_RefSymbols);
    }
    // Drops only the pointers; the variable rows stay in the list that owns them.
    std::erase_if(candidates,
                  [&](const Ruk_CTSymbols* row) { return taken.count(row->m_RefSymbols) != 0; });
}

int Fum_CBinding::CheckVarErrSrcYetUsed(int32_t network) {
    _RemoveTakenErrVar(m_lRefResSrc, m_lstVarErrSrc, true, network);
    return 1;
}

int Fum_CBinding::CheckVarErrDestYetUsed(int32_t network) {
    _RemoveTakenErrVar(m_lRefResDest, m_lstVarErrDest, false, network);
    return 1;
}

// Applies the same role test as _RemoveTakenErrVar to one variable, over rows the caller has
// already read. 1 means the variable serves some other role; a row for this network with producer
// 0 does not count.
int Fum_CBinding::IsInBindingErrorSrcList(const Ruk_CObList& rows, int32_t symbol,
                                          int32_t network) const {
    for (const auto* row : rows.OfType<Ruk_CBindingErrorSymbols>())
        if (row->m_RefSymbols == symbol &&
            !(row->m_RefProdResource == 0 && row->m_RefNet == network))
            return 1;
    return 0;
}

// On the consumer side the row that does not count is the one for this network and the current
// producer, so m_lRefResSrc must be set.
int Fum_CBinding::IsInBindingErrorDestList(const Ruk_CObList& rows, int32_t symbol,
                                           int32_t network) const {
    for (const auto* row : rows.OfType<Ruk_CBindingErrorSymbols>())
        if (row->m_RefSymbols == symbol &&
            !(row->m_RefProdResource == m_lRefResSrc && row->m_RefNet == network))
            return 1;
    return 0;
}

// The first row matching both network and producer decides. -1 means no such row, and also no
// server or a failed read.
int32_t Fum_CBinding::_GetErrRefVar(int32_t resource, int32_t network, int32_t producer) {
    Ruk_CObList rows;
    if (!m_pDataServer || !m_pDataServer->DsGetBindingErrorSymbolsForResource(rows, resource))
        return -1;
    for (const auto* row : rows.OfType<Ruk_CBindingErrorSymbols>())
        if (row->m_RefNet == network && row->m_RefProdResource == producer)
            return row->m_RefSymbols;
    return -1;
}

int32_t Fum_CBinding::GetErrRefVarOfResSrcAndNet(int32_t network) {
    return _GetErrRefVar(m_lRefResSrc, network, 0);
}

// A consumer may have one error variable per producer on the same network, so the producer's key
// is part of the search.
int32_t Fum_CBinding::GetErrRefVarOfResDestAndNet(int32_t network) {
    return _GetErrRefVar(m_lRefResDest, network, m_lRefResSrc);
}

int Fum_CBinding::AddBindingErrorSymbols(uint16_t kind, int32_t symbol, int32_t network) {
    // FUM_ERR_NONE is 2 and FUM_ERR_CONSUMER is 1, so a request for no variable is refused here
    // and no row is written for it.
    if (!m_pDataServer || kind > FUM_ERR_CONSUMER) return 0;
    Ruk_CBindingErrorSymbols row;
    row.m_RefSymbols = symbol;
    row.m_RefNet = network;
    // With producer 4 and consumer 9, a producer row gets resource 4 and producing resource 0, a
    // consumer row gets resource 9 and producing resource 4. The look-ups and DeleteErrBindingList
    // rely on exactly this form.
    row.m_RefResource = kind == FUM_ERR_PRODUCER ? m_lRefResSrc : m_lRefResDest;
    row.m_RefProdResource = kind == FUM_ERR_PRODUCER ? 0 : m_lRefResSrc;
    return m_pDataServer->DsAddBindingError(&row, kRefusalUntold) == 1 ? 1 : 0;
}

int Fum_CBinding::ChangeBindingErrorSymbols(uint16_t kind, int32_t oldSymbol, int32_t newSymbol,
                                            int32_t network) {
    if (!m_pDataServer ||
        m_pDataServer->DsDeleteBindingErrorSymbols(oldSymbol, RUK_DELETE_MAIN_RECORD) != 1)
        return 0;
    // With FUM_ERR_NONE the removal is the whole change and newSymbol is ignored.
    if (kind == FUM_ERR_NONE) return 1;
    return AddBindingErrorSymbols(kind, newSymbol, network);
}

void Fum_CBinding::DeleteErrBindingList(int32_t network) {
    if (!m_pDataServer) return;
    // The producer's error variable of the network serves every consumer the
    // producer sends to over it: it stays while a binding of another of its
    // links uses the network.
    bool producerRowInUse = false;
    Ruk_CObList links, bindings;
    if (!m_pDataServer->DsGetAllResourceLinks(links) ||
        !m_pDataServer->DsGetAllExchangeData(bindings))
        producerRowInUse = true;  // unknown: keep it
    // The current link is left out, so its own bindings do not hold the producer's row. If
    // producer 4 has links 10 and 11 and 10 is current, only a binding of link 11 over this
    // network keeps the row.
    std::unordered_set<int32_t> otherLinks;
    for (const auto* link : links.OfType<Ruk_CTResourceLinks>())
        if (link->m_RefStartResource == m_lRefResSrc && link->m_RefResourceLink != m_lRefResLink)
            otherLinks.insert(link->m_RefResourceLink);
    for (const auto* binding : bindings.OfType<Ruk_CTExchangeData>())
        if (binding->m_RefNet == network && otherLinks.count(binding->m_RefResourceLink))
            producerRowInUse = true;

    Ruk_CObList producerRows, consumerRows;
    // Keys from both sides are gathered first and deleted afterwards. The consumer's row names
    // this producer alone, so it goes whether or not another link uses the network.
    std::vector<int32_t> doomed;
    if (!producerRowInUse &&
        m_pDataServer->DsGetBindingErrorSymbolsForResource(producerRows, m_lRefResSrc))
        for (const auto* row : producerRows.OfType<Ruk_CBindingErrorSymbols>())
            if (row->m_RefNet == network && row->m_RefProdResource == 0)
                doomed.push_back(row->m_RefSymbols);
    if (m_pDataServer->DsGetBindingErrorSymbolsForResource(consumerRows, m_lRefResDest))
        for (const auto* row : consumerRows.OfType<Ruk_CBindingErrorSymbols>())
            if (row->m_RefNet == network && row->m_RefProdResource == m_lRefResSrc)
                doomed.push_back(row->m_RefSymbols);
    for (const int32_t symbol : doomed)
        m_pDataServer->DsDeleteBindingErrorSymbols(symbol, RUK_DELETE_MAIN_RECORD);
}

// Positions count from 1 here, unlike GetRefNet: with three candidates, 1 to 3 give a key, while 0
// and 4 give -1.
int32_t Fum_CBinding::FindSrcSymbolErrRef(int position) const {
    if (position < 1 || static_cast<size_t>(position - 1) >= m_lstVarErrSrc.size()) return -1;
    return m_lstVarErrSrc[static_cast<size_t>(position - 1)]->m_RefSymbols;
}

// Refers to the candidates as GetListOfVarErrDest last left them; a position taken before a refill
// may name another variable.
int32_t Fum_CBinding::FindDestSymbolErrRef(int position) const {
    if (position < 1 || static_cast<size_t>(position - 1) >= m_lstVarErrDest.size()) return -1;
    return m_lstVarErrDest[static_cast<size_t>(position - 1)]->m_RefSymbols;
}
