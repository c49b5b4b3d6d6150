#pragma once
// Ruk_CTPOU: the record set of table "POUs" (the program organisation units
// of a project) and of the stored queries that return whole POU rows:
// "DsPOUs" ("Resources"), "Select a POU" ("POUs"), "Get POUs for target"
// and "Get C POU for Target" ("Target"), "Get standard and C POUs". It keeps
// its main records in a delete run with the keep-main-record argument set.
//
// When a POU row itself is deleted, the project's uses of it as a
// function-block type are cleared or re-pointed, so that no variable or
// block parameter keeps the key of a POU that no longer exists.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

// POU types (RefPOUtype) and the localization of the standard blocks.
inline constexpr int32_t RUK_POU_PROGRAM = 1;
inline constexpr int32_t RUK_POU_FUNCTION = 2;
inline constexpr int32_t RUK_POU_FUNCTION_BLOCK = 3;
inline constexpr int32_t RUK_POU_LOCALIZATION_STANDARD_BLOCK = 2;

// The columns of a POU from its key to its localization, as table "POUs"
// and the queries that join POUs with their program, function or
// function-block rows read them.
struct Ruk_POUColumns {
    int32_t m_RefPOUs = 0;
    std::string m_Name;
    int32_t m_RefResource = 0;
    int32_t m_RefPOUtype = 0;  // 1 program, 2 function, 3 function block
    std::string m_SingleTextLine;
    std::string m_Comment;
    int32_t m_RefLanguage = 0;
    int32_t m_RefLocalization = 0;

    // Binds the key as `keyColumn` ("[RefPOUs]", or "[POUs.RefPOUs]" in a
    // join) and the seven columns after it.
    void ExchangePOUColumns(Ruk_CFieldExchange& fx, const char* keyColumn);
};

class Ruk_CTPOU : public Ruk_CGrid, public Ruk_POUColumns {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTPOU)
    explicit Ruk_CTPOU(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record ("[RefPOUGroup]" NULL read as 0).
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deletes the POU's variables and parameters; when the POU row itself is
    // about to go (keep-main-record argument 0), clears or re-points the
    // project's uses of it as a block type and removes the rows that name it
    // (its kind row, target lists; fathers and channel conversions become 0).
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Rewrites the POU with the key of `row`; 0 when none has it.
    int PutPOUs(dao::Database* db, Ruk_CTPOU& row);
    // Adds `row` (every column but the key); the generated key is written
    // back into it.
    int AddPOUs(dao::Database* db, Ruk_CTPOU& row);
    // Sets "[VSCStatus]" of POU `key`; 0 when none has it.
    int UpdateVSCStatus(dao::Database* db, int32_t key, std::string status);

#define RUK_CTPOU_COLUMNS(COLUMN)                            \
    /* Columns after the POU columns, in binding order. */   \
    COLUMN(Long, m_Order, "[Order]")                         \
    COLUMN(Bool, m_GenerateDebugInfo, "[GenerateDebugInfo]") \
    COLUMN(Bool, m_GenerateSymbMon, "[GenerateSymbMon]")     \
    COLUMN(Text, m_Password, "[Password]") /* stored form */ \
    COLUMN(Bool, m_Encrypted, "[Encrypted]")                 \
    COLUMN(Bool, m_UseResPassword, "[UseResPassword]")       \
    COLUMN(Text, m_VSCStatus, "[VSCStatus]", "N")            \
    COLUMN(Bool, m_Is1499, "[Is1499]")                       \
    COLUMN(Text, m_GroupName, "[GroupName]")                 \
    COLUMN(Long, m_RefPOUGroup, "[RefPOUGroup]")
    RUK_COLUMN_MEMBERS(RUK_CTPOU_COLUMNS)

private:
    // The project's block parameters whose type is this POU get type 0.
    // Returns the result of reading them (0: nothing changed).
    int _UpdateRefDefTypeForParameters(dao::Database* db);
    // The project's variables that are instances of this POU get the key of
    // its standard namesake (a function block of localization 2 with the same
    // name, for a function block), else type 0. Returns the result of
    // reading them (0: nothing changed).
    int _UpdateRefDefTypeForSymbols(dao::Database* db);
    // The rows that name POU `pou` and would outlive it: its program,
    // function or block row, the target lists that offer it; the fathers of
    // its child programs and blocks and the conversions of I/O channels that
    // use it become 0.
    void _DeleteRowsOfPOU(dao::Database* db, Ruk_CQueryParameter& qp, int32_t pou);
};
