// Adding, modifying and deleting rows, through the row dialogs or directly.
#include <unordered_set>

#include "dictionary/data/Kejdata_CList.h"
#include "dictionary/data/Kejdata_Internal.h"

using namespace kejdata;

// The views add their elements to a local list passed by address, so they have to fill it before
// the notification returns. The number sent along is 2 for nodes below "Programs" or "Functions"
// and 1 otherwise.
Ruk_CObList Kejdata_CList::_TouchedElements() {
    Ruk_CObList touched;
    const std::string source = m_pNodeTree ? m_pNodeTree->m_strSourceName : std::string();
    PostMessageA(KEJDATA_MSG_TOUCHED_ELEMENTS, source == "Programs" || source == "Functions" ? 2 : 1, &touched);
    return touched;
}

// Callers record a modification before the cells are overwritten, and an addition once the row is
// filled and in the list.
void Kejdata_CList::_Record(uint16_t kind, const std::vector<Ruk_CRowInfo*>& rows) {
    m_UndoRedo.AddCommand(kind, rows, this, _TouchedElements());
}

int Kejdata_CList::_InternalStateAllowed() { return _IsDisableInternalState(std::string()) ? 0 : 1; }

// Runs a modal dialog and returns its result. When no dialog can be created it returns 2 and
// leaves resultFlag alone, which is why callers start the flag at 0 and go on only with result 1.
int Kejdata_CList::_RunDialog(Kejdata_EDialog kind, const Kejdata_SDialogArgs& args, int32_t& resultFlag) {
    Kejdata_IDialogs* dialogs = Kejdata_Dialogs();
    std::unique_ptr<Kejdata_IDialog> dialog = dialogs ? dialogs->Create(kind, args) : nullptr;
    if (!dialog) return 2;
    // Init can end the dialog through this pointer while DoModal is running. It is reset before
    // the dialog object is destroyed at the end of this method.
    m_pOpenDialog = dialog.get();
    const int result = dialog->DoModal();
    resultFlag = dialog->GetResultFlag();
    m_pOpenDialog = nullptr;
    return result;
}

// The position is kept in m_nInsertPos until the dialog is accepted. A result of 1 means that
// adding was allowed, not that a row was added, since a cancelled dialog also ends here.
int Kejdata_CList::AddLine(int32_t position) {
    if (IsNodeTreeReadOnly()) {
        Kejdata_Host().Beep();
        return 0;
    }
    m_nInsertPos = position;
    KejdataCObList values;
    // SetDefaultValue only fills values that exist, so the empty ones must be created first.
    CreateEmptyValue(values);
    SetDefaultValue(values);
    m_pCurrentRow = nullptr;
    _CallAddModifyDlg(nullptr, values, 1);
    return 1;
}

void Kejdata_CList::ModifyLine(Ruk_CRowInfo* row) {
    std::unique_ptr<KejdataCObList> values = GetRowData(row);
    if (!values) return;
    m_pCurrentRow = row;
    _CallAddModifyDlg(row, *values, 2);
}

// Mode 2 writes the values into m_pCurrentRow; any other mode creates a row from them. Unless the
// dialog ends with 1, nothing changes.
void Kejdata_CList::_CallAddModifyDlg(Ruk_CRowInfo* row, KejdataCObList& values, int mode) {
    Kejdata_SDialogArgs args;
    args.tab = m_nCurrentTab;
    args.columns = &m_FieldList;
    args.oldCells = row ? &row->m_Cells : nullptr;
    args.values = &values;
    args.binPath = m_strBinPath;
    args.node = m_pNodeTree;
    args.definedWords = m_bDefinedWords;
    args.blockSelector = m_pBlockSelector.get();
    args.internalStateAllowed = _InternalStateAllowed();
    int32_t flag = 0;
    if (_RunDialog(KEJDATA_DLG_ROW, args, flag) != 1) return;
    if (mode == 2) {
        // Init may have read the rows again while the dialog was open, which resets m_pCurrentRow,
        // so the row is taken from the member and looked up once more before it is written.
        Ruk_CRowInfo* current = m_pCurrentRow;
        if (!current || !_Contains(current)) return;
        MarkModified(*current);
        // Recorded before SetInfoInRowList, while the cells still hold the old values.
        _Record(KEJDATA_CMD_MODIFY, {current});
        SetInfoInRowList(values, *current, 0);
        current->ResetFieldInfo();
        PostMessageA(KEJDATA_MSG_REFRESH_ROW, 0, current);
        return;
    }
    auto created = std::make_unique<Ruk_CRowInfo>();
    created->m_cEditState = RUK_ROW_WRITE_NEW;
    // A new variable is stored with the checksums of its type, as one the
    // list makes is.
    created->m_bNewRow = 1;
    // Ownership moves to the list in _AppendRow, but the row object stays where it is, so this
    // pointer remains valid.
    Ruk_CRowInfo* added = created.get();
    _CreateNewLine(values, *added, 0);
    // The new row goes to the end of the list first, and is then brought to the wanted position.
    _AppendRow(std::move(created));
    _AddLineInRowList(added, m_nInsertPos);
    m_pCurrentRow = added;
    _Record(KEJDATA_CMD_ADD, {added});
    PostMessageA(KEJDATA_MSG_ADD_ROW, m_nInsertPos, added);
    PostMessageA(KEJDATA_MSG_REDRAW, 0, nullptr);
}

// Edits through a dialog placed at one cell; rect gives its place and extra the focus index. A row
// whose values FillRowData refuses opens no dialog.
void Kejdata_CList::ModifyLine(void* parent, Ruk_CRowInfo* row, int dialogKind, const Kejdata_SRect& rect,
                               int32_t extra) {
    std::unique_ptr<KejdataCObList> values = GetRowData(row);
    if (!values) return;
    m_pCurrentRow = row;
    _CallModifyDlgs(parent, *values, 2, dialogKind, rect, extra);
}

// Any dialogKind other than 0 opens the type dialog, and 0 the member dialog. In both cases the
// row is looked up again after the dialog and recorded before its cells change.
void Kejdata_CList::_CallModifyDlgs(void* parent, KejdataCObList& values, int mode, int dialogKind,
                                    const Kejdata_SRect& rect, int32_t extra) {
    Kejdata_SDialogArgs args;
    args.tab = m_nCurrentTab;
    args.columns = &m_FieldList;
    args.values = &values;
    args.binPath = m_strBinPath;
    args.node = m_pNodeTree;
    args.definedWords = m_bDefinedWords;
    args.cell = rect;
    args.focusIndex = extra;
    args.parent = parent;
    Ruk_CRowInfo* current = m_pCurrentRow;
    int32_t flag = 0;
    if (dialogKind != 0) {
        args.blockSelector = m_pBlockSelector.get();
        args.internalStateAllowed = _InternalStateAllowed();
        const int result = _RunDialog(KEJDATA_DLG_TYPE, args, flag);
        // The type dialog has to end with 1 and also report a non-zero flag; otherwise the row is
        // neither marked nor recorded.
        if (result != 1 || !flag || mode != 2 || !current || !_Contains(current)) return;
        MarkModified(*current);
        _Record(KEJDATA_CMD_MODIFY, {current});
        SetInfoInRowList(values, *current, 0);
        if (m_nCurrentTab == KEJDATA_TAB_VARIABLES) {
            const Kejdata_CValue* initial = values.Column(col::kVarInitial);
            // Both flags follow the initial value: an empty text sets them to 1, while a given
            // text or a missing column sets them to 0.
            current->m_bNewRow = current->m_bNewRow2 = initial && initial->m_strText.empty() ? 1 : 0;
        }
        PostMessageA(KEJDATA_MSG_REFRESH_ROW, 0, current);
        return;
    }
    const int result = _RunDialog(KEJDATA_DLG_MEMBER, args, flag);
    if (result != 1 || mode != 2 || !current || !_Contains(current)) return;
    MarkModified(*current);
    _Record(KEJDATA_CMD_MODIFY, {current});
    SetInfoInRowList(values, *current, 0);
    // The flag of the member dialog is passed on to the views; the type dialog sends 0 here.
    PostMessageA(KEJDATA_MSG_REFRESH_ROW, flag, current);
}

// Changes a row without a dialog. It does not check that the row belongs to this list, so the
// caller has to pass one that does. redraw selects between refreshing this row and a general
// notice that rows changed.
void Kejdata_CList::ModifyRow(Ruk_CRowInfo* row, KejdataCObList& values, int redraw, intptr_t wParam) {
    if (!row) return;
    m_pCurrentRow = row;
    MarkModified(*row);
    _Record(KEJDATA_CMD_MODIFY, {row});
    SetInfoInRowList(values, *row, 0);
    if (redraw) PostMessageA(KEJDATA_MSG_REFRESH_ROW, wParam, row);
    else PostMessageA(KEJDATA_MSG_ROWS_CHANGED, wParam, nullptr);
}

// When the last command already covers just this row, no new one is recorded, so a series of small
// changes to one row stays a single undo step. Otherwise this is an ordinary ModifyRow.
void Kejdata_CList::ModifyRowWithLastChange(Ruk_CRowInfo* row, KejdataCObList& values) {
    if (!row) return;
    if (!m_UndoRedo.LastModifiesOnly(row)) {
        ModifyRow(row, values, 0, 0);
        return;
    }
    m_pCurrentRow = row;
    MarkModified(*row);
    SetInfoInRowList(values, *row, 0);
    PostMessageA(KEJDATA_MSG_ROWS_CHANGED, 0, nullptr);
}

// Creates, places and records a row without a dialog. The returned pointer belongs to the list,
// and null values give null. With insertNotification the views learn the position of the row;
// otherwise they only hear that rows were added, which suits a caller that adds many.
Ruk_CRowInfo* Kejdata_CList::CreateRowInfo(KejdataCObList* values, int32_t position, int insertNotification) {
    if (!values) return nullptr;
    auto created = std::make_unique<Ruk_CRowInfo>();
    created->m_cEditState = RUK_ROW_WRITE_NEW;
    created->m_bNewRow = 1;
    Ruk_CRowInfo* row = created.get();
    _CreateNewLine(*values, *row, 0);
    _AppendRow(std::move(created));
    _AddLineInRowList(row, position);
    m_pCurrentRow = row;
    _Record(KEJDATA_CMD_ADD, {row});
    if (insertNotification) {
        PostMessageA(KEJDATA_MSG_ADD_ROW, position, row);
        PostMessageA(KEJDATA_MSG_REDRAW, 0, nullptr);
    } else {
        PostMessageA(KEJDATA_MSG_ROWS_ADDED, 0, nullptr);
    }
    return row;
}

// Rows are only marked as deleted and stay in m_RowList, so an undo can show them again and a save
// still finds them. The result is 1 even if no row could be deleted; 0 means a read-only node.
int Kejdata_CList::DeleteLine(const std::vector<Ruk_CRowInfo*>& rows, int record) {
    if (IsNodeTreeReadOnly()) {
        Kejdata_Host().Beep();
        return 0;
    }
    std::vector<Ruk_CRowInfo*> deleted;
    for (Ruk_CRowInfo* row : rows) {
        if (!_Contains(row)) continue;
        // An output parameter of a function is refused with a beep, and the rest of the selection
        // is still handled.
        if (IsOutputParam(row)) {
            Kejdata_Host().Beep();
            continue;
        }
        row->m_cEditState = RUK_ROW_DELETE;
        PostMessageA(KEJDATA_MSG_REMOVE_ROW, 0, row);
        deleted.push_back(row);
    }
    if (!deleted.empty()) {
        Ruk_CObList touched = _TouchedElements();
        if (record) m_UndoRedo.AddCommand(KEJDATA_CMD_DELETE, deleted, this, std::move(touched));
    }
    PostMessageA(KEJDATA_MSG_REDRAW, 0, nullptr);
    return 1;
}

// Shows deleted rows again. All states are set before indexes are counted, because a row still
// marked as deleted would be skipped. With A shown, B given, C deleted and D given, B is announced
// at 1 and D at 2.
void Kejdata_CList::AddListOfLine(const std::vector<Ruk_CRowInfo*>& rows) {
    std::unordered_set<const Ruk_CRowInfo*> given;
    for (Ruk_CRowInfo* row : rows)
        if (row && _Contains(row)) {
            row->m_cEditState = RUK_ROW_WRITE;
            given.insert(row);
        }
    // One pass gives each row its index among the rows shown again; the
    // rows are announced in list order, so each index holds when it is used.
    int32_t index = 0;
    for (const auto& item : m_RowList) {
        Ruk_CRowInfo* row = AsRow(item);
        if (!row || IsDeleted(*row)) continue;
        if (given.count(row)) PostMessageA(KEJDATA_MSG_ADD_ROW, index, row);
        ++index;
    }
    PostMessageA(KEJDATA_MSG_REDRAW, 0, nullptr);
}

// Only the parameters of a "Functions1" node can answer 1; on other tabs and nodes an output row
// may be deleted like any other.
int Kejdata_CList::IsOutputParam(Ruk_CRowInfo* row) {
    if (m_nCurrentTab != KEJDATA_TAB_PARAMETERS || !m_pNodeTree || m_pNodeTree->m_strSourceName != "Functions1")
        return 0;
    return row && SameText(kejdata::CellText(*row, col::kParDirection), m_strOutput) ? 1 : 0;
}

// Adds a parameter with default values and the given name, without an undo command and without
// making it the current row. If there is no name column it returns 0, and the row is freed before
// it reaches the list.
int Kejdata_CList::AddEventLocalParamLine(const std::string& name) {
    auto created = std::make_unique<Ruk_CRowInfo>();
    created->m_cEditState = RUK_ROW_WRITE_NEW;
    KejdataCObList values;
    CreateEmptyValue(values);
    SetDefaultValue(values);
    Kejdata_CValue* nameValue = values.Column(col::kParName);
    if (!nameValue) return 0;
    nameValue->m_strText = name;
    Ruk_CRowInfo* row = created.get();
    _CreateNewLine(values, *row, 0);
    // Counted before the row is appended: five rows give position 5, and an empty list gives 1.
    const int32_t position = std::max<int32_t>(1, static_cast<int32_t>(m_RowList.GetCount()));
    _AppendRow(std::move(created));
    _AddLineInRowList(row, position);
    PostMessageA(KEJDATA_MSG_ADD_ROW, position, row);
    return 1;
}
