// The table record sets of functions, function blocks, their parameters and
// the bounds of array parameters, and the hidden-parameter query.
#include <memory>
#include <unordered_set>
#include <vector>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/types/Ruk_CHiddenParameters.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"

// ---------------------------------------------------------------------------
// Ruk_CTFunctions

Ruk_CTFunctions::Ruk_CTFunctions(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    // WorkOnTheRecord appends to qp.m_pResultList without testing it, so a read without a list has
    // to be refused before the first record. The other record sets here set the flag for the same
    // reason.
    requiresResultList_ = true;
}

// The members hold the current record, so their values are copied to a new object, made without a
// database, that the result list then owns. A field added to the class must be copied here too, or
// the rows read will lack it.
void Ruk_CTFunctions::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTFunctions>();
    row->m_RefPOUs = m_RefPOUs;
    row->m_RefDefType = m_RefDefType;
    row->m_IdentifierNb = m_IdentifierNb;
    row->m_Help = m_Help;
    row->m_Keyword = m_Keyword;
    row->m_ConvDirection = m_ConvDirection;
    qp.m_pResultList->AddTail(std::move(row));
}

// Adds a row in every case and looks for no existing one. RefPOUs comes from the caller, so the
// POU's reference must be known before the call.
int Ruk_CTFunctions::AddFunction(dao::Database* db, const Ruk_CTFunctions& row) {
    return ruk_row::AddRecord(db, "Functions",
                              {{"RefPOUs", row.m_RefPOUs},
                               {"RefDefType", row.m_RefDefType},
                               {"IdentifierNb", row.m_IdentifierNb},
                               {"Help", row.m_Help},
                               {"Keyword", row.m_Keyword},
                               {"ConvDirection", row.m_ConvDirection}});
}

// ---------------------------------------------------------------------------
// Ruk_CTFunctionBlocks

Ruk_CTFunctionBlocks::Ruk_CTFunctionBlocks(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// Every field matters here, because RAZCRCOfDependingFBs reads blocks through this copy and writes
// them back whole. A field left out would be overwritten with its default in each block that is
// marked.
void Ruk_CTFunctionBlocks::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTFunctionBlocks>();
    row->m_RefPOUs = m_RefPOUs;
    row->m_IdentifierNb = m_IdentifierNb;
    row->m_Help = m_Help;
    row->m_Keyword = m_Keyword;
    row->m_InitInstance = m_InitInstance;
    row->m_CRC = m_CRC;
    row->m_strCRC = m_strCRC;
    row->m_RefFather = m_RefFather;
    row->m_Order = m_Order;
    row->m_SFCFactor = m_SFCFactor;
    row->m_SymbMonExtraBytes = m_SymbMonExtraBytes;
    qp.m_pResultList->AddTail(std::move(row));
}

// Clears the CRC of the block being deleted and of the blocks that depend on it. The database of
// the query parameter goes first, and the record set's own is used when that one is null. The
// unnamed argument plays no part, so the CRCs are cleared whatever its value.
void Ruk_CTFunctionBlocks::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int) {
    // The block's own row is rewritten too before it goes; the delete finds
    // it by its rowid, not by the values it was read with.
    RAZCRCOfDependingFBs(qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase, m_RefPOUs);
}

// The single writer behind the add and update methods. With updateOnly the row is found by
// RefPOUs; otherwise the key column is left empty and a row is added. Callers take 1 as success.
int Ruk_CTFunctionBlocks::WriteFunctionBlock(dao::Database* db, const Ruk_CTFunctionBlocks& row,
                                             bool updateOnly, bool keepCRC) {
    return ruk_row::WriteRecord(
               db, "Function blocks", updateOnly ? "RefPOUs" : "", row.m_RefPOUs,
               updateOnly ? ruk_row::Mode::UpdateOnly : ruk_row::Mode::AddOnly,
               [&row, keepCRC](dao::Recordset& rs, bool) {
                   rs.SetFieldValue("RefPOUs", row.m_RefPOUs);
                   rs.SetFieldValue("IdentifierNb", row.m_IdentifierNb);
                   rs.SetFieldValue("Help", row.m_Help);
                   rs.SetFieldValue("Keyword", row.m_Keyword);
                   // Any value other than 0 is stored as 1, so 5 in the row becomes 1 in the
                   // table.
                   rs.SetFieldValue("InitInstance", row.m_InitInstance != 0 ? 1 : 0);
                   // Both CRC columns follow the same flag, so they are kept together or emptied
                   // together, whatever the row holds.
                   rs.SetFieldValue("CRC", keepCRC ? row.m_CRC : 0);
                   rs.SetFieldValue("strCRC", keepCRC ? row.m_strCRC : std::string());
                   rs.SetFieldValue("RefFather", row.m_RefFather);
                   rs.SetFieldValue("Order", row.m_Order);
                   rs.SetFieldValue("SFCFactor", row.m_SFCFactor);
                   rs.SetFieldValue("SymbMonExtraBytes", row.m_SymbMonExtraBytes);
               })
        .result;
}

// The row is written first, and a failed write returns 0 with no other block touched. After that
// the dependent blocks lose their CRC; the result tells only of the added row.
int Ruk_CTFunctionBlocks::AddFunctionBlocks(dao::Database* db, const Ruk_CTFunctionBlocks& row) {
    if (WriteFunctionBlock(db, row, false, false) != 1) return 0;
    RAZCRCOfDependingFBs(db, row.m_RefPOUs);
    return 1;
}

// Empties the CRC of this row alone. Unlike AddFunctionBlocks, it does not go on to the blocks
// that hold instances of it.
int Ruk_CTFunctionBlocks::UpdateFunctionBlocks(dao::Database* db, const Ruk_CTFunctionBlocks& row) {
    return WriteFunctionBlock(db, row, true, false);
}

// Stores the CRC values found in the row, so the caller must have set both m_CRC and m_strCRC.
int Ruk_CTFunctionBlocks::UpdateFunctionBlocksWithCRC(dao::Database* db,
                                                      const Ruk_CTFunctionBlocks& row) {
    return WriteFunctionBlock(db, row, true, true);
}

// RAZCRCOfDependingFBs calls this for each marked block. It must stay a plain write: if it started
// the walk itself, the two would call each other.
int Ruk_CTFunctionBlocks::PutFunctionBlocksWithEmptyCRC(dao::Database* db,
                                                        const Ruk_CTFunctionBlocks& row) {
    return WriteFunctionBlock(db, row, true, false);
}

// Works in two steps: it first collects the blocks that depend on pou, directly or through others,
// and then empties the CRC of each. If block 2 holds an instance of 1, and 3 one of 2, a call for
// 1 marks 2, then 3, then 1 itself, and rewrites all three.
void Ruk_CTFunctionBlocks::RAZCRCOfDependingFBs(dao::Database* db, int32_t pou) {
    // The blocks holding an instance of a marked block are marked in turn; a
    // block is followed once, so blocks holding instances of each other end
    // the walk.
    std::unordered_set<int32_t> marked;
    // The start block is pending but not yet marked. If 1 and 2 hold instances of each other, 1
    // marks 2, 2 marks 1, and reading 1 again finds nothing new, which ends the loop.
    std::vector<int32_t> pending{pou};
    while (!pending.empty()) {
        const int32_t block = pending.back();
        pending.pop_back();
        Ruk_CObList parameters;
        Ruk_CQParameterOfFFB reader(db, m_pDataServer);
        // The block is passed as the type of a parameter, and m_RefPOUs of each row found names
        // the block holding that instance. A read that does not return 1 skips this block only;
        // the others still pending are followed.
        if (reader.GetInfoFromSource(&parameters, block, "DefinitionType",
                                     "FBparameters instance of FB", RUK_SOURCE_QUERY) != 1)
            continue;
        // insert tells whether the block is new, so a block with two instances of the same type
        // gives two rows but is queued once.
        for (const auto* p : parameters.OfType<Ruk_CQParameterOfFFB>())
            if (marked.insert(p->m_RefPOUs).second) pending.push_back(p->m_RefPOUs);
    }
    // The walk reaches the start block only through a cycle, so it is added here for its own CRC
    // to be emptied as well. In a set a second insert changes nothing.
    marked.insert(pou);

    // Each marked block is read by its key: adding blocks one by one must
    // not read every block of the project each time.
    for (const int32_t block : marked) {
        Ruk_CObList blocks;
        Ruk_CTFunctionBlocks reader(db, m_pDataServer);
        // A marked POU that this query cannot read is passed over, and the remaining ones are
        // still cleared.
        if (reader.GetInfoFromSource(&blocks, block, "POUs", "Select a FB", RUK_SOURCE_QUERY) != 1) continue;
        for (const auto* b : blocks.OfType<Ruk_CTFunctionBlocks>()) PutFunctionBlocksWithEmptyCRC(db, *b);
    }
}

// ---------------------------------------------------------------------------
// Ruk_CQParameterOfFFB

Ruk_CQParameterOfFFB::Ruk_CQParameterOfFFB(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// CopyMembersFrom does the whole copy, so a new field has to be handled there and not here.
void Ruk_CQParameterOfFFB::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CQParameterOfFFB>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

// Updates the parameter whose key is m_RefParameter, or adds one if there is none. The key is not
// among the fields set below, and row is not const because it may receive a new one.
int Ruk_CQParameterOfFFB::AddOrPutParameters(dao::Database* db, Ruk_CQParameterOfFFB& row) {
    const ruk_row::Outcome out =
        ruk_row::WriteRecord(db, "Functions and FB Parameters", "RefParameter", row.m_RefParameter,
                             ruk_row::Mode::AddOrUpdate, [&row](dao::Recordset& rs, bool) {
                                 rs.SetFieldValue("RefPOUs", row.m_RefPOUs);
                                 rs.SetFieldValue("Name", row.m_Name);
                                 rs.SetFieldValue("ShortName", row.m_ShortName);
                                 rs.SetFieldValue("RefDefType", row.m_RefDefType);
                                 rs.SetFieldValue("RefParDirection", row.m_RefParDirection);
                                 rs.SetFieldValue("Extend", row.m_Extend);
                                 rs.SetFieldValue("NbMaxExtend", row.m_NbMaxExtend);
                                 rs.SetFieldValue("SingleTextLine", row.m_SingleTextLine);
                                 rs.SetFieldValue("StringSize", row.m_StringSize);
                                 rs.SetFieldValue("Order", row.m_Order);
                                 rs.SetFieldValue("RefParamInstance", row.m_RefParamInstance);
                                 rs.SetFieldValue("InitValue", row.m_InitValue);
                                 rs.SetFieldValue("RefLibrary", row.m_RefLibrary);
                             });
    // After an add, the caller's row takes the key of the new record, so that a second call with
    // the same row updates it. After an update the key stays as it was.
    if (out.added) row.m_RefParameter = out.key;
    return out.result;
}

// ---------------------------------------------------------------------------
// Ruk_CTFFBParameterDimension

Ruk_CTFFBParameterDimension::Ruk_CTFFBParameterDimension(dao::Database* db,
                                                         Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTFFBParameterDimension::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CTFFBParameterDimension>();
    row->m_RefParameter = m_RefParameter;
    row->m_Start = m_Start;
    row->m_End = m_End;
    row->m_Order = m_Order;
    qp.m_pResultList->AddTail(std::move(row));
}

// Stores the bounds of one dimension, so an array parameter with two dimensions takes two calls,
// with Order giving their places.
int Ruk_CTFFBParameterDimension::AddFFBParameterDimension(dao::Database* db,
                                                          const Ruk_CTFFBParameterDimension& row) {
    return ruk_row::AddRecord(db, "FFB parameters dimension",
                              {{"RefParameter", row.m_RefParameter},
                               {"Start", row.m_Start},
                               {"End", row.m_End},
                               {"Order", row.m_Order}});
}

// Works through a local record set on db that borrows only the data server, so the fields and the
// database of the object it is called on are left alone. keepMainRecord is handed on unchanged.
int Ruk_CTFFBParameterDimension::DeleteFFBParameterDimension(dao::Database* db, int32_t parameter,
                                                             int keepMainRecord) {
    Ruk_CTFFBParameterDimension deleter(db, m_pDataServer);
    return deleter.DeleteInfoFromSource(parameter, "Parameters",
                                        "Get dimension from FFB parameters", RUK_SOURCE_QUERY,
                                        keepMainRecord);
}

// Writes the bounds in the order the data server lists them, without looking at m_Order: rows 1 to
// 5 and 0 to 3 give "[1..5,0..3]". The text is empty without a data server, after a failed read,
// or when there are no dimensions.
std::string Ruk_CTFFBParameterDimension::GetDimension(int32_t parameter, int32_t libraryReference) {
    if (m_pDataServer == nullptr) return std::string();
    Ruk_CObList rows;
    if (m_pDataServer->DsGetDimensionForParameter(rows, parameter, libraryReference) != 1)
        return std::string();
    const auto dimensions = rows.OfType<Ruk_CTFFBParameterDimension>();
    // Without this return, a parameter that is no array would give "[]" instead of an empty text.
    if (dimensions.empty()) return std::string();
    std::string text = "[";
    for (size_t i = 0; i < dimensions.size(); ++i) {
        if (i > 0) text += ",";
        text +=
            std::to_string(dimensions[i]->m_Start) + ".." + std::to_string(dimensions[i]->m_End);
    }
    return text + "]";
}

// Gives the lower bound of each dimension, that is, the indexes of the first element: bounds 1 to
// 5 and 0 to 3 give "[1,0]". It returns an empty text in the same cases as GetDimension.
std::string Ruk_CTFFBParameterDimension::GetFirstPosition(int32_t parameter,
                                                          int32_t libraryReference) {
    if (m_pDataServer == nullptr) return std::string();
    Ruk_CObList rows;
    if (m_pDataServer->DsGetDimensionForParameter(rows, parameter, libraryReference) != 1)
        return std::string();
    std::string text;
    for (const auto* d : rows.OfType<Ruk_CTFFBParameterDimension>()) {
        // Rows of other parameters in the list are passed over, so only the bounds of the one
        // asked for are written.
        if (d->m_RefParameter != parameter) continue;
        // The empty text doubles as the mark for the first match: it gets the opening bracket, and
        // later ones a comma. With no match nothing is opened, and the return adds no closing
        // bracket.
        text += text.empty() ? "[" : ",";
        text += std::to_string(d->m_Start);
    }
    return text.empty() ? text : text + "]";
}

// ---------------------------------------------------------------------------
// Ruk_CHiddenParameters

Ruk_CHiddenParameters::Ruk_CHiddenParameters(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// The list owns the copy, so the row outlives the next record read into these members.
void Ruk_CHiddenParameters::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    auto row = std::make_unique<Ruk_CHiddenParameters>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

