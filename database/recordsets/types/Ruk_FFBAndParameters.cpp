// Functions and function blocks with their parameters: the project queries
// and the library classes.
#include <memory>
#include <string>

#include "database/recordsets/types/Ruk_CFBAndParameter.h"
#include "database/recordsets/types/Ruk_CFunctionAndParameter.h"
#include "platform/dao/ColumnReads.h"
#include "platform/text/Text.h"

namespace {

// A row of class `Row` with the members `m` (the GUID left empty), the
// library reference and the target name given.
template <class Row, class Members>
std::unique_ptr<Row> NewRow(const Members& m, int32_t libraryReference, std::string targetName) {
    // The row is default-constructed, without database or server, so it is a plain data holder
    // independent of the record set that read it.
    auto row = std::make_unique<Row>();
    // The cast narrows the assignment to the shared member block. The grid base of the new row,
    // with its connection and query state, is left alone, and columns added to the block later are
    // copied without a change here.
    static_cast<Members&>(*row) = m;
    // The assignment above brings the GUID along with the other members, so it has to be cleared
    // after the copy, not before.
    row->m_s_GUID.clear();
    row->m_lLibraryReference = libraryReference;
    row->m_strTargetName = std::move(targetName);
    return row;
}

}  // namespace

// ---------------------------------------------------------------------------
// Ruk_CFunctionAndParameter

Ruk_CFunctionAndParameter::Ruk_CFunctionAndParameter(dao::Database* db,
                                                     Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord appends to qp.m_pResultList without testing it, so a run of this query must
    // come with a result list.
    requiresResultList_ = true;
}

// Binds 24 columns, and RowFromValues reads the same columns by position, 0 for the POU name up to
// 23 for the upper bound. Inserting, removing or moving a line here means renumbering the indexes
// there. Name, RefPOUs and RefDefType carry their table name because more than one of the joined
// tables has such a column.
void Ruk_CFunctionAndParameter::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("[POUs.Name]", m_POUsName);
    fx.Long("[RefLocalization]", m_RefLocalization);
    fx.Text("[s_GUID]", m_s_GUID);
    fx.Long("[Functions.RefPOUs]", m_FunctionsRefPOUs);
    fx.Long("[Functions.RefDefType]", m_FunctionsRefDefType);
    fx.Long("[IdentifierNb]", m_IdentifierNb);
    fx.Text("[Help]", m_Help);
    fx.Text("[Keyword]", m_Keyword);
    fx.Long("[RefParameter]", m_RefParameter);
    fx.Long("[Functions and FB Parameters.RefPOUs]", m_ParamRefPOUs);
    fx.Text("[Functions and FB Parameters.Name]", m_ParamName);
    // Order needs no table name here, since the functions table has no such column. The
    // function-block query below has two of them and qualifies both.
    fx.Long("[Order]", m_Order);
    fx.Long("[Functions and FB Parameters.RefDefType]", m_ParamRefDefType);
    fx.Long("[RefParDirection]", m_RefParDirection);
    fx.Text("[ShortName]", m_ShortName);
    fx.Long("[Extend]", m_Extend);
    fx.Long("[NbMaxExtend]", m_NbMaxExtend);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Long("[StringSize]", m_StringSize);
    fx.Long("[RefParamInstance]", m_RefParamInstance);
    fx.Text("[InitValue]", m_InitValue);
    fx.Long("[RefLibrary]", m_RefLibrary);
    fx.Long("[Start]", m_Start);
    fx.Long("[End]", m_End);
    BindParameters(fx, 3);
}

// The record set is its own read buffer: the exchange fills its members, and this call appends a
// snapshot of them to the list. The copy is needed because the same members serve for the next
// record. Library reference 0 marks the row as belonging to the project.
void Ruk_CFunctionAndParameter::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    qp.m_pResultList->AddTail(NewRow<Ruk_CFunctionAndParameter>(
        static_cast<const Ruk_FunctionAndParameterMembers&>(*this), 0, ""));
}

// Builds the same kind of row as WorkOnTheRecord, but straight from an array of column values
// instead of the bound members. The array must hold at least 24 values in the order of
// DoFieldExchange; nothing checks its length. The library reference and target name are not set
// here and keep their defaults.
std::unique_ptr<Ruk_CFunctionAndParameter> Ruk_CFunctionAndParameter::RowFromValues(const dao::Value* v) {
    // The GUID is bound but never copied into a row.
    auto row = std::make_unique<Ruk_CFunctionAndParameter>();
    row->m_POUsName = v[0].AsText();
    row->m_RefLocalization = dao::ColumnNumber(v[1]);
    // The index goes from 1 to 3 because position 2 is the GUID column. Every later index counts
    // that skipped column too.
    row->m_FunctionsRefPOUs = dao::ColumnNumber(v[3]);
    row->m_FunctionsRefDefType = dao::ColumnNumber(v[4]);
    row->m_IdentifierNb = dao::ColumnNumber(v[5]);
    row->m_Help = v[6].AsText();
    row->m_Keyword = v[7].AsText();
    row->m_RefParameter = dao::ColumnNumber(v[8]);
    row->m_ParamRefPOUs = dao::ColumnNumber(v[9]);
    row->m_ParamName = v[10].AsText();
    row->m_Order = dao::ColumnNumber(v[11]);
    row->m_ParamRefDefType = dao::ColumnNumber(v[12]);
    row->m_RefParDirection = dao::ColumnNumber(v[13]);
    row->m_ShortName = v[14].AsText();
    row->m_Extend = dao::ColumnNumber(v[15]);
    row->m_NbMaxExtend = dao::ColumnNumber(v[16]);
    row->m_SingleTextLine = v[17].AsText();
    row->m_StringSize = dao::ColumnNumber(v[18]);
    row->m_RefParamInstance = dao::ColumnNumber(v[19]);
    // The initial value comes before the library reference here, at 20 and 21. In the
    // function-block row the two are the other way round, at 26 and 25, so the index lists can't
    // be copied from one to the other.
    row->m_InitValue = v[20].AsText();
    row->m_RefLibrary = dao::ColumnNumber(v[21]);
    row->m_Start = dao::ColumnNumber(v[22]);
    row->m_End = dao::ColumnNumber(v[23]);
    return row;
}

// ---------------------------------------------------------------------------
// Ruk_CFunctionAndParameterForLib and its C form

Ruk_CFunctionAndParameterForLib::Ruk_CFunctionAndParameterForLib(int32_t libraryReference,
                                                                 dao::Database* db,
                                                                 int32_t parameterCount)
    : Ruk_CGrid(db, nullptr), m_lRefLibraryOfQuery(libraryReference) {
    // No data server is passed to the base. The library reference is kept only to be stamped on
    // the rows, since the columns read do not tell which library they came from.
    requiresResultList_ = true;
    m_nParams = parameterCount;
}

// Binds the columns common to the plain and the C form of the library query. It leaves out
// BindParameters, so that the C form can add its own output column before the parameters are
// bound. Compared with the project query there is a conversion direction, but no GUID and no
// library reference column.
void Ruk_CFunctionAndParameterForLib::ExchangeLibraryColumns(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("POUs_Name", m_POUsName);
    fx.Long("POUs_RefLocalization", m_RefLocalization);
    fx.Long("Functions_RefPOUs", m_FunctionsRefPOUs);
    fx.Long("Functions_RefDefType", m_FunctionsRefDefType);
    fx.Long("Functions_IdentifierNb", m_IdentifierNb);
    fx.Text("Functions_Help", m_Help);
    fx.Text("Functions_Keyword", m_Keyword);
    fx.Long("Functions_ConvDirection", m_ConvDirection);
    fx.Long("FFBParam_RefParameter", m_RefParameter);
    fx.Long("FFBParam_RefPOUs", m_ParamRefPOUs);
    fx.Text("FFBParam_Name", m_ParamName);
    fx.Long("FFBParam_Order", m_Order);
    fx.Long("FFBParam_RefDefType", m_ParamRefDefType);
    fx.Long("FFBParam_RefParDirection", m_RefParDirection);
    fx.Text("FFBParam_ShortName", m_ShortName);
    fx.Long("FFBParam_Extend", m_Extend);
    fx.Long("FFBParam_NbMaxExtend", m_NbMaxExtend);
    fx.Text("FFBParam_SingleTextLine", m_SingleTextLine);
    fx.Long("FFBParam_StringSize", m_StringSize);
    fx.Long("FFBParam_RefParamInstance", m_RefParamInstance);
    fx.Text("FFBParam_InitValue", m_InitValue);
    fx.Long("FFBParamDim_Start", m_Start);
    fx.Long("FFBParamDim_End", m_End);
}

void Ruk_CFunctionAndParameterForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    ExchangeLibraryColumns(fx);
    BindParameters(fx, 1);
}

// Appends a row of the project class, not of this one, so code that walks the list handles project
// and library functions alike. For a query on library 7, each row gets m_lLibraryReference 7 and
// m_RefLibrary 0.
void Ruk_CFunctionAndParameterForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = NewRow<Ruk_CFunctionAndParameter>(
        static_cast<const Ruk_FunctionAndParameterMembers&>(*this), m_lRefLibraryOfQuery, "");
    // This query binds no RefLibrary column, so the copied member holds nothing that was read.
    // Zero gives it a defined value.
    row->m_RefLibrary = 0;
    qp.m_pResultList->AddTail(std::move(row));
}

Ruk_CCFunctionAndParameterForLib::Ruk_CCFunctionAndParameterForLib(int32_t libraryReference,
                                                                   dao::Database* db,
                                                                   int32_t parameterCount)
    : Ruk_CFunctionAndParameterForLib(libraryReference, db, parameterCount) {
}

// The shared columns must go first, because that call also switches the exchange to output
// columns, which the target name relies on.
void Ruk_CCFunctionAndParameterForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    ExchangeLibraryColumns(fx);
    fx.Text("TargetName", m_TargetName);
    BindParameters(fx, 1);
}

// Differs from the plain form only in the target name, which goes into the row exactly as read.
void Ruk_CCFunctionAndParameterForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = NewRow<Ruk_CFunctionAndParameter>(
        static_cast<const Ruk_FunctionAndParameterMembers&>(*this), m_lRefLibraryOfQuery,
        m_TargetName);
    row->m_RefLibrary = 0;
    qp.m_pResultList->AddTail(std::move(row));
}

// ---------------------------------------------------------------------------
// Ruk_CFBAndParameter

Ruk_CFBAndParameter::Ruk_CFBAndParameter(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Binds 30 columns, in the order that RowFromValues below indexes from 0 to 29. Both the block and
// its parameter have an Order column, so each is bound under its table name into a member of its
// own.
void Ruk_CFBAndParameter::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("[POUs.Name]", m_POUsName);
    fx.Long("[RefLocalization]", m_RefLocalization);
    fx.Long("[RefLanguage]", m_RefLanguage);
    fx.Text("[s_GUID]", m_s_GUID);
    fx.Long("[Function blocks.RefPOUs]", m_FBRefPOUs);
    fx.Long("[IdentifierNb]", m_IdentifierNb);
    fx.Text("[Help]", m_Help);
    fx.Text("[Keyword]", m_Keyword);
    fx.Bool("[InitInstance]", m_InitInstance);
    fx.Long("[RefFather]", m_RefFather);
    fx.Long("[Function blocks.Order]", m_FBOrder);
    fx.Long("[SFCFactor]", m_SFCFactor);
    fx.Long("[SymbMonExtraBytes]", m_SymbMonExtraBytes);
    fx.Long("[RefParameter]", m_RefParameter);
    fx.Long("[Functions and FB Parameters.RefPOUs]", m_ParamRefPOUs);
    fx.Text("[Functions and FB Parameters.Name]", m_ParamName);
    fx.Long("[Functions and FB Parameters.Order]", m_ParamOrder);
    fx.Long("[RefDefType]", m_RefDefType);
    fx.Long("[RefParDirection]", m_RefParDirection);
    fx.Text("[ShortName]", m_ShortName);
    fx.Long("[Extend]", m_Extend);
    fx.Long("[NbMaxExtend]", m_NbMaxExtend);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Long("[StringSize]", m_StringSize);
    fx.Long("[RefParamInstance]", m_RefParamInstance);
    fx.Long("[RefLibrary]", m_RefLibrary);
    fx.Text("[InitValue]", m_InitValue);
    fx.Long("[Start]", m_Start);
    fx.Long("[End]", m_End);
    fx.Bool("[Is1499]", m_Is1499);
    BindParameters(fx, 3);
}

// Project rows get library reference 0 and an empty target name, as for functions.
void Ruk_CFBAndParameter::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    qp.m_pResultList->AddTail(
        NewRow<Ruk_CFBAndParameter>(static_cast<const Ruk_FBAndParameterMembers&>(*this), 0, ""));
}

// Expects at least 30 values in the order of DoFieldExchange, without checking. Here the GUID is
// at position 3, so the indexes go from 2 to 4.
std::unique_ptr<Ruk_CFBAndParameter> Ruk_CFBAndParameter::RowFromValues(const dao::Value* v) {
    // The GUID is bound but never copied into a row.
    auto row = std::make_unique<Ruk_CFBAndParameter>();
    row->m_POUsName = v[0].AsText();
    row->m_RefLocalization = dao::ColumnNumber(v[1]);
    row->m_RefLanguage = dao::ColumnNumber(v[2]);
    row->m_FBRefPOUs = dao::ColumnNumber(v[4]);
    row->m_IdentifierNb = dao::ColumnNumber(v[5]);
    row->m_Help = v[6].AsText();
    row->m_Keyword = v[7].AsText();
    row->m_InitInstance = dao::ColumnFlag(v[8]);
    row->m_RefFather = dao::ColumnNumber(v[9]);
    row->m_FBOrder = dao::ColumnNumber(v[10]);
    row->m_SFCFactor = dao::ColumnNumber(v[11]);
    row->m_SymbMonExtraBytes = dao::ColumnNumber(v[12]);
    row->m_RefParameter = dao::ColumnNumber(v[13]);
    row->m_ParamRefPOUs = dao::ColumnNumber(v[14]);
    row->m_ParamName = v[15].AsText();
    row->m_ParamOrder = dao::ColumnNumber(v[16]);
    row->m_RefDefType = dao::ColumnNumber(v[17]);
    row->m_RefParDirection = dao::ColumnNumber(v[18]);
    row->m_ShortName = v[19].AsText();
    row->m_Extend = dao::ColumnNumber(v[20]);
    row->m_NbMaxExtend = dao::ColumnNumber(v[21]);
    row->m_SingleTextLine = v[22].AsText();
    row->m_StringSize = dao::ColumnNumber(v[23]);
    row->m_RefParamInstance = dao::ColumnNumber(v[24]);
    row->m_RefLibrary = dao::ColumnNumber(v[25]);
    row->m_InitValue = v[26].AsText();
    row->m_Start = dao::ColumnNumber(v[27]);
    row->m_End = dao::ColumnNumber(v[28]);
    // The 1499 flag is the last column, after the bounds, although the library form binds it among
    // the POU columns at the start.
    row->m_Is1499 = dao::ColumnFlag(v[29]);
    return row;
}

// ---------------------------------------------------------------------------
// Ruk_CFBAndParameterForLib and its C form

namespace {

// The block columns and the parameter columns up to the parameter instance
// that both library forms of the function-block query bind, named as those
// queries name them.
void ExchangeLibraryBlockAndParameterColumns(Ruk_CFieldExchange& fx,
                                             Ruk_FBAndParameterMembers& m) {
    // The caller must have set the field type to output columns before this call. Taking the
    // member block rather than a record set lets both library classes pass themselves. The list
    // ends at the parameter instance because the forms differ from there on: the plain one
    // continues with a library reference, the C one directly with the initial value.
    fx.Long("FB_RefPOUs", m.m_FBRefPOUs);
    fx.Long("FB_IdentifierNb", m.m_IdentifierNb);
    fx.Text("FB_Help", m.m_Help);
    fx.Text("FB_Keyword", m.m_Keyword);
    fx.Bool("FB_InitInstance", m.m_InitInstance);
    fx.Long("FB_RefFather", m.m_RefFather);
    fx.Long("FB_Order", m.m_FBOrder);
    fx.Long("FB_SFCFactor", m.m_SFCFactor);
    fx.Long("FB_SymbMonExtraBytes", m.m_SymbMonExtraBytes);
    fx.Long("FFBParam_RefParameter", m.m_RefParameter);
    fx.Long("FFBParam_RefPOUs", m.m_ParamRefPOUs);
    fx.Text("FFBParam_Name", m.m_ParamName);
    fx.Long("FFBParam_Order", m.m_ParamOrder);
    fx.Long("FFBParam_RefDefType", m.m_RefDefType);
    fx.Long("FFBParam_RefParDirection", m.m_RefParDirection);
    fx.Text("FFBParam_ShortName", m.m_ShortName);
    fx.Long("FFBParam_Extend", m.m_Extend);
    fx.Long("FFBParam_NbMaxExtend", m.m_NbMaxExtend);
    fx.Text("FFBParam_SingleTextLine", m.m_SingleTextLine);
    fx.Long("FFBParam_StringSize", m.m_StringSize);
    fx.Long("FFBParam_RefParamInstance", m.m_RefParamInstance);
}

}  // namespace

Ruk_CFBAndParameterForLib::Ruk_CFBAndParameterForLib(int32_t libraryReference, dao::Database* db,
                                                     int32_t parameterCount)
    : Ruk_CGrid(db, nullptr), m_lRefLibraryOfQuery(libraryReference) {
    // As for functions, the rows go to a result list that must exist, and the library reference
    // waits here until WorkOnTheRecord stamps it on them.
    requiresResultList_ = true;
    m_nParams = parameterCount;
}

void Ruk_CFBAndParameterForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("POUs_Name", m_POUsName);
    fx.Long("POUs_RefLocalization", m_RefLocalization);
    fx.Long("POUs_RefLanguage", m_RefLanguage);
    fx.Bool("POUs_Is1499", m_Is1499);
    ExchangeLibraryBlockAndParameterColumns(fx, *this);
    fx.Long("FFBParam_RefLibrary", m_RefLibrary);
    fx.Text("FFBParam_InitValue", m_InitValue);
    fx.Long("FFBParamDim_Start", m_Start);
    fx.Long("FFBParamDim_End", m_End);
    BindParameters(fx, 1);
}

// m_RefLibrary stays as read, unlike in the function forms, because this query does supply that
// column. The row therefore carries two references: the stored one and, in m_lLibraryReference,
// the library that was queried.
void Ruk_CFBAndParameterForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    qp.m_pResultList->AddTail(NewRow<Ruk_CFBAndParameter>(
        static_cast<const Ruk_FBAndParameterMembers&>(*this), m_lRefLibraryOfQuery, ""));
}

Ruk_CCFBAndParameterForLib::Ruk_CCFBAndParameterForLib(int32_t libraryReference, dao::Database* db,
                                                       int32_t parameterCount)
    : Ruk_CFBAndParameterForLib(libraryReference, db, parameterCount) {
}

// Binds everything itself instead of extending the base version, since that one also binds the
// language, the 1499 flag and the parameter's library reference, which this form does not read.
void Ruk_CCFBAndParameterForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Text("POUs_Name", m_POUsName);
    fx.Long("POUs_RefLocalization", m_RefLocalization);
    ExchangeLibraryBlockAndParameterColumns(fx, *this);
    fx.Text("FFBParam_InitValue", m_InitValue);
    fx.Long("FFBParamDim_Start", m_Start);
    fx.Long("FFBParamDim_End", m_End);
    fx.Text("TargetName", m_TargetName);
    BindParameters(fx, 1);
}

// The target name is converted to ASCII upper case on the way into the row, so "Abc" is stored as
// "ABC". The member of the record set keeps the text as read.
void Ruk_CCFBAndParameterForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = NewRow<Ruk_CFBAndParameter>(static_cast<const Ruk_FBAndParameterMembers&>(*this),
                                           m_lRefLibraryOfQuery,
                                           plat::text::ToUpperAscii(m_TargetName));
    // These three members are not bound by this form but are copied with the rest of the block.
    // Setting them to 0 keeps unread values out of the list, and a new column left unbound in this
    // form would need the same treatment.
    row->m_RefLanguage = 0;
    row->m_Is1499 = 0;
    row->m_RefLibrary = 0;
    qp.m_pResultList->AddTail(std::move(row));
}
