#pragma once
// The list control of the dictionary window: the rows of the dictionary data
// list of the tab the tree shows (variables, parameters, types, defined
// words), one column per visible field of the list's header, in-place
// editing with the data-control checks, the clipboard of rows, reordering
// rows by dragging them, and the three live-value columns of the variables
// tab while debugging.
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/data/Kejdata_CValue.h"
#include "dictionary/list/Kejlist_CBaseListCtrl.h"

class Kejdata_CList;
class KejdataCObList;
class Kejdata_CValue;
class Ruk_CFieldInfo;
class Ruk_CNodeTree;
class Ruk_CObList;
class QMimeData;
namespace kejlist {
struct DragRecord;
}

class KEJLIST_API Kejlist_CListCtrl : public Kejlist_CBaseListCtrl {
public:
    explicit Kejlist_CListCtrl(QWidget* parent = nullptr);
    ~Kejlist_CListCtrl() override;

    // Cleared by the dictionary tree on every selection: while it is 0,
    // reordering rows by dragging asks first.
    static inline int m_bCancelDrop = 0;

    // Keeps both paths and reads the selection mode ("Settings"/"DicMode"
    // of the settings file; missing: single cells), written back when the
    // list goes.
    void SetPaths(const std::string& settingsFile, const std::string& projectFolder) override;

    // --- what the dictionary window calls ---------------------------------
    void Init(int listKind, Kejdata_CList* list);
    // Whether the settings turn the user order of the variables off ("DIC",
    // "NoUserOrder" "1" in the settings file).
    int GetSortParameters() const;
    void EmptyList(int listKind);
    void AddRow(int dataLine, Ruk_CRowInfo* row);
    void AddRowNoSelect(int dataLine, Ruk_CRowInfo* row);
    void RefreshRow(Ruk_CRowInfo* row);
    void ReinitList();
    std::string GetCurrentSelectionString();
    int IsVarTabSelected() const { return m_nListKind == KEJLIST_VARIABLES; }
    int IsDefWordTabSelected() const { return m_nListKind == KEJLIST_DEFINED_WORDS; }
    Kejdata_CList* GetDataList() const { return m_pList; }
    // The notifications of the dictionary data (1126 to 1136) that concern
    // the list; 1 when the message was one of them.
    int OnDataNotification(uint32_t message, intptr_t wParam, void* lParam);
    // The row whose database row carries that name.
    CDicRowObj* FindRowWithName(const std::string& name) const;
    // A parameter changed its name or direction (`row`, one of the data
    // list's rows; any other is ignored): an event input gets its local
    // event row ("LocalEventInput_" and its name) when `create` is set, or
    // loses it; after a rename the local row takes the new name.
    void CompleteEventLocalParam(int create, Ruk_CRowInfo* row);

    // --- clipboard ------------------------------------------------------------
    void Copy();
    void Cut();
    void Paste();
    int CanCopy() const;
    int CanCut() const;
    int CanPaste() const;
    // The bytes Copy puts on the clipboard (empty when nothing is copyable).
    std::string GetCopyText() const;
    // The project database the user hooks are told of around a paste.
    void SetProjectDatabase(const std::string& path) { m_strDatabasePath = path; }
    // The reference of the top row of that name ("@" and the scope on the
    // variables tab), case ignored; 0 when none.
    int32_t _FindRefVarFromName(const std::string& name) const;
    // Those references by upper-case name, for every top row at once.
    std::unordered_map<std::string, int32_t> _RefVarsByName() const;

    // --- editing commands -------------------------------------------------------
    void AddRow();
    void InsertRow();
    // A new row at the line, its name cell edited at once (grid mode).
    void InsertAndEditRow(int line);
    // Return on a line: a new row on the special line (grid mode), the row
    // dialogs in row mode, the write dialog while debugging.
    void OnListReturn(CDicRowObj* row);
    void DeleteSelection();
    int CanDelete() const { return CanCut(); }
    // A click on a column header sorts the rows by that column: ascending,
    // then descending when the same column is clicked again.
    void OnHeaderClick(int position);
    // Sorts by the column at the position (from 0), ascending or not (the
    // Sort dialog's choice).
    void Sort(int position, int ascending);
    // Whether the first selected line can be duplicated: a top-level row,
    // not read-only, not the special line, not a function's output.
    int CanDuplicate() const;
    // Copies of that row named its name followed by each number of
    // first..last (both 0 or more, last not below first), placed after it;
    // the hooks are asked as for a paste. 0 when the range is refused.
    int Duplicate(int32_t first, int32_t last);
    // Whether addresses can be renumbered: the variables tab, editable, a
    // selected top-level line.
    int CanRenumberAddress() const;
    // The selected top-level rows get consecutive addresses from `first`
    // (below 0x10000).
    void RenumberAddress(uint32_t first);
    // The titles of the columns in their shown order (the Sort dialog's list).
    std::vector<std::string> GetColumnTitles() const;

    // --- find and replace ---------------------------------------------------------
    // Selects the next cell holding the text (or, whole, equal to it), from
    // the current cell on: in cell mode from the cell to its right, in line
    // mode down the current column from the next line; both go round past
    // the last line. Case counts only with `matchCase`; the special line and
    // empty cells never match. False (and a beep) when there is none.
    bool FindNext(const std::string& text, bool matchCase, bool whole);
    // Replaces the first occurrence of the text in the current cell (its
    // checks apply); 0, or the refusing check's message.
    int32_t ReplaceCurrent(const std::string& text, const std::string& replacement);
    // Whether a replace may change the cells of a column: not the choice
    // columns (types, groups, attributes, scopes, directions, retain, wiring).
    bool IsReplaceableColumn(int column) const;
    // Replaces in every shown row where the column allows it; the answer of
    // the last replacement tried.
    int32_t ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase, bool whole);
    // Whether replacing is allowed: not while debugging, not read-only.
    int CanReplace() const;

    // --- in-place editing ---------------------------------------------------------
    // 1 refuses the edit.
    int OnListBeginEdit(CDicRowObj* row, int column);
    // 1 refuses the text (the cell keeps its own); `text` may be rewritten.
    int OnListEndEdit(CDicRowObj* row, int column, std::string& text);
    int OnListFillListBox(CDicRowObj* row, int column, std::vector<std::string>& choices);
    // The edit of the cell was cancelled (Escape): a line being typed that
    // has nothing yet goes; the focus comes back to the list.
    void OnListCancelEdit(CDicRowObj* row, int column);

    // --- drag and drop (1 enter, 2 over, 3 drop; answers 0 none, 2 move) -------
    int OnDropMgrMsg(int event, const QMimeData* data, const QPoint& point);
    // The top rows the records of a drag name (the reference of the row and
    // its name cell), in the records' order; a record that names none of
    // ours is left out.
    std::vector<CDicRowObj*> _FindDraggedRows(const std::vector<kejlist::DragRecord>& records) const;

    // --- debug mode ---------------------------------------------------------------
    // The host's debug state changed: the columns and rows are rebuilt.
    void OnDebugChange(int debugging);
    // The host's part of debugging: the variable written or forced (the
    // write dialog of the debugger) and the spy list.
    // The host's part of the read-only state, read by `Init` for the list
    // kind shown: 1 while the host's process or project is read-only, or
    // for a tab it keeps from editing.
    std::function<int(int listKind)> IsHostReadOnly;
    // 1 while the host shows one resource alone: the variables bound to
    // another resource are then shown grey and kept from editing.
    std::function<int()> IsHostSingleResource;
    std::function<void(CDicRowObj*)> OnForceVariable;
    std::function<void(const std::vector<CDicRowObj*>&)> OnSpyVariables;
    // What the write dialog is told of a row: the number of block instances
    // above it, whether its lock may change (a block parameter asks the
    // database) and whether it is shown locked.
    struct SForceArguments {
        int blockDepth = 0;
        int canLock = 1;
        int locked = 0;
    };
    SForceArguments GetForceArguments(CDicRowObj& row) const;
    // Sends the selected variables to the spy list.
    void SpySel();
    // The debugger's list of locked variables: an unchanged list once
    // received changes nothing; otherwise the rows are refilled when a
    // display filter is set, and their locked cells set again.
    void OnVarLockList(const std::vector<std::string>& locked);
    // The display filter of the main frame: 0 every variable, 1 the locked
    // ones, 2 the unlocked ones (while debugging, on the variables tab); the
    // rows are refilled when it changes.
    void SetDisplayFilter(int filter);
    int GetDisplayFilter() const { return m_nDisplayFilter; }

    // The dictionary's check messages and questions go to the process's
    // user-message sink (plat::usermsg).

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void _FillColumns();
    void _ClearColumns();
    // The key prefix of the column widths and the column order key of the tab.
    std::string Prefix() const;
    std::string ColOrderKey() const;
    void _SetColOrder();
    void _WriteColOrder();
    void GetRows();
    // The variables at either end of a binding of the list's resource, in
    // single-resource mode on the variables tab; none otherwise.
    std::unordered_set<int32_t> _BoundVariables() const;
    CDicRowObj* CreateRowObject(Ruk_CRowInfo* row, int line);
    // The type a line names in its type cell, and how its row opens.
    struct SRowType {
        int32_t type = -1, library = 0, elementary = -1;
        uint32_t objectType = CDicRowObj::kSimple;
    };
    SRowType _RowTypeOf(const KejdataCObList& values, const std::string& typeName) const;
    // A row whose line names another type (or dimension) now opens as that
    // type: the elements of the former one go.
    void _ReinitRowType(CDicRowObj* object, const KejdataCObList& values);
    // A variable whose line names another wiring: its elements are made
    // again on the new channels.
    void _ReinitRowWiring(CDicRowObj* object, const KejdataCObList& values);
    void TransferToDataMap(const KejdataCObList& values);
    void Reselect();
    Ruk_CFieldInfo* _GetFieldInfo(int column) const;
    Kejdata_CValue* _GetDataValue(const KejdataCObList& values, int column) const;
    int _GetColField(int column) const;
    // The line the checks read (appended to `checked`), then its checks: 0
    // or a message number.
    void _CreateNewLine(KejdataCObList& values, CDicRowObj* row, Ruk_CRowInfo& line);
    int _ControlLine(KejdataCObList& values, CDicRowObj* row, std::string& name,
                     Ruk_CObList& checked);
    // Shows a check's message; 1 when the edit may go on. The question of a
    // wiring that no longer suits the variable unwires it on Yes (the
    // checked line names it) and empties the wiring of `values`.
    int _DisplayError(int message, const std::string& parameter, Ruk_CObList* checked = nullptr,
                      KejdataCObList* values = nullptr);
    void _RebuildInitialValues(CDicRowObj* row, Kejdata_CValue& value);
    int IsCopyable(CDicRowObj* row) const;
    int _LibraryIndex() const;
    CDicRowObj* RowAtLine(int line) const;
    int IsEditable() const { return !_m_bDebug && !m_bReadOnly; }
    // Tells the user hooks which new variable came from which source.
    void TellHooksAfterCopy();
    // After a paste or a duplicate: the hooks may let the new rows be saved,
    // and once saved they learn the new variables' references.
    void AskHooksAndSave();
    // The first selected top-level row that shows a database row.
    CDicRowObj* FirstSelectedDataRow() const;

    Kejdata_CList* m_pList = nullptr;
    int m_bDefinedWords = 0;
    int m_bStructFields = 0;
    // Whether the display filter leaves the variable of these values out.
    bool _IsLeftOutByFilter(const KejdataCObList& values) const;
    int _ElementDisplayFilter() const override;
    int m_nDisplayFilter = 0;
    int m_nLastSortColumn = -1;
    int m_bLastSortAscending = 0;  // the types tab shows the fields of a structure
    std::vector<std::string> m_SavedSelection;
    // The values of the row CreateRowObject makes, kept from one row to the next.
    KejdataCObList m_rowValues;
    std::map<std::string, int32_t> m_CopiedNames;
    // The numbers of the last duplicate, until the hooks have been told: its
    // copied-names entry is the source name, the new names carry the numbers.
    bool m_bDuplicatePending = false;
    int32_t m_nDuplicateFirst = 0, m_nDuplicateLast = 0;
    std::string m_strDatabasePath;
};
