#pragma once
// The document side of the dictionary's list pane: for the node selected in
// the tree it holds the columns and rows of the node's grid as the data
// server gives them, turns a database row into the cell values the list
// control shows, edits the rows in memory (row states 1 unchanged,
// 2 modified, 3 new, 4 deleted) with undo and redo, tells the views of the
// dictionary document about every change and writes the changes back when
// the tree saves.
//
// Columns are numbered from 1 over all columns of the grid, hidden ones
// included. Tabs: 1 variables, 2 parameters, 3 types (array types or the
// fields of a structure), 4 defined words. Positions are shown positions:
// the index, from 0, of a row among the rows the list shows for the node.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "dictionary/data/Kejdata_Api.h"
#include "dictionary/data/Kejdata_CUndoRedo.h"
#include "dictionary/data/Kejdata_CValue.h"
#include "dictionary/data/Kejdata_Host.h"

class Kejdata_CTree;
class Ruk_CDataServer;
class Ruk_CNodeTree;
class Tuvy_CInterface;
class DCR_CCtrInterface;

// The copied-names map of paste and duplicate: name (or, on the variables
// tab, name "@" scope) to the source row's key. Owned by the list control.
using Kejdata_CopiedNames = std::map<std::string, int32_t>;

class KEJDATA_API Kejdata_CList {
public:
    Kejdata_CList();
    virtual ~Kejdata_CList();
    Kejdata_CList(const Kejdata_CList&) = delete;
    Kejdata_CList& operator=(const Kejdata_CList&) = delete;

    // --- selection and reading -------------------------------------------
    void SetGlobalObject(Kejdata_CTree* tree, Ruk_CDataServer* server, Ruk_CNodeTree* node);
    void Init(int force, int definedWords, Kejdata_IDocument* document, int32_t tab, const std::string& binPath,
              const std::vector<std::string>* fbNames, Ruk_CNodeTree* allVariablesNode);
    Ruk_CObList& GetHeader() { return m_FieldList; }
    // Index in the column list of the n-th visible column (both from 0), -1 when none.
    int GetColField(int n) const;
    // The rows shown for the node (deleted rows not filtered out).
    const std::vector<Ruk_CRowInfo*>& GetRowList();
    // The row's values: a new list, an empty list for a row not in the list,
    // null for a row the internal-state rule hides.
    std::unique_ptr<KejdataCObList> GetRowData(Ruk_CRowInfo* row);
    // The same into a list the caller keeps (its values are reused); false
    // where GetRowData answers null (the list then holds no use).
    bool FillRowData(Ruk_CRowInfo* row, KejdataCObList& values);
    void GetResourceInfo(std::string& resourceName, std::string& configName, int32_t& resourceNumber,
                         int32_t& configReference, int32_t& resourceReference, int withReferences,
                         Ruk_CNodeTree* node);
    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    int IsDefined() const { return m_bDefinedWords; }
    Ruk_CNodeTree* GetNodeTree() const { return m_pNodeTree; }
    Kejdata_CTree* GetDataTree() const { return m_pTree; }
    int32_t GetOldResourceSelection() const { return m_lOldResource; }
    Ruk_CDataServer* GetDataServer() const { return m_pDataServer; }
    int IsNodeTreeReadOnly() const;
    int IsArray() const;
    // Exchanges the contents of the row list and `list`.
    void SetRowList(Ruk_CObList& list);
    // Every row read for the tab, deleted ones included (owned).
    Ruk_CObList& GetAllRows() { return m_RowList; }
    Kejdata_CUndoRedo& GetUndoRedo() { return m_UndoRedo; }
    void SetNoUserOrder(int on) { m_bNoUserOrder = on; }
    int GetNoUserOrder() const { return m_bNoUserOrder; }

    // --- saving -------------------------------------------------------------
    // 0 without a tree, else the tree's save.
    int32_t SaveChanges();
    // 0 or the data server's error number (text in `errorText`).
    int32_t SaveDataInBase(std::string& errorText);

    static int RetrieveDimension(const std::string& text, int32_t& lower, int32_t& upper, size_t& position);
    // Hands a notification to the document's views (sent, or posted when `post`).
    void PostMessageA(uint32_t message, intptr_t wParam, void* lParam, bool post = false);

    // --- writing cell values -----------------------------------------------
    void SetInfoInRowList(KejdataCObList& values, Ruk_CRowInfo& row, int paste);
    void CreateEmptyValue(KejdataCObList& values);
    void SetDefaultValue(KejdataCObList& values);
    int _SearchIfInstanceofFB(const KejdataCObList& values) const;
    int _FindName(const std::string& name, const std::string& scope);
    int _IsScopeAvailable(const std::string& scope) const;
    int _GetNameColIndex() const;
    int _SearchControlCode(int column) const;
    // The internal-state rule for a scope name (empty: the globals).
    int _IsDisableInternalState(const std::string& scope);

    // --- row operations and dialogs -----------------------------------------
    int AddLine(int32_t position);
    void ModifyLine(Ruk_CRowInfo* row);
    void ModifyLine(void* parent, Ruk_CRowInfo* row, int dialogKind, const Kejdata_SRect& rect, int32_t extra);
    void ModifyRow(Ruk_CRowInfo* row, KejdataCObList& values, int redraw, intptr_t wParam);
    // ModifyRow for a change that follows from the row's last one (a value
    // written again in another form): it belongs to the same undo step when
    // the last command modified that row alone.
    void ModifyRowWithLastChange(Ruk_CRowInfo* row, KejdataCObList& values);
    Ruk_CRowInfo* CreateRowInfo(KejdataCObList* values, int32_t position, int insertNotification);
    int DeleteLine(const std::vector<Ruk_CRowInfo*>& rows, int record);
    void AddListOfLine(const std::vector<Ruk_CRowInfo*>& rows);
    int IsOutputParam(Ruk_CRowInfo* row);
    int AddEventLocalParamLine(const std::string& name);
    // Whether the row is one of the list's own (deleted ones included).
    bool Contains(const Ruk_CRowInfo* row) const { return _Contains(row); }
    Ruk_CRowInfo* GetCurrentRow() const { return m_pCurrentRow; }

    // --- order and sorting ----------------------------------------------------
    void AddRowInDictAndAdjustOrder(Ruk_CRowInfo* row, int32_t position, int moving);
    void _AddLineInRowList(Ruk_CRowInfo* row, int32_t position) { AddRowInDictAndAdjustOrder(row, position, 0); }
    void _SetOrderOfLine();
    bool isRowDisplayed(Ruk_CRowInfo* row);
    int32_t _SearchIndexInList(Ruk_CRowInfo* row) const;
    void ChangeOrderLine(Ruk_CRowInfo* row, int32_t position, int32_t offset);
    // Moves the rows, in their order, before the first row at or after the
    // shown position that is not one of them (at the end past the last), in
    // one walk of the list; sends 1135 once. The caller shows the new order.
    void ChangeOrderLines(const std::vector<Ruk_CRowInfo*>& rows, int32_t position);
    // On the array types node: empties the Element Type of every array type
    // (not deleted) whose element type is exactly the name of a deleted one.
    void _ClearElementTypesOfDeletedArrays();
    void Sort(int shownColumn, int descending);
    void Sort(int shownColumn, int descending, int, int) { Sort(shownColumn, descending); }
    // The order column of the tab (Order cell), from 1.
    int OrderColumn() const;

    // --- paste, duplicate, replace, renumber ----------------------------------
    void Paste(const std::vector<std::string>& lines, int32_t position, Kejdata_CopiedNames* copied);
    // Copies named the row's name followed by each number of first..last. A
    // range of more than kMaxDuplicates numbers is refused with a beep and
    // makes nothing (a resource is not meant to grow by millions of rows).
    static constexpr int64_t kMaxDuplicates = 10000;
    int Duplicate(Ruk_CRowInfo* row, int32_t first, int32_t last, int32_t position, Kejdata_CopiedNames* copied);
    int32_t Replace(Ruk_CRowInfo* row, int shownColumn, const std::string& replacement, const std::string& searched);
    int32_t ReplaceAll(const std::string& searched, const std::string& replacement, int ignoreCase, int wholeText);
    void RenumberAddress(const std::vector<Ruk_CRowInfo*>& rows, int32_t first);
    // One row as the clipboard carries it (the record separator not
    // included): the row key, CR, then per cell "integer TAB enabled TAB
    // hidden TAB mark TAB text" ended by CR. CR, LF, TAB and the escape
    // character "\" inside a text are written as "\r", "\n", "\t" and "\\".
    static std::string FormatClipboardLine(int32_t sourceKey, const KejdataCObList& values);
    // Reads a line written as above into `values`; gives the source key.
    static int32_t ParseClipboardLine(const std::string& line, KejdataCObList& values);
    static std::string EscapeClipboardText(const std::string& text);
    static std::string UnescapeClipboardText(const std::string& text);
    int _SearchValueInList(const KejdataCObList& values, const std::string& searched, int& notFound, int ignoreCase,
                           int& startColumn, int wholeText) const;
    int _SearchRealIndexOfColumn(int shownColumn) const;

    // The values of the row's texts a row dialog and the tests read.
    std::string CellText(const Ruk_CRowInfo& row, int column) const;

private:
    friend class Kejdata_CUndoRedo;

    void _InitList(int refresh);
    void _LoadTexts();
    void _ReadTargetFeatures();
    void _FilterTypeChoices();
    int _DictionaryFilter() const;
    bool _IsShownForCount(Ruk_CRowInfo& row) const;
    void _CreateNewLine(KejdataCObList& values, Ruk_CRowInfo& row, int paste);
    void _ModifyFieldValue(Kejdata_CValue& value, Ruk_CFieldValue& cell, int instance, int column, int paste);
    std::string _FreeName(const std::string& name);
    int _InternalStateAllowed();
    void _Record(uint16_t kind, const std::vector<Ruk_CRowInfo*>& rows);
    Ruk_CObList _TouchedElements();
    void _CallAddModifyDlg(Ruk_CRowInfo* row, KejdataCObList& values, int mode);
    void _CallModifyDlgs(void* parent, KejdataCObList& values, int mode, int dialogKind, const Kejdata_SRect& rect,
                         int32_t extra);
    int _RunDialog(Kejdata_EDialog kind, const Kejdata_SDialogArgs& args, int32_t& resultFlag);
    bool _Contains(const Ruk_CRowInfo* row) const;
    Ruk_CFieldInfo* _Column(int column) const;
    std::unique_ptr<DCR_CCtrInterface> _MakeChecker() const;
    int32_t _ChangeFieldValue(KejdataCObList& values, const std::string& replacement, const std::string& searched,
                              int column, int code, DCR_CCtrInterface& checker);
    int _IsReplaceable(int column) const;
    std::string _CompareText(const Ruk_CRowInfo& row, int column) const;
    // Upper-case names of the rows, while a paste renames on conflict.
    void _IndexNames();
    // Appends a row to the list (it is placed by AddRowInDictAndAdjustOrder).
    Ruk_CRowInfo* _AppendRow(std::unique_ptr<Ruk_CRowInfo> row);

    Kejdata_CUndoRedo m_UndoRedo;
    int m_bNoUserOrder = 0;
    Ruk_CDataServer* m_pDataServer = nullptr;
    Ruk_CNodeTree* m_pNodeTree = nullptr;
    Ruk_CNodeTree* m_pAllVariablesNode = nullptr;
    Kejdata_IDocument* m_pDocument = nullptr;
    Ruk_CObList m_FieldList;
    Ruk_CObList m_RowList;
    std::vector<Ruk_CRowInfo*> m_ShownRows;
    int m_bDefinedWords = 0;
    std::string m_strYes, m_strNo;
    Ruk_CRowInfo* m_pCurrentRow = nullptr;
    int32_t m_nCurrentTab = -1;
    std::string m_strBinPath;
    int32_t m_nInsertPos = 0;
    std::string m_strBool;
    std::string m_strNone, m_strFree, m_strGlobal, m_strInternal, m_strInput, m_strOutput, m_strLocal;
    int m_bRenumberOrder = 0;
    const std::vector<std::string>* m_pFBNames = nullptr;
    int m_bRenameOnConflict = 0;
    uint8_t m_bResourceRows = 0;
    Kejdata_CTree* m_pTree = nullptr;
    Kejdata_IDialog* m_pOpenDialog = nullptr;
    std::unique_ptr<Tuvy_CInterface> m_pBlockSelector;
    std::unordered_map<std::string, std::string> m_InternalStateCache;
    Ruk_CTTargetFeatures m_TargetFeatures;
    int32_t m_lOldResource = -1;
    std::unique_ptr<std::unordered_set<std::string>> m_pNameIndex;
    // The rows of m_RowList, for membership tests (rebuilt when invalid).
    mutable std::unordered_set<const Ruk_CObject*> m_RowIndex;
    mutable bool m_bRowIndexValid = false;
    // Whether the node refuses changes: -1 until asked after a selection.
    mutable int m_nNodeReadOnly = -1;
    // While set, writing shows no message (a scratch row is being checked).
    int m_bQuiet = 0;
};
