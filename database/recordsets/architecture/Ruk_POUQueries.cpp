// POUs with their function or function-block rows, POU and group choices,
// instances of a POU, variable groups and duplicate counts.
#include "database/recordsets/architecture/Ruk_POUQueries.h"

#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

namespace {

// A new row of the record set's class holding a copy of its bound members.
template <class T>
T* AppendRow(T& rs, Ruk_CQueryParameter& qp) {
    // The row is built without a database or server, so it serves as plain data once the record
    // set moves on to the next record.
    auto row = std::make_unique<T>();
    row->CopyMembersFrom(rs);
    // The list owns the row from here on. The returned pointer lets a caller adjust the stored
    // copy, as two of the WorkOnTheRecord methods below do, and must not be deleted.
    return qp.m_pResultList->AddTail(std::move(row));
}

}  // namespace

// --- Ruk_CPOUAndFather --------------------------------------------------------------------

void Ruk_CPOUAndFather::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangePOUColumns(fx, "[RefPOUs]");
    // Programs and function blocks both have RefFather and Order columns, so the names carry the
    // table prefix to keep the two pairs apart in the join.
    RUK_BIND_COLUMNS(fx, RUK_CPOUANDFATHER_COLUMNS);
    BindParameters(fx, 1);
}

// Null fathers and orders (a POU without program or block row) read as 0.
// --- Ruk_CPOUFunctionBlocks ---------------------------------------------------------------

Ruk_CPOUFunctionBlocks::Ruk_CPOUFunctionBlocks(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord appends through qp.m_pResultList without testing it, so a result list has to
    // be there.
    requiresResultList_ = true;
}

void Ruk_CPOUFunctionBlocks::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // Both joined tables have a RefPOUs column. The POU's key is read under this prefix, the block
    // row's own into m_FBRefPOUs below.
    ExchangePOUColumns(fx, "[POUs.RefPOUs]");
    fx.Long("[POUs.Order]", m_POUOrder);
    fx.Text("[s_GUID]", m_s_GUID);
    fx.Long("[Function blocks.RefPOUs]", m_FBRefPOUs);
    fx.Long("[IdentifierNb]", m_IdentifierNb);
    fx.Text("[Help]", m_Help);
    fx.Text("[Keyword]", m_Keyword);
    fx.Bool("[InitInstance]", m_InitInstance);
    // A null in a stored row reads as 0, not as the defaults of a new row.
    fx.Long("[CRC]", m_CRC);
    fx.Text("[strCRC]", m_strCRC);
    fx.Long("[RefFather]", m_RefFather);
    fx.Long("[Function blocks.Order]", m_FBOrder);
    // A new object starts with 32 here and 128 in the next member; reading a record replaces both.
    fx.Long("[SFCFactor]", m_SFCFactor);
    fx.Long("[SymbMonExtraBytes]", m_SymbMonExtraBytes);
    fx.Text("[GroupName]", m_GroupName);
    BindParameters(fx, 1);
}

void Ruk_CPOUFunctionBlocks::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // The GUID is cleared in the appended copy; the bound member of this record set keeps the
    // value just read.
    AppendRow(*this, qp)->m_s_GUID.clear();
}

// --- Ruk_CPOUFunctions --------------------------------------------------------------------

void Ruk_CPOUFunctions::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangePOUColumns(fx, "[POUs.RefPOUs]");
    RUK_BIND_COLUMNS(fx, RUK_CPOUFUNCTIONS_COLUMNS);
    // Three is the count of the conversion query (definition type, direction, target); the
    // resource query names a single parameter.
    BindParameters(fx, 3);
}

// --- two- and three-column POU lists ------------------------------------------------------

void Ruk_POUKeyAndName::ExchangeKeyAndName(Ruk_CFieldExchange& fx) {
    // The field type is not set here, so a caller has to select outputColumn before calling, as
    // the three DoFieldExchange methods below do.
    RUK_BIND_COLUMNS(fx, RUK_POUKEYANDNAME_COLUMNS);
}

void Ruk_CQNodePOU::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeKeyAndName(fx);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    BindParameters(fx, 3);
}

void Ruk_CQQueryPOU::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeKeyAndName(fx);
    BindParameters(fx, 1);
}

void Ruk_CQRefName::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeKeyAndName(fx);
    BindParameters(fx, 1);
}

// --- instances of a POU -------------------------------------------------------------------

Ruk_CQInstanceOfPOU::Ruk_CQInstanceOfPOU(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    // Must agree with the 2 given to RUK_COLUMNS in the class: definition type and POU.
    m_nParams = 2;
}

// The copy goes into the list unchanged, so the returned pointer is not needed.
void Ruk_CQInstanceOfPOU::WorkOnTheRecord(Ruk_CQueryParameter& qp) { AppendRow(*this, qp); }

Ruk_CQAllInstanceOfPOU::Ruk_CQAllInstanceOfPOU(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    // Must agree with the count passed to BindParameters in DoFieldExchange.
    m_nParams = 2;
}

void Ruk_CQAllInstanceOfPOU::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefSymbols]", m_RefSymbols);
    // The name is qualified because the query also returns [POUs.Name], which is bound into
    // m_POUName by the next step.
    Ruk_ExchangeSymbolDescriptionColumns(fx, *this, "[Symbols.Name]");
    RUK_BIND_COLUMNS(fx, RUK_CQALLINSTANCEOFPOU_COLUMNS);
    BindParameters(fx, 2);
}

void Ruk_CQAllInstanceOfPOU::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // The scope test works on the copy, after the copying, so the bound members stay as read. A
    // row with m_RefScope 1 ends with an empty POU name, one with m_RefScope 2 keeps the name from
    // the query.
    auto* row = AppendRow(*this, qp);
    // Only a local instance belongs to a POU.
    if (row->m_RefScope != 2) row->m_POUName.clear();
}

// --- groups -------------------------------------------------------------------------------

void Ruk_CTGroup::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    // The group and resource keys come from the members, so this record set must stand on the
    // group being deleted.
    Ruk_Cascade::DeleteSymbolsFromGroup(*this, m_RefGroup, m_RefResource, qp, keepMainRecord);
}

int Ruk_CTGroup::PutGroups(dao::Database* db, Ruk_CTGroup& row) {
    // The values and the key both come from row, not from this object's members. With
    // row.m_RefGroup 12 the filter selects group 12, and the key itself cannot be changed this
    // way.
    return ruk_row::WriteBoundRow(*this, db, "Group",
                                  ruk_row::KeyFilter("RefGroup", row.m_RefGroup),
                                  ruk_row::Mode::UpdateOnly, row);
}

int Ruk_CTGroup::AddGroups(dao::Database* db, Ruk_CTGroup& row) {
    // The filter is empty because no existing group is looked up. The address of row.m_RefGroup is
    // passed so that the caller can use the new key at once, for example to put variables into the
    // group.
    return ruk_row::WriteBoundRow(*this, db, "Group", "", ruk_row::Mode::AddOnly, row, &row.m_RefGroup, "RefGroup");
}

void Ruk_GroupKeyAndName::ExchangeKeyAndName(Ruk_CFieldExchange& fx) {
    // As with the POU lists, the caller sets the field type first and adds its own columns and
    // parameters afterwards.
    RUK_BIND_COLUMNS(fx, RUK_GROUPKEYANDNAME_COLUMNS);
}

void Ruk_CQCommentGroup::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeKeyAndName(fx);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    BindParameters(fx, 3);
}

void Ruk_CQQueryParamGroup::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeKeyAndName(fx);
    BindParameters(fx, 1);
}

// --- duplicate counts ---------------------------------------------------------------------

