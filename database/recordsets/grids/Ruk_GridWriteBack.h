#pragma once
// What every grid write-back shares: the whole write-back runs in one
// transaction, and a failed step (a row that cannot be written or deleted,
// an order that cannot be stored) rolls it all back at the end. The rows
// then get back the edit state, order flag and key cells they had, so that
// the grid still shows them as edits to store.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/recordsets/base/Ruk_GridContainers.h"
#include "platform/dao/Dao.h"

namespace ruk_grids {

// What a write-back checks of a grid row before it stores it: the messages
// it shows for an item that is not a row, a row without cells and a row with
// fewer than `cellCount` cells.
struct RowChecks {
    const char* notARow;
    const char* noCells;
    const char* tooFewCells;
    int cellCount;
};

class WriteBack {
public:
    // `db` may be null or closed: Begin then fails.
    explicit WriteBack(dao::Database* db) : db_(db) {}
    ~WriteBack();
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

    // Opens the transaction. False (with `error` set) when it cannot.
    bool Begin(std::string& error);
    // Remembers a row before it is changed: its edit state, order flag and
    // the long values of its first `keyCells` cells.
    void Remember(Ruk_CRowInfo& row, int keyCells);
    // The row of `item` to store, or null: an item that is not a row, or a
    // row without cells or with too few, is passed over with its message
    // (shown through `show`); a row neither to write, to delete nor
    // reordered is passed over silently. `write` tells whether the row is to
    // be written (else it is to be deleted or only its order stored).
    Ruk_CRowInfo* NextRow(Ruk_CObject* item, const RowChecks& checks,
                          const std::function<int(const std::string&)>& show, bool& write) const;
    // Records a failed step.
    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }
    // Commits when no step failed; otherwise rolls back and restores the
    // remembered rows. True when committed.
    bool End();

private:
    struct Saved {
        Ruk_CRowInfo* row;
        uint8_t editState;
        int32_t orderChanged;
        std::vector<int32_t> keys;
    };
    dao::Database* db_;
    std::unique_ptr<dao::Transaction> transaction_;
    std::vector<Saved> saved_;
    bool failed_ = false;
};

// The choices of a column by name, made once for the rows of a write-back:
// the answers of Ruk_CFieldInfo::GetParameter (the first choice whose name
// equals the text, case-blind) or, with `exactCase`, of the same search
// with case counting, without walking the list for each row.
class ChoiceIndex {
public:
    explicit ChoiceIndex(const Ruk_CFieldInfo& column, bool exactCase = false);
    // Null when no choice has that name.
    const Ruk_CParameter* Find(const std::string& name) const;

private:
    std::string Key(const std::string& name) const;
    bool exactCase_;
    std::unordered_map<std::string, const Ruk_CParameter*> byName_;
};

// The first `count` characters of `text`, a database text (one byte a
// character); `cut` tells whether the text was longer.
std::string FirstCharacters(const std::string& text, size_t count, bool& cut);

// `text` without blanks (space, tab, CR, LF) on either side.
std::string Trim(const std::string& text);

}  // namespace ruk_grids
