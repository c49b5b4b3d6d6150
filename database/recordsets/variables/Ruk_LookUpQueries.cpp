// The look-up record set and the small query record sets of variables:
// browser rows, links between variables and duplicate user addresses.
#include <memory>

#include "database/recordsets/variables/Ruk_CCountSameAddress.h"
#include "database/recordsets/variables/Ruk_CQTable.h"
#include "database/recordsets/variables/Ruk_CQVariableAndInstanceInfoForBrowser.h"
#include "database/recordsets/variables/Ruk_CQVariablesLinks.h"

// ---------------------------------------------------------------------------
// Ruk_CQTable

Ruk_CQTable::Ruk_CQTable(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord dereferences m_pResultList without testing it, so this set declares here
    // that it needs a list.
    requiresResultList_ = true;
}

// Returns 1 when the base check passes and the parameter is a Ruk_CLookUpParameter. With a plain
// Ruk_CQueryParameter the cast gives null and the result is 0, because there would be no column
// names to bind.
int Ruk_CQTable::BeforeRecordSetOpen(Ruk_CQueryParameter& qp) {
    if (Ruk_CGrid::BeforeRecordSetOpen(qp) != 1) return 0;
    auto* lookUp = dynamic_cast<Ruk_CLookUpParameter*>(&qp);
    if (lookUp == nullptr) return 0;
    // DoFieldExchange receives no query parameter, so the two names must be in the members before
    // the columns are bound.
    m_strReferenceColumn = lookUp->m_strReferenceColumn;
    m_strNameColumn = lookUp->m_strNameColumn;
    return 1;
}

void Ruk_CQTable::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long(m_strReferenceColumn, m_lReference);
    fx.Text(m_strNameColumn, m_strName);
    BindParameters(fx, 1);
}

// The next record overwrites m_lReference and m_strName, so the pair is copied into an object of
// its own, which is moved into the list.
void Ruk_CQTable::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto pair = std::make_unique<Ruk_CParameter>();
    pair->m_lIdentifier = m_lReference;
    pair->m_strName = m_strName;
    qp.m_pResultList->AddTail(std::move(pair));
}

// ---------------------------------------------------------------------------
// Ruk_CQVariableAndInstanceInfoForBrowser

Ruk_CQVariableAndInstanceInfoForBrowser::Ruk_CQVariableAndInstanceInfoForBrowser(
    dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Both joined tables have RefSymbols and Order columns, hence the table-qualified names. The calls
// must follow the column order of the stored query.
void Ruk_CQVariableAndInstanceInfoForBrowser::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[Symbols.RefSymbols]", m_SymbolsRefSymbols);
    // Binds [Name] to [Hook] in one block, between the two RefSymbols columns; the variable's own
    // order is read here as [Symbols.Order].
    ExchangeJoinedSymbolColumns(fx);
    fx.Long("[I/O Symbols.RefSymbols]", m_IOSymbolsRefSymbols);
    fx.Long("[Gaina]", m_Gaina);
    fx.Long("[Gainb]", m_Gainb);
    fx.Long("[Offset]", m_Offset);
    fx.Long("[RefConvFunction]", m_RefConvFunction);
    fx.Long("[RefInstance]", m_RefInstance);
    // Position of the channel, not of the variable: with the test fixture, In1 has 2 here and 1 in
    // [Symbols.Order].
    fx.Long("[I/O Symbols.Order]", m_IOSymbolsOrder);
    fx.Long("[RefDevice]", m_RefDevice);
    fx.Single("[Gainaf]", m_Gainaf);
    fx.Single("[Gainbf]", m_Gainbf);
    fx.Single("[Offsetf]", m_Offsetf);
    fx.Text("[GroupName]", m_GroupName);
    fx.Text("[POUName]", m_POUName);
    fx.Long("[RefCpxInstance]", m_RefCpxInstance);
    fx.Long("[RefSpleInstance]", m_RefSpleInstance);
    fx.Long("[SimpleIndexLevel1]", m_SimpleIndexLevel1);
    fx.Long("[ComplexIndexLevel1]", m_ComplexIndexLevel1);
    fx.Long("[IndexLevel2]", m_IndexLevel2);
    fx.Text("[SimpleDeviceName]", m_SimpleDeviceName);
    fx.Text("[ComplexDeviceName]", m_ComplexDeviceName);
    BindParameters(fx, 3);
}

void Ruk_CQVariableAndInstanceInfoForBrowser::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CQVariableAndInstanceInfoForBrowser>();
    // Assigns just the Ruk_BrowserRowMembers part, so the row does not take over this set's
    // database or server. A column member declared outside that base would not reach the list.
    static_cast<Ruk_BrowserRowMembers&>(*row) = *this;
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CQVariablesLinks

Ruk_CQVariablesLinks::Ruk_CQVariablesLinks(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Copies member by member: a column added to this set must be added here too, or it keeps its
// initial value in the listed rows.
void Ruk_CQVariablesLinks::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CQVariablesLinks>();
    row->m_RefSymbolSrc = m_RefSymbolSrc;
    row->m_RefSymbolDest = m_RefSymbolDest;
    row->m_RefNet = m_RefNet;
    row->m_Name = m_Name;
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CCountSameAddress

Ruk_CCountSameAddress::Ruk_CCountSameAddress(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CCountSameAddress::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CCountSameAddress>();
    row->m_NbSameAddress = m_NbSameAddress;
    row->m_UserAddress = m_UserAddress;
    qp.m_pResultList->AddTail(std::move(row));
}
