/*
 * Reads, writes and deletes POU rows and keeps other tables consistent when a POU goes. Reading
 * binds the shared POU columns and then this class's own, and WorkOnTheRecord copies each record
 * into the result list. On a delete the variables and parameters go first; if the POU row goes
 * too, references to it as a type are rewritten and the remaining rows that name it are removed or
 * reset. Those steps work from the current record's members, so the object must stay on the POU
 * being deleted.
 */
#include "database/recordsets/architecture/Ruk_CTPOU.h"

#include <cctype>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

namespace {

// Compares byte by byte without regard to case, so "Ton" equals "TON" but not "TON1". The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
bool SameNameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Ruk_CTPOU::Ruk_CTPOU(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
    m_bKeepMainRecord = 1;
}

void Ruk_POUColumns::ExchangePOUColumns(Ruk_CFieldExchange& fx, const char* keyColumn) {
    fx.Long(keyColumn, m_RefPOUs);
    fx.Text("[Name]", m_Name);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefPOUtype]", m_RefPOUtype);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Comment]", m_Comment);
    fx.Long("[RefLanguage]", m_RefLanguage);
    fx.Long("[RefLocalization]", m_RefLocalization);
}

void Ruk_CTPOU::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    // The eight shared columns are bound ahead of this class's own list, and the parameters last.
    ExchangePOUColumns(fx, "[RefPOUs]");
    RUK_BIND_COLUMNS(fx, RUK_CTPOU_COLUMNS);
    BindParameters(fx, 3, true);  // the POUs of a name: a text
}

void Ruk_CTPOU::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // Set before the copy, so the list row also holds 0 for a POU without a group.
    if (IsFieldNull("[RefPOUGroup]")) m_RefPOUGroup = 0;
    auto row = std::make_unique<Ruk_CTPOU>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTPOU::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    const int32_t pou = m_RefPOUs;
    Ruk_Cascade::DeleteSymbolsFromPOU(*this, pou, qp, keepMainRecord);
    Ruk_Cascade::DeleteParametersFromPOU(*this, pou, qp, keepMainRecord);
    // The database of the running query takes precedence; the record set's own is the fallback.
    // With neither, the block below is skipped.
    dao::Database* db = qp.m_pDatabase != nullptr ? qp.m_pDatabase : m_pDatabase;
    // With a nonzero keepMainRecord the POU row stays, so references to its key remain valid and
    // are left alone.
    if (m_bKeepMainRecord && keepMainRecord == 0 && db != nullptr) {
        // The POU row itself goes: nothing may keep its key as a type.
        _UpdateRefDefTypeForParameters(db);
        _UpdateRefDefTypeForSymbols(db);
        _DeleteRowsOfPOU(db, qp, pou);
    }
}

void Ruk_CTPOU::_DeleteRowsOfPOU(dao::Database* db, Ruk_CQueryParameter& qp, int32_t pou) {
    // Its row in the table of its kind.
    Ruk_CTPrograms program(db, m_pDataServer);
    // The program, function and block tables are each tried without looking at m_RefPOUtype.
    program.DeleteInfoFromSource(pou, "POUs", "Select a program", RUK_SOURCE_QUERY, 0);
    Ruk_Cascade::DeleteAFunction(*this, pou, qp, 0);
    Ruk_CTFunctionBlocks block(db, m_pDataServer);
    block.DeleteInfoFromSource(pou, "POUs", "Select a FB", RUK_SOURCE_QUERY, 0);
    // The lists of the targets that offer it (the list rows' own cascade
    // would delete this POU again), the fathers of its child programs and
    // blocks, and the I/O channels that convert through it.
    try {
        // One handler covers all four statements: the first that throws skips those after it, and
        // its description is shown. List rows are deleted, while in the other three tables only
        // the reference is set to 0 and the row stays.
        const dao::Parameters param{{"POUs", dao::Value(pou)}};
        db->Execute("DELETE FROM [TargetPOUList] WHERE [RefPOU] = :POUs", param);
        db->Execute("UPDATE [Programs] SET [RefFather] = 0 WHERE [RefFather] = :POUs", param);
        db->Execute("UPDATE [Function blocks] SET [RefFather] = 0 WHERE [RefFather] = :POUs", param);
        db->Execute("UPDATE [I/O Symbols] SET [RefConvFunction] = 0 WHERE [RefConvFunction] = :POUs", param);
    } catch (const dao::Exception& e) {
        ShowMessage(e.Description());
    }
}

int Ruk_CTPOU::_UpdateRefDefTypeForParameters(dao::Database* db) {
    Ruk_CQParameterOfFFB reader(db, m_pDataServer);
    Ruk_CObList parameters;
    // Selects by definition type, so these are parameters declared with this POU as their type,
    // not the POU's own parameters.
    const int read = reader.GetInfoFromSource(&parameters, m_RefPOUs, "DefinitionType", "FBparameters instance of FB",
                                              RUK_SOURCE_QUERY);
    if (!read) return 0;
    // Block parameters are never re-pointed: their type is cleared.
    for (auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) {
        // Parameters with a library reference are left untouched.
        if (parameter->m_RefLibrary != 0) continue;
        Ruk_CQParameterOfFFB row;
        row.CopyMembersFrom(*parameter);
        row.m_RefDefType = 0;
        // A separate record set does the writing, so the reader and its list are not disturbed.
        Ruk_CQParameterOfFFB writer(db, m_pDataServer);
        writer.AddOrPutParameters(db, row);
    }
    return read;
}

int Ruk_CTPOU::_UpdateRefDefTypeForSymbols(dao::Database* db) {
    Ruk_CTSymbols reader(db, m_pDataServer);
    Ruk_CObList symbols;
    const int read =
        reader.GetInfoFromSource(&symbols, m_RefPOUs, "DefinitionType", "Symbols instance of FB", RUK_SOURCE_QUERY);
    if (!read) return 0;

    // A function block named like a standard one hands its instances over to
    // the standard block.
    int32_t replacement = 0;
    // For a program or a function the replacement stays 0, so the instances lose their type.
    if (m_RefPOUtype == RUK_POU_FUNCTION_BLOCK) {
        Ruk_CTPOU standardReader(db, m_pDataServer);
        Ruk_CObList standard;
        standardReader.GetInfoFromSource(&standard, "Get standard and C POUs", RUK_SOURCE_QUERY);
        for (auto* pou : standard.OfType<Ruk_CTPOU>()) {
            // The first match wins. The last test keeps the POU from replacing itself, since it
            // may be a standard block in this list. For example, deleting block 12 "Ton" when
            // standard block 5 is "TON" gives replacement 5; without such a block it stays 0.
            if (pou->m_RefLocalization == RUK_POU_LOCALIZATION_STANDARD_BLOCK &&
                pou->m_RefPOUtype == RUK_POU_FUNCTION_BLOCK && SameNameNoCase(pou->m_Name, m_Name) &&
                pou->m_RefPOUs != m_RefPOUs) {
                replacement = pou->m_RefPOUs;
                break;
            }
        }
    }

    for (auto* symbol : symbols.OfType<Ruk_CTSymbols>()) {
        if (symbol->m_RefLibrary != 0) continue;
        // The list's own object is changed and written back whole, so its other columns keep the
        // values just read.
        symbol->m_RefDefType = replacement;
        Ruk_CTSymbols writer(db, m_pDataServer);
        writer.AddOrPutSymbols(db, *symbol);
    }
    return read;
}

int Ruk_CTPOU::PutPOUs(dao::Database* db, Ruk_CTPOU& row) {
    // The key in the row picks the record to overwrite, so it must be set by the caller.
    return ruk_row::WriteBoundRow(*this, db, "POUs", ruk_row::KeyFilter("RefPOUs", row.m_RefPOUs),
                                  ruk_row::Mode::UpdateOnly, row);
}

int Ruk_CTPOU::AddPOUs(dao::Database* db, Ruk_CTPOU& row) {
    // The new key is the one the database gave the row.
    const ruk_row::Outcome out = ruk_row::WriteRow(
        *this, db,
        {.table = "POUs", .mode = ruk_row::Mode::AddOnly, .keyColumn = "RefPOUs", .strictReadBack = true},
        [&](dao::Recordset& rs, bool) { ruk_row::WriteBoundColumns(rs, row, "[RefPOUs]"); });
    // No .members is passed, so this object is not refilled by the write; the key comes from the
    // outcome and goes into both objects. A failed add changes neither.
    if (out.result) row.m_RefPOUs = m_RefPOUs = out.key;
    return out.result;
}

int Ruk_CTPOU::UpdateVSCStatus(dao::Database* db, int32_t key, std::string status) {
    // The callback sets this one column, so the rest of the POU row stays as stored.
    return ruk_row::WriteRow(
               *this, db,
               {.table = "POUs",
                .filter = ruk_row::KeyFilter("RefPOUs", key),
                .mode = ruk_row::Mode::UpdateOnly},
               [&](dao::Recordset& rs, bool) { rs.SetFieldValue("[VSCStatus]", status); })
        .result;
}
