#pragma once
// The entries of the variable selector's list: a variable, an expandable
// variable, a bit, a defined word. The base fixes how the selection dialog
// fills the list control without knowing the entry's class; a process-wide
// table remembers which entry class last prepared each list, so that the
// columns are rebuilt only when the class changes.
#include <string>

#define GWI_API __attribute__((visibility("default")))

class CListCtrlEx;
class CRowObj;
class Gwi_CDataServer;
class Ruk_CDataServer;

// The first cell of a child row that stands for children not read yet.
inline constexpr const char* GWI_PLACEHOLDER = "[~~DynamicFill~~]";

class GWI_API Gwi_CContainedItem {
public:
    virtual ~Gwi_CContainedItem() = default;
    virtual const char* GetRuntimeClass() const { return "Gwi_CContainedItem"; }

    // Deletes the rows, and the columns when another class prepared the list.
    virtual void FillHeader(CListCtrlEx& list, const std::string& settingsPath);
    // Equal widths filling the client area (unless this class prepared it).
    virtual void SizeColumns(CListCtrlEx& list);
    virtual CRowObj* AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                            const std::string& settingsPath);
    // Takes the placeholder child out of the row.
    virtual void OnExpand(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row);
    virtual int HasPlaceholder(CListCtrlEx& list, CRowObj* row);
    virtual const std::string& GetName() const;
    virtual const std::string& GetPOUName() const;
    virtual const std::string& GetAlias() const;
    virtual const std::string& GetTypeName() const;
    virtual int GetScope() const { return 1; }
    virtual const std::string& GetComment() const;
    virtual const std::string& GetResourceName() const;
    virtual int IsElementArray() const { return 0; }
    virtual int IsElementStructure() const { return 0; }
    virtual int IsInstance() const { return 0; }

    // Scope kind 0 (local variable) or 2 (parameter).
    int IsLocalScope() const { return GetScope() == 0 || GetScope() == 2; }
    int IsParameterScope() const { return GetScope() == 2; }

    static void SetListFiller(CListCtrlEx& list, const Gwi_CContainedItem& entry);
    static int IsListFilledBy(CListCtrlEx& list, const Gwi_CContainedItem& entry);
    static CRowObj* AddPlaceholderRow(CListCtrlEx& list, CRowObj* parent);
    // A new row under `parent` (null: top), last among its siblings; while
    // the list's redraw is off it costs the same however long the list is.
    static CRowObj* NewRow(CListCtrlEx& list, const std::string& text, CRowObj* parent);
};

// Rows go in and out with the list's redraw off for the life of this object;
// the view then shows them all at once.
class GWI_API Gwi_CQuietList {
public:
    explicit Gwi_CQuietList(CListCtrlEx& list);
    ~Gwi_CQuietList();
    Gwi_CQuietList(const Gwi_CQuietList&) = delete;
    Gwi_CQuietList& operator=(const Gwi_CQuietList&) = delete;

private:
    CListCtrlEx& m_List;
};
