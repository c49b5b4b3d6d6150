// The libraries of a project and the lists of an attached library's
// functions and function blocks.
#include "database/recordsets/architecture/Ruk_Libraries.h"

#include <exception>
#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"

#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

// --- Ruk_CTLibraries ----------------------------------------------------------------------

Ruk_CTLibraries::Ruk_CTLibraries(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    // The WorkOnTheRecord methods in this file append to qp.m_pResultList without testing it, so a
    // run over these record sets needs a result list.
    requiresResultList_ = true;
}

void Ruk_CTLibraries::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTLibraries>();
    // The list gets its own object, because this record set's members are reused for the next
    // record.
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

int Ruk_CTLibraries::AddLibrary(dao::Database* db, const std::string& name, const std::string& fullPath) {
    // Clears the key of any earlier library, so that it cannot be taken for the key of the new one
    // if the insert fails. The name and path set below do stay in the members after a failure.
    m_RefLibrary = 0;
    m_Name = name;
    m_FullPath = fullPath;
    // The members then hold the stored row, its generated key included.
    return ruk_row::WriteRow(*this, db,
                             {.table = "Libraries", .mode = ruk_row::Mode::AddOnly, .keyColumn = "RefLibrary",
                              .members = this},
                             [&](dao::Recordset& rs, bool) {
                                 // The key is not set here, since the database generates it; the
                                 // values come from the arguments.
                                 rs.SetFieldValue("[Name]", name);
                                 rs.SetFieldValue("[FullPath]", fullPath);
                             })
        .result;
}

int Ruk_CTLibraries::PutLibrary(dao::Database* db, Ruk_CTLibraries& row) {
    return ruk_row::WriteRow(*this, db,
                             {.table = "Libraries",
                              .filter = ruk_row::KeyFilter("RefLibrary", row.m_RefLibrary),
                              .mode = ruk_row::Mode::UpdateOnly},
                             [&](dao::Recordset& rs, bool) {
                                 rs.SetFieldValue("[Name]", row.m_Name);
                                 rs.SetFieldValue("[FullPath]", row.m_FullPath);
                             })
        .result;
}

// Walks the whole table and compares keys row by row. The result tells whether the database
// worked, not whether a library was found: an unknown key also gives 1. A null database gives 0
// without a message.
int Ruk_CTLibraries::DeleteLibrary(dao::Database* db, int32_t libraryReference) {
    if (db == nullptr) return 0;
    dao::Recordset rs(db);
    try {
        rs.OpenTable("Libraries");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (rs.GetFieldValue("[RefLibrary]").AsLong() != libraryReference) continue;
            rs.Delete();
            // Leaves the loop right after the deletion, so at most one row goes and the walk does
            // not move on from a deleted record.
            break;
        }
        rs.Close();
        return 1;
    } catch (const std::exception& e) {
        // The table is closed before the error is shown, so it is not held open while the message
        // is up.
        rs.Close();
        ruk_row::ShowDaoError(e);
        return 0;
    }
}

// --- build lists --------------------------------------------------------------------------

namespace {

// Takes the entry over by value: after the call the caller's pointer is empty, so an entry must be
// complete before it is passed.
void AppendEntry(Ruk_CQueryParameter& qp, std::unique_ptr<Ruk_CLibraryFFBEntry> entry) {
    qp.m_pResultList->AddTail(std::move(entry));
}

}  // namespace

// Kept apart from ExchangeDebugColumns because the function block list binds its checksum and
// "[FB_...]" columns between the two groups, while the function list binds the groups back to
// back.
void Ruk_LibFFBColumns::ExchangeLocationColumns(Ruk_CFieldExchange& fx) {
    fx.Long("[RefPOUs]", m_RefPOUs);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefLanguage]", m_RefLanguage);
    fx.Text("[FunctionName]", m_FunctionName);
    fx.Long("[RefConfiguration]", m_RefConfiguration);
    fx.Text("[ResourceName]", m_ResourceName);
    fx.Text("[ConfigurationName]", m_ConfigurationName);
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Text("[TargetName]", m_TargetName);
}

void Ruk_LibFFBColumns::ExchangeDebugColumns(Ruk_CFieldExchange& fx) {
    fx.Bool("[ResGenerateDebugInfo]", m_ResGenerateDebugInfo);
    fx.Bool("[POUGenerateDebugInfo]", m_POUGenerateDebugInfo);
    fx.Bool("[POUGenerateSymbMon]", m_POUGenerateSymbMon);
}

// Fills the fields that the two families of build lists have in common; each family's MakeEntry
// passes the name from its own column. The caller's `kind` is 2 in the function lists and 3 in the
// function block lists.
std::unique_ptr<Ruk_CLibraryFFBEntry> Ruk_LibEntryColumns::NewEntry(int32_t kind,
                                                                  const std::string& pouName) {
    // Changes the member itself and has to come before the copy below: a target read as "Simul"
    // reaches the entry as "SIMUL".
    m_TargetName = plat::text::ToUpperAscii(m_TargetName);
    auto e = std::make_unique<Ruk_CLibraryFFBEntry>();
    e->m_lRefPOU = m_RefPOUs;
    e->m_strPOUName = pouName;
    e->m_lLanguage = m_RefLanguage;
    e->m_lRefTarget = m_RefTarget;
    e->m_strTargetName = m_TargetName;
    e->m_bPOUGenerateDebugInfo = m_POUGenerateDebugInfo;
    e->m_bPOUGenerateSymbMon = m_POUGenerateSymbMon;
    // Comes from the constructor argument and not from a column, so each entry of a list carries
    // the same library key.
    e->m_lRefLibrary = m_lRefLibrary;
    e->m_lKind = kind;
    return e;
}

// Adds the resource and configuration data, which the lists based on Ruk_LibCFFBColumns do not
// have.
std::unique_ptr<Ruk_CLibraryFFBEntry> Ruk_LibFFBColumns::MakeEntry(int32_t kind) {
    auto e = NewEntry(kind, m_FunctionName);
    e->m_lRefResource = m_RefResource;
    e->m_strResourceName = m_ResourceName;
    e->m_lRefConfiguration = m_RefConfiguration;
    e->m_strConfigurationName = m_ConfigurationName;
    e->m_bResGenerateDebugInfo = m_ResGenerateDebugInfo;
    return e;
}

Ruk_CFunctionsForLib::Ruk_CFunctionsForLib(int32_t libraryReference, dao::Database* db,
                                           Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
    // The query runs without parameters, and DoFieldExchange accordingly binds none. The library
    // key labels the entries and does not select records.
    m_nParams = 0;
}

void Ruk_CFunctionsForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeLocationColumns(fx);
    ExchangeDebugColumns(fx);
}

void Ruk_CFunctionsForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // 2 marks a function; the function block lists pass 3.
    AppendEntry(qp, MakeEntry(2));
}

Ruk_CFunctionBlocksForLib::Ruk_CFunctionBlocksForLib(int32_t libraryReference, dao::Database* db,
                                                     Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
    m_nParams = 0;
}

void Ruk_CFunctionBlocksForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    ExchangeLocationColumns(fx);
    fx.Long("[CRC]", m_CRC);
    fx.Long("[FB_RefFather]", m_FB_RefFather);
    fx.Long("[FB_Order]", m_FB_Order);
    fx.Long("[FB_SFCFactor]", m_FB_SFCFactor);
    ExchangeDebugColumns(fx);
    fx.Long("[FB_SymbMonExtraBytes]", m_FB_SymbMonExtraBytes);
}

void Ruk_CFunctionBlocksForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto e = MakeEntry(3);
    // MakeEntry leaves the block fields unset, so they are filled in here, before the entry is
    // moved into the list.
    Ruk_LibFBBuildColumns::CopyTo(*e);
    AppendEntry(qp, std::move(e));
}

void Ruk_LibFBBuildColumns::CopyTo(Ruk_CLibraryFFBEntry& e) const {
    e.m_lCRC = m_CRC;
    e.m_lFBRefFather = m_FB_RefFather;
    e.m_lFBOrder = m_FB_Order;
    e.m_lFBSFCFactor = m_FB_SFCFactor;
    e.m_lFBSymbMonExtraBytes = m_FB_SymbMonExtraBytes;
}

// The column names have no brackets here, unlike those in Ruk_LibFFBColumns. The two families also
// name the block differently: "POUName" here, "[FunctionName]" there.
void Ruk_LibCFFBColumns::ExchangeNameAndTargetColumns(Ruk_CFieldExchange& fx) {
    fx.Text("POUName", m_POUName);
    fx.Long("RefLanguage", m_RefLanguage);
    fx.Long("RefTarget", m_RefTarget);
    fx.Text("TargetName", m_TargetName);
    fx.Bool("POUGenerateDebugInfo", m_POUGenerateDebugInfo);
    fx.Bool("POUGenerateSymbMon", m_POUGenerateSymbMon);
}

// No resource or configuration columns are bound in this family, so those fields of the entry keep
// their initial values.
std::unique_ptr<Ruk_CLibraryFFBEntry> Ruk_LibCFFBColumns::MakeEntry(int32_t kind) {
    return NewEntry(kind, m_POUName);
}

Ruk_CCFunctionsForLib::Ruk_CCFunctionsForLib(int32_t libraryReference, dao::Database* db,
                                             Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
    m_nParams = 0;
}

void Ruk_CCFunctionsForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // Bound by the caller and not in ExchangeNameAndTargetColumns, because the function block list
    // has five more columns between this one and the name.
    fx.Long("RefPOUs", m_RefPOUs);
    ExchangeNameAndTargetColumns(fx);
}

void Ruk_CCFunctionsForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    AppendEntry(qp, MakeEntry(2));
}

Ruk_CCFunctionBlocksForLib::Ruk_CCFunctionBlocksForLib(int32_t libraryReference, dao::Database* db,
                                                       Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
    m_nParams = 0;
}

void Ruk_CCFunctionBlocksForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("RefPOUs", m_RefPOUs);
    fx.Long("CRC", m_CRC);
    fx.Long("FB_RefFather", m_FB_RefFather);
    fx.Long("FB_Order", m_FB_Order);
    fx.Long("FB_SFCFactor", m_FB_SFCFactor);
    fx.Long("FB_SymbMonExtraBytes", m_FB_SymbMonExtraBytes);
    ExchangeNameAndTargetColumns(fx);
}

void Ruk_CCFunctionBlocksForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto e = MakeEntry(3);
    // Qualified with the base class that holds the block columns; the same copy serves both
    // function block build lists.
    Ruk_LibFBBuildColumns::CopyTo(*e);
    AppendEntry(qp, std::move(e));
}

// --- block-choice lists -------------------------------------------------------------------

namespace {

// When `withResource` is false the query has no resource column, so m_POUs_RefResource is not
// bound and CopyPOUColumns passes on whatever the member already holds.
void BindPOUColumns(Ruk_CFieldExchange& fx, Ruk_LibPOUColumns& c, bool withResource) {
    fx.Long("[POUs_RefPOUs]", c.m_POUs_RefPOUs);
    fx.Text("[POUs_Name]", c.m_POUs_Name);
    if (withResource) fx.Long("[POUs_RefResource]", c.m_POUs_RefResource);
    fx.Long("[POUs_RefPOUtype]", c.m_POUs_RefPOUtype);
    fx.Text("[POUs_SingleTextLine]", c.m_POUs_SingleTextLine);
    fx.Text("[POUs_Comment]", c.m_POUs_Comment);
    fx.Long("[POUs_RefLanguage]", c.m_POUs_RefLanguage);
    fx.Long("[POUs_RefLocalization]", c.m_POUs_RefLocalization);
    fx.Long("[POUs_Order]", c.m_POUs_Order);
}

// A template, so that one copy serves both Ruk_CPOUFunctions and Ruk_CPOUFunctionBlocks. The order
// is left to the callers because the row types name it differently: m_Order in the first,
// m_POUOrder in the second.
template <class Row>
void CopyPOUColumns(Row& row, const Ruk_LibPOUColumns& c) {
    row.m_RefPOUs = c.m_POUs_RefPOUs;
    row.m_Name = c.m_POUs_Name;
    row.m_RefResource = c.m_POUs_RefResource;
    row.m_RefPOUtype = c.m_POUs_RefPOUtype;
    row.m_SingleTextLine = c.m_POUs_SingleTextLine;
    row.m_Comment = c.m_POUs_Comment;
    row.m_RefLanguage = c.m_POUs_RefLanguage;
    row.m_RefLocalization = c.m_POUs_RefLocalization;
}

// "configuration\resource": where a library block lives, as the block lists
// show it.
std::string Location(const std::string& configuration, const std::string& resource) {
    // "Config1" and "Res1" give "Config1\Res1". The separator is added even when a name is empty,
    // so two empty names give a single backslash.
    return configuration + "\\" + resource;
}

}  // namespace

Ruk_CPOUFunctionsForLib::Ruk_CPOUFunctionsForLib(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CPOUFunctionsForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    BindPOUColumns(fx, *this, true);
    RUK_BIND_COLUMNS(fx, RUK_CPOUFUNCTIONSFORLIB_COLUMNS);
    BindParameters(fx, 1, true);
}

void Ruk_CPOUFunctionsForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CPOUFunctions>();
    CopyPOUColumns(*row, *this);
    // Set here because CopyPOUColumns leaves the order out.
    row->m_Order = m_POUs_Order;
    row->m_FunctionsRefPOUs = m_Functions_RefPOUs;
    row->m_RefDefType = m_Functions_RefDefType;
    row->m_IdentifierNb = m_Functions_IdentifierNb;
    row->m_Help = m_Functions_Help;
    row->m_Keyword = m_Functions_Keyword;
    row->m_strLocation = Location(m_Configurations_Name, m_Resources_Name);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_LibFBChoiceColumns::ExchangeBlockColumns(Ruk_CFieldExchange& fx) {
    RUK_BIND_COLUMNS(fx, RUK_LIBFBCHOICECOLUMNS_COLUMNS);
}

Ruk_CPOUFunctionBlocksForLib::Ruk_CPOUFunctionBlocksForLib(int32_t libraryReference, dao::Database* db,
                                                           Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
}

void Ruk_CPOUFunctionBlocksForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    BindPOUColumns(fx, *this, true);
    ExchangeBlockColumns(fx);
    fx.Text("[Configurations_Name]", m_Configurations_Name);
    fx.Text("[Resources_Name]", m_Resources_Name);
    // Bound by each list itself and not in ExchangeBlockColumns, since this list has the
    // configuration and resource names in front of it and the other one does not.
    fx.Long("[FB_SymbMonExtraBytes]", m_FB_SymbMonExtraBytes);
    BindParameters(fx, 1, true);
}

namespace {

// Takes the general columns and the block columns as two separate parts. Both callers inherit from
// both parts and therefore pass the same object twice.
std::unique_ptr<Ruk_CPOUFunctionBlocks> BlockRow(const Ruk_LibPOUColumns& pou,
                                                 const Ruk_LibFBChoiceColumns& rs) {
    auto row = std::make_unique<Ruk_CPOUFunctionBlocks>();
    CopyPOUColumns(*row, pou);
    // A block row has two orders: this one from the POU columns, and m_FBOrder below from the
    // block columns. Keep them apart.
    row->m_POUOrder = pou.m_POUs_Order;
    row->m_FBRefPOUs = rs.m_FB_RefPOUs;
    row->m_IdentifierNb = rs.m_FB_IdentifierNb;
    row->m_Help = rs.m_FB_Help;
    row->m_Keyword = rs.m_FB_Keyword;
    row->m_InitInstance = rs.m_FB_InitInstance;
    // Null block columns were read as 0.
    row->m_RefFather = rs.m_FB_RefFather;
    row->m_FBOrder = rs.m_FB_Order;
    row->m_SFCFactor = rs.m_FB_SFCFactor;
    row->m_SymbMonExtraBytes = rs.m_FB_SymbMonExtraBytes;
    // The library key given to the list's constructor, not a column of the record.
    row->m_lRefLibrary = rs.m_lRefLibrary;
    return row;
}

}  // namespace

void Ruk_CPOUFunctionBlocksForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = BlockRow(*this, *this);
    // Added after BlockRow, which sees neither of the two names.
    row->m_strLocation = Location(m_Configurations_Name, m_Resources_Name);
    qp.m_pResultList->AddTail(std::move(row));
}

Ruk_CCPOUFunctionBlocksForLib::Ruk_CCPOUFunctionBlocksForLib(int32_t libraryReference, dao::Database* db,
                                                             Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_lRefLibrary = libraryReference;
}

void Ruk_CCPOUFunctionBlocksForLib::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // False because this list reads no "[POUs_RefResource]" column.
    BindPOUColumns(fx, *this, false);
    ExchangeBlockColumns(fx);
    fx.Long("[FB_SymbMonExtraBytes]", m_FB_SymbMonExtraBytes);
    BindParameters(fx, 1, true);
}

void Ruk_CCPOUFunctionBlocksForLib::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // No location is set, since this list binds no configuration or resource name; m_strLocation
    // keeps its initial value.
    qp.m_pResultList->AddTail(BlockRow(*this, *this));
}

