// The query record sets of variables: whole-project lists, variables with
// their dimensions (project and library forms) and variables with their
// dimensions and types.
#include <memory>

#include "database/recordsets/variables/Ruk_CQSymbolsForProject.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimension.h"
#include "database/recordsets/variables/Ruk_CSymbolsAndDimensionAndType.h"
#include "platform/dao/ColumnReads.h"

namespace {

// The columns of a variable with one of its dimensions, as both forms of the
// query return them, up to [Hook].
void ExchangeSymbolAndDimensionColumns(Ruk_CFieldExchange& fx, Ruk_SymbolMembers& symbol,
                                       int32_t& start, int32_t& end) {
    // The binding order here is a contract with RowFromValues, which reads by position: the
    // leading columns fill v[0] to v[15], [Order] is v[16] and [Hook] is v[21]. A column inserted
    // or moved here shifts the later indexes there.
    symbol.ExchangeLeadingSymbolColumns(fx);
    fx.Long("[Order]", symbol.m_Order);
    fx.Long("[Start]", start);
    fx.Long("[End]", end);
    fx.Bool("[HasDimension]", symbol.m_HasDimension);
    fx.Long("[RefLibrary]", symbol.m_RefLibrary);
    fx.Long("[Hook]", symbol.m_Hook);
}

}  // namespace

// ---------------------------------------------------------------------------
// Ruk_CQSymbolsForProject

Ruk_CQSymbolsForProject::Ruk_CQSymbolsForProject(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord appends through qp.m_pResultList without testing it, so a read of this class
    // has to come with a list.
    requiresResultList_ = true;
}

void Ruk_CQSymbolsForProject::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeLeadingSymbolColumns(fx);
    fx.Long("[Order]", m_Order);
    fx.Bool("[HasDimension]", m_HasDimension);
    fx.Long("[RefLibrary]", m_RefLibrary);
    fx.Long("[Hook]", m_Hook);
    fx.Long("[CRCInitValueType]", m_CRCInitValueType);
    fx.Long("[CRCInitValueDim]", m_CRCInitValueDim);
    // The POU name is not one of the shared variable members, so it is bound here and has to be
    // copied separately in WorkOnTheRecord.
    fx.Text("[POUName]", m_POUName);
    BindParameters(fx, 3);
}

void Ruk_CQSymbolsForProject::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // The record set's own members serve as the buffer for the current record, so what is to
    // outlast the next record goes into a separate row. That row is built without a database and
    // only carries values.
    auto row = std::make_unique<Ruk_CQSymbolsForProject>();
    row->CopySymbolMembers(*this);
    row->m_POUName = m_POUName;
    // The list takes ownership of the row; `row` is null after the move.
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CSymbolsAndDimension

Ruk_CSymbolsAndDimension::Ruk_CSymbolsAndDimension(dao::Database* db,
                                                   Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CSymbolsAndDimension::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeSymbolAndDimensionColumns(fx, *this, m_Start, m_End);
    // Bound after the shared columns because the library form has no such columns; they are v[22]
    // and v[23] in RowFromValues.
    fx.Long("[CRCInitValueType]", m_CRCInitValueType);
    fx.Long("[CRCInitValueDim]", m_CRCInitValueDim);
    BindParameters(fx, 3);
}

void Ruk_CSymbolsAndDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CSymbolsAndDimension>();
    row->CopySymbolMembers(*this);
    // The bounds belong to this class and not to Ruk_SymbolMembers, so CopySymbolMembers does not
    // bring them along.
    row->m_Start = m_Start;
    row->m_End = m_End;
    qp.m_pResultList->AddTail(std::move(row));
}

// Builds the row from positions alone, without column names, so the values must come in the order
// DoFieldExchange binds them. It reads v[0] to v[23]: the array must hold at least 24 values.
std::unique_ptr<Ruk_CSymbolsAndDimension> Ruk_CSymbolsAndDimension::RowFromValues(const dao::Value* v) {
    // As the field exchange reads them (a null text is empty).
    const auto number = dao::ColumnNumber;
    // The two columns bound with fx.Bool, [IsRetain] at v[14] and [HasDimension] at v[19], need
    // this conversion; the numeric columns use `number`.
    const auto flag = dao::ColumnFlag;
    auto row = std::make_unique<Ruk_CSymbolsAndDimension>();
    row->m_RefSymbols = number(v[0]);
    row->m_Name = v[1].AsText();
    row->m_RefVarInstance = number(v[2]);
    row->m_RefResourcePOU = number(v[3]);
    row->m_RefScope = number(v[4]);
    row->m_SingleTextLine = v[5].AsText();
    row->m_Alias = v[6].AsText();
    row->m_RefDefType = number(v[7]);
    row->m_StringSize = number(v[8]);
    row->m_RefAttribute = number(v[9]);
    row->m_RefDirection = number(v[10]);
    row->m_RefGroup = number(v[11]);
    row->m_Wiring = v[12].AsText();
    row->m_UserAddress = v[13].AsText();
    row->m_IsRetain = flag(v[14]);
    row->m_InitialValue = v[15].AsText();
    // From here the order is that of ExchangeSymbolAndDimensionColumns after its leading columns,
    // with the bounds between [Order] and [HasDimension].
    row->m_Order = number(v[16]);
    row->m_Start = number(v[17]);
    row->m_End = number(v[18]);
    row->m_HasDimension = flag(v[19]);
    row->m_RefLibrary = number(v[20]);
    row->m_Hook = number(v[21]);
    row->m_CRCInitValueType = number(v[22]);
    row->m_CRCInitValueDim = number(v[23]);
    return row;
}

// ---------------------------------------------------------------------------
// Ruk_CSymbolsAndDimensionForLib

Ruk_CSymbolsAndDimensionForLib::Ruk_CSymbolsAndDimensionForLib(dao::Database* db,
                                                               int32_t parameterCount)
    : Ruk_CGrid(db, nullptr) {
    requiresResultList_ = true;
    // The caller gives the count because the same class serves a query with one parameter and a
    // query with none.
    m_nParams = parameterCount;
}

void Ruk_CSymbolsAndDimensionForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeSymbolAndDimensionColumns(fx, *this, m_Start, m_End);
    BindParameters(fx, 1);
}

// Appends rows of Ruk_CSymbolsAndDimension, not of its own class, so code that walks the list
// handles project and library variables through one row type.
void Ruk_CSymbolsAndDimensionForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CSymbolsAndDimension>();
    row->CopySymbolMembers(*this);
    // The library query does not return these two columns. They are set after CopySymbolMembers,
    // so no value copied from this record set can remain in them.
    row->m_CRCInitValueType = 0;
    row->m_CRCInitValueDim = 0;
    row->m_Start = m_Start;
    row->m_End = m_End;
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CSymbolsAndDimensionAndType

Ruk_CSymbolsAndDimensionAndType::Ruk_CSymbolsAndDimensionAndType(dao::Database* db,
                                                                 Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CSymbolsAndDimensionAndType::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // The key is not part of Ruk_JoinedSymbolColumns, so it is bound on its own, ahead of the
    // joined columns, and also copied on its own below.
    fx.Long("[RefSymbols]", m_RefSymbols);
    ExchangeJoinedSymbolColumns(fx);
    RUK_BIND_COLUMNS(fx, RUK_CSYMBOLSANDDIMENSIONANDTYPE_COLUMNS);
    BindParameters(fx, 3);
}

void Ruk_CSymbolsAndDimensionAndType::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CSymbolsAndDimensionAndType>();
    row->m_RefSymbols = m_RefSymbols;
    // Assigning through the base reference copies just the joined columns; the Ruk_CGrid part of
    // the new row, with its database and cursor state, stays untouched.
    static_cast<Ruk_JoinedSymbolColumns&>(*row) = *this;
    // The column macro declares and binds these members but does not copy them. A column added to
    // the macro needs a line here too, or the rows in the list keep its initial value.
    row->m_DimensionStart = m_DimensionStart;
    row->m_DimensionEnd = m_DimensionEnd;
    row->m_DimensionOrder = m_DimensionOrder;
    row->m_RefDataType = m_RefDataType;
    row->m_RefDefType1 = m_RefDefType1;
    row->m_ArrayTypeDimensionStart = m_ArrayTypeDimensionStart;
    row->m_ArrayTypeDimensionEnd = m_ArrayTypeDimensionEnd;
    row->m_ArrayTypeDimensionOrder = m_ArrayTypeDimensionOrder;
    qp.m_pResultList->AddTail(std::move(row));
}
