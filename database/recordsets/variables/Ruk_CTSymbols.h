#pragma once
// Ruk_CTSymbols: the record set of table "Symbols" (one row per variable of
// a resource or POU) and of the stored queries that return whole variable
// rows. Besides reading, it owns the writing side of variables: the
// add-or-update of one row, the next free order of an owner, the variables
// of a device instance, the implicit I/O variable that keeps a channel
// wired when its variable goes, and the cascade run for each deleted
// variable.
#include <cstdint>
#include <memory>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"

// Kinds of variable (RefVarInstance).
inline constexpr int32_t RUK_VAR_ORDINARY = 1;
inline constexpr int32_t RUK_VAR_FB_INSTANCE = 2;
inline constexpr int32_t RUK_VAR_IMPLICIT_IO = 4;
// Scopes (RefScope).
inline constexpr int32_t RUK_SCOPE_GLOBAL = 1;
inline constexpr int32_t RUK_SCOPE_LOCAL = 2;

// One channel of a device instance for which a variable and an I/O symbol
// are made: the variable's key (filled in when the variable is added), the
// variable's name, its wiring text and the channel number (the variable's
// order offset after the owner's variables, and the I/O symbol's order).
class Ruk_CChannelItem : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CChannelItem)
    Ruk_CChannelItem() = default;
    Ruk_CChannelItem(std::string name, std::string wiring, int32_t channel)
        : m_strName(std::move(name)), m_strWiring(std::move(wiring)), m_lChannel(channel) {}

    int32_t m_lRefSymbols = 0;
    std::string m_strName;
    std::string m_strWiring;
    int32_t m_lChannel = 0;
};

class Ruk_CTSymbols : public Ruk_CGrid, public Ruk_SymbolMembers {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTSymbols)
    // Keeps its main records in a delete run with the keep argument set.
    explicit Ruk_CTSymbols(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record to the result list.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // The cascade of a deleted variable: dimensions, implicit I/O variable,
    // bindings, binding error rows and its remaining channel rows.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Writes `row` into "Symbols": the record with the row's key is
    // rewritten, or a record is added and its key written back into the row.
    // 1 on success; 0 on a database error (shown) or when the key of an
    // added record cannot be read back (the row's key is then 0).
    int AddOrPutSymbols(dao::Database* db, Ruk_CTSymbols& row);
    // The same operation, used when a variable is wired.
    int AddOrPutSymbolsWiring(dao::Database* db, Ruk_CTSymbols& row);
    // The next free order among the variables of an owner: the largest order
    // plus 1, or 1 when it has none or the read fails.
    int32_t GetMaxOrder(dao::Database* db, int32_t owner);
    // Creates the implicit I/O variable of `wiring` in resource `resource`
    // and moves the I/O row of the variable `deletedSymbol` to it. Returns
    // the new variable's key, or 0 when it could not be added or the I/O row
    // could not be read (the new variable then stays).
    int32_t CreateNewIOSymbol(dao::Database* db, const std::string& wiring, int32_t resource,
                              int32_t type, int32_t direction, int32_t deletedSymbol,
                              int32_t library, int keepMainRecord);
    // Adds one variable per channel item (a Ruk_CChannelItem list), numbered
    // after the owner's variables, each a copy of `model` with the item's
    // name and wiring; each new key goes into its item. 1 when every item got
    // its variable; 0 on a database error or when a key could not be read
    // back (the item's key is then 0 and the items after it get none).
    int AddListOfSymbolsForADeviceInst(dao::Database* db, const Ruk_CTSymbols& model,
                                       Ruk_CObList& channelItems);
    // Deletes the current record and reports it to the variable-change hook
    // of the data server (change kind 1), with the description read while
    // the row was still there. A delete run deletes through it.
    void Delete() override;

    // The name of the implicit I/O variable of a wiring text: "_IO_" and the
    // wiring without its first character, the first and the last "." made
    // "_" ("%QX1.2" gives "_IO_QX1_2").
    static std::string MakeIOSymbolName(const std::string& wiring);

private:
    // Moves the I/O row of `fromSymbol` to `toSymbol` and deletes the I/O
    // rows left on `fromSymbol`. 0 when the I/O rows cannot be read.
    int MoveIOSymbol(dao::Database* db, int32_t fromSymbol, int32_t toSymbol, int keepMainRecord);
    // Deletes the I/O rows of a variable. 0 on failure (shown).
    int DeleteIOSymbolsOf(dao::Database* db, int32_t symbol, int keepMainRecord);
};

// Adds new variables to "Symbols" through one INSERT prepared once and kept
// for the inserter's life: an operation that adds many variables inside one
// transaction pays for the statement once, not per row. The columns written
// are those of AddOrPutSymbols.
class Ruk_CSymbolInserter {
public:
    explicit Ruk_CSymbolInserter(dao::Database& db);
    ~Ruk_CSymbolInserter();
    Ruk_CSymbolInserter(const Ruk_CSymbolInserter&) = delete;
    Ruk_CSymbolInserter& operator=(const Ruk_CSymbolInserter&) = delete;

    // Adds `row` as a new record (its key is not looked at) and writes the
    // new key into it. 1 on success; 0 on a database error (shown; the row's
    // key is left as it was).
    int Add(Ruk_CTSymbols& row);

private:
    dao::Database& db_;
    std::unique_ptr<dao::CachedStatement> statement_;  // null when it could not be prepared
};
