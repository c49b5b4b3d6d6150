// The transaction and row bookkeeping of the grid write-backs.
#include "database/recordsets/grids/Ruk_GridWriteBack.h"
#include "platform/text/Text.h"

#include <cctype>
#include <exception>

namespace ruk_grids {

// The index keeps pointers into the column's choices, so the column must outlive it and its list
// must stay as it is.
ChoiceIndex::ChoiceIndex(const Ruk_CFieldInfo& column, bool exactCase) : exactCase_(exactCase) {
    // The first choice of a name answers for it, as in the list's own search.
    for (const auto* choice : column.m_Choices.OfType<Ruk_CParameter>()) byName_.emplace(Key(choice->m_strName), choice);
}

const Ruk_CParameter* ChoiceIndex::Find(const std::string& name) const {
    const auto found = byName_.find(Key(name));
    return found == byName_.end() ? nullptr : found->second;
}

std::string ChoiceIndex::Key(const std::string& name) const {
    if (exactCase_) return name;
    std::string key = name;
    // Database texts can hold bytes above 127, which are negative where char is signed; tolower is
    // undefined for those without the cast to unsigned char.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// A transaction still open here ends by the rule of End: committed when no step called Fail,
// otherwise rolled back.
WriteBack::~WriteBack() {
    if (transaction_) End();
}

bool WriteBack::Begin(std::string& error) {
    try {
        // Thrown inside the try so that a null or closed database reaches `error` by the same path
        // as a failure to start the transaction.
        if (!db_ || !db_->IsOpen())
            throw dao::Exception(dao::Exception::kNotOpen, "The database is not open.");
        transaction_ = std::make_unique<dao::Transaction>(*db_);
        return true;
    } catch (const dao::Exception& e) {
        error = e.Description();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

void WriteBack::Remember(Ruk_CRowInfo& row, int keyCells) {
    // Holds the row by pointer, so the row must stay alive until End.
    Saved saved{&row, row.m_cEditState, row.m_bOrderChanged, {}};
    for (int i = 0; i < keyCells; ++i) {
        const Ruk_CFieldValue* cell = row.GetCell(i);
        // A missing cell still takes a place, so that keys[i] belongs to cell i when End restores
        // them.
        saved.keys.push_back(cell ? cell->m_lValue : 0);
    }
    saved_.push_back(std::move(saved));
}

Ruk_CRowInfo* WriteBack::NextRow(Ruk_CObject* item, const RowChecks& checks,
                                 const std::function<int(const std::string&)>& show,
                                 bool& write) const {
    auto* row = dynamic_cast<Ruk_CRowInfo*>(item);
    if (!row) {
        show(checks.notARow);
        return nullptr;
    }
    if (row->m_Cells.empty()) {
        show(checks.noCells);
        return nullptr;
    }
    write = row->m_cEditState == RUK_ROW_WRITE || row->m_cEditState == RUK_ROW_WRITE_NEW;
    // Tested before the cell count, so an unchanged row with too few cells gives no message.
    if (row->m_cEditState != RUK_ROW_DELETE && !write && !row->m_bOrderChanged) return nullptr;
    if (static_cast<int>(row->m_Cells.size()) < checks.cellCount) {
        show(checks.tooFewCells);
        return nullptr;
    }
    return row;
}

bool WriteBack::End() {
    // A second call finds no transaction and returns false without touching the rows.
    if (!transaction_) return false;
    bool committed = false;
    try {
        if (!failed_) {
            transaction_->Commit();
            committed = true;
        } else {
            transaction_->Rollback();
        }
    } catch (const std::exception&) {
        // A commit that throws counts as not committed, so the rows are restored below just as
        // after a rollback.
        committed = false;
    }
    transaction_.reset();
    if (!committed) {
        for (const auto& s : saved_) {
            s.row->m_cEditState = s.editState;
            s.row->m_bOrderChanged = s.orderChanged;
            for (size_t i = 0; i < s.keys.size(); ++i)
                if (Ruk_CFieldValue* cell = s.row->GetCell(static_cast<int>(i)))
                    cell->m_lValue = s.keys[i];
        }
    }
    saved_.clear();
    return committed;
}

std::string FirstCharacters(const std::string& text, size_t count, bool& cut) {
    // A database text is 8-bit text in the system's code page: every byte is
    // a character.
    cut = text.size() > count;
    // "ABCDEF" with a count of 4 gives "ABCD" and sets `cut`; "ABCD" comes back whole with `cut`
    // false.
    return cut ? text.substr(0, count) : text;
}

std::string Trim(const std::string& text) { return plat::text::Trim(text, plat::text::kBlanks); }

}  // namespace ruk_grids
