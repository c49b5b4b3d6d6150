#pragma once
// The list control under every dictionary grid: the database server and the
// current list kind, the column of each role, colours, the caches of types
// and function blocks, the creation of the row objects (CDicRowObj, one per
// line, the special line "..." at the end where new rows are typed), the
// initial values handed out to element rows and checked against their
// types, dragging rows, and the live values while debugging.
#include <QPixmap>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "controls/Quillist/CListCtrlEx.h"
#include "shared/rows/CDicRowObj.h"

#define KEJLIST_API __attribute__((visibility("default")))

class Ruk_CDataServer;
class Ruk_CRowInfo;
class QDrag;
class QMimeData;
class QTimer;
class QWindow;
class Wib_CReadVar;

// The list kinds (the dictionary's tabs, and a fifth layout of variables).
enum Kejlist_EListKind : int {
    KEJLIST_VARIABLES = 1,
    KEJLIST_PARAMETERS = 2,
    KEJLIST_TYPES = 3,
    KEJLIST_DEFINED_WORDS = 4,
    KEJLIST_FIFTH = 5,
};

// Cell type flags of the list's cells.
inline constexpr uint32_t KEJLIST_CELL_FIXED = 0x10000;     // not edited in place
inline constexpr uint32_t KEJLIST_CELL_EDITABLE = 0x10001;  // edited in place

// The shown column of each role of the current list kind (-1: not shown).
struct Kejlist_SColumns {
    int name = -1, alias = -1, locked = -1, logicalValue = -1, physicalValue = -1, type = -1, stringSize = -1,
        initialValue = -1, dimension = -1, group = -1, attribute = -1, scope = -1, direction = -1, retain = -1,
        wiring = -1, address = -1, comment = -1, secondName = -1, elementType = -1;
};

// The drag image of a drag of dictionary rows follows the cursor (its hot
// spot 8, 8 pixels into the image) and the place under it: hidden while it
// refuses the rows, shown again once one takes them. The drag's pixmap is
// fixed once the drag runs: the window in which the platform shows it under
// the cursor is hidden and shown instead (a window of our own there would be
// the place under the cursor, and refuse the rows).
class KEJLIST_API Kejlist_CDicDragSource {
public:
    // `imageWindow` finds the window showing the drag's pixmap; by default
    // the platform's.
    Kejlist_CDicDragSource(QDrag* drag, QPixmap image, std::function<QWindow*()> imageWindow = {});
    // The drag's action changed (IgnoreAction: the place refuses the rows).
    void GiveFeedback(Qt::DropAction action);
    bool IsImageShown() const { return m_bImageShown; }

private:
    std::function<QWindow*()> m_ImageWindow;
    bool m_bImage = false;
    bool m_bImageShown = false;
};

class KEJLIST_API Kejlist_CBaseListCtrl : public CListCtrlEx {
public:
    explicit Kejlist_CBaseListCtrl(QWidget* parent = nullptr);
    ~Kejlist_CBaseListCtrl() override;

    // --- settings ---------------------------------------------------------
    void SetServer(Ruk_CDataServer* server);
    Ruk_CDataServer* GetServer() const { return m_pDataServer; }
    // The database reference of the resource the list shows (-1: none).
    int32_t GetResourceRef() const { return m_nResourceRef; }
    virtual void SetPaths(const std::string& settingsFile, const std::string& projectFolder);
    int GetTabIndex() const { return m_nListKind; }
    void SetLineMode(int on);
    // Tab (Shift+Tab: `backward`) moves through the cells in their shown
    // order, row after row, in line mode through the rows; past the last
    // row it comes back to the first (the special line of new rows is not
    // entered), before the first it goes to the last.
    void OnKeyDownTab(bool backward);
    int IsLineMode() const { return m_bLineMode; }
    const Kejlist_SColumns& GetColumns() const { return m_Columns; }
    // Whether rows may be dropped here: not while debugging nor read-only.
    int CanDrop() const;
    // --- colours and font ----------------------------------------------------
    // Colours are 0x00BBGGRR values; the project's list file keeps the text,
    // scope, instance and the two live-value colours ([COLORS]), the
    // settings file the font ([DICFONT] FaceName, Height in pixels as a
    // negative number, Bold, Italic). SetPaths reads both; a missing colour
    // keeps its value, a missing font section keeps the platform's font.
    void SetColorsAndFont(uint32_t text, uint32_t readOnlyText, uint32_t background, uint32_t scope,
                          uint32_t instance, uint32_t debugTrue, uint32_t debugFalse, std::string& faceName,
                          int pointSize, int bold);
    // The colours the Color dialog edits; every row is recoloured.
    void SetEditColors(uint32_t text, uint32_t scope, uint32_t instance);
    // The Color dialog (text, scope and instance colours) and the platform's
    // font dialog.
    void ChangeColors();
    void SelectFont();
    void _WriteColors() const;
    void _WriteFont() const;
    // Applies the row colours to every row again.
    void _UpdateColors();

    // --- columns ------------------------------------------------------------
    // Inserts a column whose width the project's list file keeps under the
    // key prefix + title ("COLWIDTH"; missing or below 5: `defaultWidth`,
    // 60 unless given); the number of columns.
    int _InsertCol(const std::string& prefix, int index, const std::string& title, uint32_t type,
                   int defaultWidth = 60);
    // The width a name column opens with when none is kept: about twenty
    // characters of the list's font, so that usual names read whole.
    int NameColumnWidth() const;
    // The width another column opens with when none is kept: 60, or what
    // its title needs to be read whole in the header.
    int TitleColumnWidth(const std::string& title) const;
    // Writes the width of every column inserted so far (below 5 as 60).
    void _WriteColWidths();
    // The display order of the columns: logical indexes joined by ",".
    std::string GetColOrderString() const;
    void SetColOrderFromString(const std::string& text);
    // The width of each column in decimal, joined by ","; set from such a
    // text, each value modulo 65536, for as many columns as the list has.
    std::string GetColWidthString() const;
    void SetColWidthsFromString(const std::string& text);
    // Lines "ColOrderArray=" and "ColWidthArray=" of a text file. Saving
    // appends the line (to the file named, created when missing; nothing
    // when the list has no columns); loading applies the first such line
    // and rewinds. A file error ends the operation silently.
    void SaveColOrder(const std::string& fileName, const std::string& unused = std::string()) const;
    void SaveColOrder(std::iostream& file) const;
    void SaveColWidth(std::iostream& file) const;
    void LoadColOrder(std::iostream& file);
    void LoadColWidth(std::iostream& file);
    // The scroll timer's delay in milliseconds ("DICTimerDelay" of the
    // settings file's "Settings", 5 when missing).
    int GetTimerDelay() const { return m_nTimerDelay; }
    const std::string& GetListFile() const { return m_sListFile; }

    // The serial number of this list in its process (drag identity).
    uint32_t GetListSerial() const { return m_uListSerial; }

    // --- type and block caches -----------------------------------------------
    virtual void _InitAllLists();
    void _DeleteAllLists();
    // Object type of a type: 1 simple (0, -1, or a plain type), 5 array,
    // 3 structure, 2 anything else (a function block).
    int _GetObjectType(int32_t type, int32_t library) const;
    // The generation-3 flag of the configuration of that name (case aside);
    // 0 when the project has none of that name.
    int _IsConfigVelmora3(const std::string& configuration);
    // The name of a type or block, "????" when it is neither.
    std::string _GetDefinitionTypeName(int32_t type, int32_t library) const;
    // From a type name: the type reference, its kind and elementary
    // reference (-1 when unknown). 1 when the name is a function block.
    int _GetReferencesFromString(int32_t library, int32_t& type, const std::string& name, int32_t* kind,
                                 int32_t& elementary) const;
    // The checksum of the type named in the row's type cell (the row's
    // library's type or, failing that, block of that name, case counting);
    // 0 outside the variables list or for a name that is neither.
    int32_t _GetCRCTypeFromString(const CDicRowObj* row) const;
    // The string size of an array's elements, 0 when none.
    int32_t _GetArrayElementStringSize(int32_t type, int32_t library) const;

    // --- rows -------------------------------------------------------------
    // A new row object over a database row (null for an element row) with
    // its cell texts, shown at the item `position` (-1: before the special
    // line) unless it is hidden.
    CDicRowObj* AddDicRow(int visible, uint32_t objectType, Ruk_CRowInfo* row, const std::vector<std::string>* texts,
                          CDicRowObj* parent, int readOnly, int32_t type, int direction, int position,
                          int32_t library, int32_t referenceType);
    void _AddSpecialEmptyRow();
    CDicRowObj* GetSpecialRow() const { return m_pSpecialRow; }
    void _SetRowObjColors(CDicRowObj* row);
    void _SetDicRowObjectType(CDicRowObj* row, uint32_t type);
    // The row showing a database row, null when none.
    CDicRowObj* FindRowInfo(const Ruk_CRowInfo* row) const;
    // Tells the index of top rows that the row now shows the database row.
    void IndexRowInfo(CDicRowObj* row);
    // Removes the top row that shows the database row.
    void RemoveItem(const Ruk_CRowInfo* row);
    // Top-row position and shown line (Algorithms of the base list).
    int _GetListCtrlLineFromDataLine(int dataLine) const;
    int _GetDataLineFromListCtrlLine(int line) const;
    // The top rows that show database rows, in list order.
    std::vector<CDicRowObj*> GetDataRows() const;

    // --- element rows -----------------------------------------------------------
    // A row that opens (an instance, structure or array) shows its opening
    // mark through a placeholder child until it is opened the first time.
    void AddPlaceholder(CDicRowObj* row);
    // The row of the item opens: its element rows are made the first time.
    void OnListExpanding(int item);
    // The parameters of a block instance, the fields of a structure and the
    // elements of an array (every index of every dimension) as element rows.
    void _CreateFBInstanceElements(CDicRowObj* row);
    // The dimension of a block parameter that has one: its row becomes an
    // array parameter.
    void _SetParameterDimension(CDicRowObj* element, int32_t parameter, int32_t library);
    void _CreateStructElements(CDicRowObj* row);
    void _CreateArrayElements(CDicRowObj* row);
    // An array parameter (a variable with a dimension text) opens one
    // dimension at a time: [1..2,1..3] gives p[1] and p[2], each opening
    // into p[1,1] to p[1,3]; the last dimension's elements take the
    // variable's type, and consecutive channels of its wiring.
    void _CreateOneDimension(CDicRowObj* row);
    // The most element rows one dimension opens into: a larger range opens
    // into nothing.
    static constexpr int64_t kMaxDimensionRows = 65536;
    // 1 when opening the row would repeat a type of its own ancestors.
    int _IsRecursivityFound(CDicRowObj* row, int32_t type, int32_t library) const;
    static bool IsPlaceholder(const CRowObj* row);
    // The list's images (cells name them by index): image 6 marks a type
    // from a library.
    static std::vector<QPixmap> ListImages();
    // The row of the current item opens (it can when it opens and is
    // closed) or closes (when it is open and has element rows).
    int CanExpandSelection() const;
    int CanCollapseSelection() const;
    void ExpandSelection();
    // Opens the row and, level by level, every row under it, except where
    // opening would repeat a type of the row's ancestors.
    void ExpandAll(CDicRowObj* row);
    void CollapseSelection();

    // --- initial values -------------------------------------------------------
    static int _DecodeInitialValueString(const std::string& text, std::vector<std::string>& out,
                                         int32_t maxValues);
    static void _EncodeInitialValueString(const std::vector<std::string>& values, std::string& out);
    // How many values the row can take (1 for a simple row).
    static int32_t _GetValueCapacity(CDicRowObj* row);
    // Hands the text out to the row and its children; a text with more
    // values than the row can take hands out nothing (0).
    virtual int _DecodeInitialValueString(CDicRowObj* row, std::string& text);
    std::string _ConstructInitialValueString(CDicRowObj* row);
    // 1 when the row's initial value (and its children's) passes the checks
    // of the element types; `message` gets the first failed check's number.
    int _VerifyInitialValue(CDicRowObj* row, int* message = nullptr);
    // The initial value `text` typed for a composite row in the
    // dictionary's form: the IEC 61131-3 forms of arrays ("[1, 2(0)]") and
    // structures ("(A := 1, B := TRUE)", placed by the row's fields)
    // converted. 0, with the reason and the accepted form, when it cannot be.
    int _InitialValueInDictionaryForm(CDicRowObj* row, const std::string& text, std::string& out,
                                      std::string& error);
    int _VerifyInitValueOfField(CDicRowObj* row, int* message = nullptr);
    // The initial value cell coloured by the check (red when invalid), the
    // verdict in the top row's database row, then the cells of the element
    // rows shown, each by its own check.
    void _UpdateInitialValueDisplay(CDicRowObj* row);
    void _UpdateInitialValueDisplayForChilds(CDicRowObj* row);
    // The checks of a composite row's initial value text, element by element
    // against the members of its type: an array's elements, a structure's
    // fields (values beyond the last field are cut from the cell), a block's
    // parameters, an array parameter's elements. With `display` the cell is
    // coloured. 1 when valid.
    int _UpdateArrayInitialValueDisplay(const std::string& text, CDicRowObj* row, int display);
    int _UpdateStructInitialValueDisplay(const std::string& text, CDicRowObj* row, int display);
    int _UpdateFBInitialValueDisplay(const std::string& text, CDicRowObj* row, int display);
    int _UpdateDimInitialValueDisplay(const std::string& text, CDicRowObj* row, int display);

    // --- debugging ------------------------------------------------------------
    static int IsDicBaseDebug() { return _m_bDebug; }
    static void SetDebug(int on) { _m_bDebug = on; }
    static const std::string& GetGlobalResName() { return _m_sGlobalResName; }
    static const std::string& GetGlobalConfigName() { return _m_sGlobalConfigName; }
    void SetDebugInfos(const std::string& resource, const std::string& configuration, int32_t resourceReference,
                       int32_t configReference);

    // --- live values ---------------------------------------------------------
    // The list declares to its variable reader only the variables of the
    // rows on screen, and withdraws a variable (emptying its value cells)
    // once its row has left the screen, been closed or deleted. While the
    // list scrolls or is resized nothing is declared: the reader follows
    // once the list has rested for the timer delay. The reader's changes
    // come as notices of its callback thread and are shown on the list's.
    //
    // Takes the reader (owned; its owner window becomes the list, its
    // project the folder given, else the list's) and declares the rows on
    // screen; null frees the one the list has.
    void SetReadVar(std::unique_ptr<Wib_CReadVar> reader, const std::string& projectFolder = std::string());
    Wib_CReadVar* GetReadVar() const { return m_pReadVar.get(); }
    // Withdraws every declared variable and deletes the reader.
    void FreeReadVar();
    // The display formats of live values: the integer radix (10 or 16) and
    // the digits after the point of reals (0 for the exponent form). A
    // reader taken later reads in them; a running reader reads every
    // variable again in them and the list shows the values at once.
    void SetFormatValue(int intFormat, int realFormat);
    int GetIntFormat() const { return m_nIntFormat; }
    int GetRealFormat() const { return m_nRealFormat; }
    // Declares the rows on screen not yet declared, withdraws the others.
    void _UpdateDebugVariables();
    // The list scrolled or was resized (only while debugging).
    void OnListScroll();
    // The scroll timer ran out: reading is allowed again.
    void OnTimer();
    int IsReadAllowed() const { return m_bReadAllowed; }
    int IsScrollTimerRunning() const { return m_bScrollTimer; }
    // Takes the changes the reader has queued and shows them.
    void OnVarChange();
    // OnVarChange, then reads the value of each declared row whose logical
    // value cell is still empty (its first change has not come yet).
    void ShowPendingValues();
    // Shows one change: `name` as the reader knows it ("%PHY" first for a
    // physical value). The logical value cell shows the value, TRUE and
    // FALSE (any case) in their colours; a row without wiring shows the
    // physical value too (not in a generation-3 configuration), unless its
    // locked cell reads "No".
    void _ShowVarChange(const std::string& configuration, const std::string& resource, const std::string& name,
                        const std::string& value, const std::string& physical);
    // The reader's key of a name: configuration and resource in capitals,
    // each followed by ":", then the name in capitals.
    static std::string _DebugKey(const std::string& configuration, const std::string& resource,
                                 const std::string& name);
    // The row declared under the key (logical or physical), null when none.
    CDicRowObj* FindDebugVar(const std::string& key) const;
    CDicRowObj* FindPhysDebugVar(const std::string& key) const;
    // Whether the row's variable is declared to the reader now.
    int FindDebugVar(const CDicRowObj* row) const;
    int FindPhysDebugVar(const CDicRowObj* row) const;
    // The name the reader knows the row's variable by, declaring it when it
    // is not yet; empty when the reader does not know it.
    std::string _DeclaredName(CDicRowObj* row);
    // The number of variables declared now (logical and physical).
    size_t GetDeclaredCount() const { return m_mapDebugVars.size() + m_mapPhysDebugVars.size(); }

    // --- block debugging ---------------------------------------------------------
    // 1 when the current item's row is an instance of a function block.
    int IsInstance() const;
    // Opens the block of the current instance row in its editor for that
    // instance: the source "<block>.stf" in the debugged resource's folder
    // of the project, with the language the password module finds for it,
    // through the services module. 1 when the services module took it, 0
    // when the current row is no instance or nothing was asked.
    int CallFBDebug();
    // The services entry that opens a block's source for an instance
    // (language, source, resource source, instance), as the services module
    // exports it. Null: the entry of the services module loaded by name.
    using EditFBEntry = int32_t (*)(int32_t language, const char* path, const char* resourceSourcePath,
                                    const char* instance);
    static void SetEditFBEntry(EditFBEntry entry) { s_pEditFB = entry; }

    // --- locked variables ----------------------------------------------------------
    // The debugger's names of locked variables are a variable's name, "@"
    // and its POU for a local; a field or element part after "." or "["
    // counts for its variable. The locked cell of each top row reads "Yes"
    // when its variable is locked, else "No" (empty for an instance of a
    // function block, for a wired row that opens, and while no physical
    // value is shown). `firstTime`: the list was never received before, so
    // every locked cell is emptied first.
    void SetVarLockedFlags(const std::vector<std::string>& locked, int firstTime);
    const std::vector<std::string>& GetLockedVars() const { return m_lockedVars; }
    int IsLockedListReceived() const { return m_bLockedListInit; }
    // The name up to its first ".", "[" or "@", with "@" and the scope of
    // the name when it has one (levels 0); with levels k > 0 the first k + 1
    // components.
    static std::string _StripComplexInfoFromVarName(const std::string& name, int levels);
    // "_IO_IX1_2_3" is the I/O variable of wiring %IX1.2.3, and back; an
    // empty text when the name is not one.
    static std::string _GetIOVarNameFromWiring(const std::string& wiring);
    static std::string _GetWiringFromIOVarName(const std::string& name);
    // Whether a variable is locked by the list: 1 locked, 2 not locked, 0
    // partly (an instance of a block some of whose members are locked).
    // `scope` is the variable's scope cell, `instance` tells a block instance.
    int _LockState(const std::string& name, const std::string& scope, const std::string& wiring, bool instance) const;
    // The same for an instance of the block `type` of `library`: 1 when every
    // parameter of the block is locked, 2 when none is, 0 when some are.
    int _InstanceLockState(const std::string& name, const std::string& scope, int32_t type, int32_t library) const;
    // How many levels of block instances the locked name goes through: 0
    // for a name without ".", else 1 for an instance row of the list named
    // by its head (and its "@" scope), and one more for each block parameter
    // of that block (and of the next) the name continues with. `instances`
    // holds the instance rows by their upper-case debug name.
    int _IsFBParameter(const std::string& name,
                       const std::unordered_map<std::string, const CDicRowObj*>& instances) const;

    // --- dragging -------------------------------------------------------------
    // Starts a drag of the selected top rows (plain text and the drag
    // records) with their image under the cursor.
    void OnListBeginDrag();
    // The image of the selected top rows as the list shows them; null when
    // none is shown.
    QPixmap _CreateDragImage() const;
    // What a drag of the selected top rows carries; null when no row is taken.
    std::unique_ptr<QMimeData> MakeDragData() const;

    // Colours (0x00BBGGRR).
    uint32_t m_crText = 0x000000, m_crReadOnlyText = 0x969696, m_crBackground = 0xFFFFFF, m_crScope = 0xFFFF00,
             m_crInstance = 0x80FFFF, m_crDebugTrue = 0x0000FF, m_crDebugFalse = 0xFF0000;
    std::string m_sGlobalWord = "Global";
    std::string m_sYes = "Yes", m_sNo = "No";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    struct SType {
        int32_t type = 0, kind = 0, elementary = 0, elementType = 0, stringSize = 0, library = 0, crc = 0;
        int32_t elementLibrary = 0;
        std::string name;
    };
    struct SBlock {
        int32_t pou = 0, library = 0, crc = 0;
        std::string name;
    };
    static std::string Key(int32_t library, int32_t type);
    static std::string NameKey(int32_t library, const std::string& name);
    void AddType(SType type);
    void _ReadColors();
    void _ReadFont();
    const SType* FindType(int32_t type, int32_t library) const;
    // A member of a composite type that takes one value of its initial
    // value: its type, library, object type and the type code its literal
    // is checked with.
    struct SMember {
        int32_t type, library;
        uint32_t kind;
        int32_t code;
    };
    std::vector<SMember> _CompositeMembers(uint32_t objectType, int32_t type, int32_t library,
                                           const std::string& dimension);
    // The values of `text` against the members (a structure's surplus
    // values cut from `text`); 1 when valid, else `message` the first
    // failed check's number.
    int _CheckCompositeInitialValue(uint32_t objectType, int32_t type, int32_t library,
                                    const std::string& dimension, std::string& text, int depth,
                                    int* message);
    int _UpdateCompositeInitialValueDisplay(const std::string& text, CDicRowObj* row, int display);
    // 0, or the message of a literal that is not of the type code.
    int _CheckSimpleValue(int32_t code, int32_t type, const std::string& text) const;
    // A new element row below `parent` showing the parent's cells, then its
    // own name, type and string size.
    CDicRowObj* AddElementRow(CDicRowObj* parent, const std::string& name, int32_t type, int32_t library,
                              int32_t stringSize, uint32_t objectType);

    static inline EditFBEntry s_pEditFB = nullptr;
    static inline int _m_bDebug = 0;
    static inline std::string _m_sGlobalResName;
    static inline std::string _m_sGlobalConfigName;

    Ruk_CDataServer* m_pDataServer = nullptr;
    int m_nListKind = -1;
    Kejlist_SColumns m_Columns;
    int m_bArrayTypes = 0;
    int m_bSingleResource = 0;
    int m_bReadOnly = 0;
    int m_bLineMode = 0;
    std::string m_sSettingsFile, m_sProjectFolder, m_sListFile;
    int32_t m_nResourceRef = -1, m_nConfigRef = -1, m_nTargetRef = -1, m_nResourceNb = -1;
    std::vector<std::string> m_dataTexts;
    CDicRowObj* m_pSpecialRow = nullptr;
    // Caches: types by key and by name (the first record of a key wins),
    // blocks by name.
    std::unordered_map<std::string, SType> m_mapTypes;
    std::unordered_map<std::string, std::string> m_mapTypesByName;  // name key to key
    std::unordered_map<std::string, SBlock> m_mapBlocksByName;
    // The dimensions of every array type: key of the type to its ranges in order.
    std::unordered_map<std::string, std::vector<std::pair<int32_t, int32_t>>> m_arrayDimensions;
    // The POUs of one resource with their fathers, for the child blocks of
    // SFC blocks; read again for a row of another resource.
    struct SPouAndFather {
        int32_t reference;
        std::string name;
        int32_t type, language, father;
    };
    std::vector<SPouAndFather> m_pousAndFathers;
    int32_t m_nPousResource = -1;
    // The POUs of `resource`, read once for each resource asked in turn.
    const std::vector<SPouAndFather>& PousAndFathersOf(int32_t resource);
    // An instance of an SFC block (a block POU in SFC) of its resource.
    bool IsSfcBlockInstance(CDicRowObj* row);
    // The project's configurations and their generation-3 flags, read on
    // first need and forgotten with the server.
    std::vector<std::pair<std::string, int>> m_configurations;
    std::vector<std::string> m_lockedVars;
    // The locked list by key: the upper-case names cut to their variable
    // (with "@" and the POU), those that name a member, and the wirings of
    // the I/O names.
    std::unordered_set<std::string> m_lockedKeys, m_lockedMemberKeys, m_lockedWirings;
    // The locked names cut to k levels (upper case), filled when first asked.
    const std::unordered_set<std::string>& _LockedNamesCutTo(int levels) const;
    // The locked names without their field part (the text from the first
    // "." up to the "@" removed), upper case.
    const std::unordered_set<std::string>& _LockedNamesWithoutField() const;
    // The display filter that the element rows being built follow: 0 shows
    // them all, 1 only the locked ones, 2 only the others.
    virtual int _ElementDisplayFilter() const { return 0; }
    // Whether an element being built is left out by that filter.
    bool _FilterLeavesOut(bool locked) const;
    // The channels the elements of a wired top-level array count from (a
    // variable wired at %IX1.4 gives %IX1.4, %IX1.5, ...), with the display
    // filter that keeps or leaves out each element by its own name or its
    // channel's I/O variable; a channel left out is counted all the same.
    struct SElementWiring {
        std::string head, suffix;
        int64_t channel = 0;
        bool counted = false, filtered = false;
    };
    SElementWiring _ElementWiring(const CDicRowObj* row) const;
    bool _ElementLeftOut(SElementWiring& wiring, const std::string& name) const;
    // The element takes the next channel.
    void _CalcWiring(CDicRowObj* element, SElementWiring& wiring);
    mutable std::unordered_map<int, std::unordered_set<std::string>> m_lockedByLevels;
    // The levels of block instances the locked names go through (above 0).
    std::set<int> m_lockedLevels;
    int m_bLockedListInit = 0;
    // The resource whose rows a locked list concerns (-1: every row).
    int32_t m_nLockedListResource = -1;
    // The declared variables: the reader's key to the row, for the logical
    // and the physical values, and each declared row's names as declared.
    std::unordered_map<std::string, CDicRowObj*> m_mapDebugVars, m_mapPhysDebugVars;
    struct SDeclared {
        std::string name, physicalName;
    };
    std::unordered_map<const CDicRowObj*, SDeclared> m_DeclaredRows;
    // Withdraws the row's variables; `clearCells` empties its value cells.
    void _WithdrawRow(CDicRowObj* row, bool clearCells);
    // Withdraws every declared variable (the rows go, or the reader).
    void _WithdrawAll();
    // The rows on screen, in list order.
    std::vector<CDicRowObj*> _VisibleRows() const;
    // TRUE and FALSE (any case) take their colours, other values keep theirs.
    void _ColourLiveValue(CDicRowObj* row, int cell, const std::string& value) const;
    // The configuration is a generation-3 one (read with the debug target).
    int m_bVelmora3 = 0;
    std::unique_ptr<Wib_CReadVar> m_pReadVar;
    class ReaderWindow;
    std::unique_ptr<ReaderWindow> m_pReaderWindow;
    QTimer* m_pScrollTimer = nullptr;
    int m_bScrollTimer = 0;
    int m_bReadAllowed = 1;
    int m_nIntFormat = 0, m_nRealFormat = 0;  // 0: the reader's own until set
    // The top row of each database row, so that finding one does not walk
    // the list. An entry may outlive its row: it is trusted only while the
    // list holds the row as a top row showing that database row.
    CPointerTable<const Ruk_CRowInfo, CDicRowObj*> m_RowsByInfo;
    int m_nTimerDelay = 5;
    // Column key to its column, for saving widths.
    std::vector<std::pair<std::string, CColumnInfo*>> m_mapColumnWidths;

private:
    uint32_t m_uListSerial;
};
