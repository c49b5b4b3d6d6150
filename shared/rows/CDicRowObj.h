#pragma once
// The dictionary list's row and the objects with which dictionary rows are
// dragged to other windows. Drag data are bytes under a named format (the
// list adapts them to QMimeData), never pointers handed between programs.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shared/rows/CRowObj.h"

class Ruk_CRowInfo;

class CDicRowObj : public CRowObj {
public:
    using CRowObj::CRowObj;

    // Object types (m_uObjectType).
    static constexpr uint32_t kSimple = 1;
    static constexpr uint32_t kInstance = 2;
    static constexpr uint32_t kStructure = 3;
    static constexpr uint32_t kArrayParameter = 4;
    static constexpr uint32_t kArray = 5;
    // Display types (m_iDisplayType).
    static constexpr int kDisplayPlain = 0;
    static constexpr int kDisplayInstance = 1;
    static constexpr int kDisplayLocal = 2;
    static constexpr int kDisplayElement = 3;

    Ruk_CRowInfo* GetRowInfo() const { return m_pRowInfo; }
    void SetRowInfo(Ruk_CRowInfo* info) { m_pRowInfo = info; }
    CDicRowObj* GetParent() const { return dynamic_cast<CDicRowObj*>(CRowObj::GetParent()); }
    void SetParent(CDicRowObj* parent) { CRowObj::SetParent(parent); }
    int32_t GetRefVar() const { return m_lRefVar; }
    void SetRefVar(int32_t reference) { m_lRefVar = reference; }
    int32_t GetRefType() const { return m_lRefType; }
    void SetRefType(int32_t reference) { m_lRefType = reference; }
    int32_t GetReferenceType() const { return m_lReferenceType; }
    void SetReferenceType(int32_t reference) { m_lReferenceType = reference; }
    uint32_t GetObjectType() const { return m_uObjectType; }
    // Types 2 to 5 (instance, structure, array parameter, array) open.
    void SetObjectType(uint32_t type) {
        m_uObjectType = type;
        SetExpandable(type >= kInstance && type <= kArray ? 1 : 0);
    }
    int GetDirection() const { return m_iDirection; }
    void SetDirection(int direction) { m_iDirection = direction; }
    int GetDisplayType() const { return m_iDisplayType; }
    void SetDisplayType(int type) { m_iDisplayType = type; }
    std::string GetDimension() const { return m_strDimension; }
    void SetDimension(const std::string& text) { m_strDimension = text; }
    std::string GetPOUName() const { return m_strPOUName; }
    void SetPOUName(const std::string& name) { m_strPOUName = name; }
    std::string GetChildTGXName() const { return m_strTGXName; }
    void SetChildTGXName(const std::string& name) { m_strTGXName = name; }
    int IsVarToBeDeclaredInDebugger() const { return m_bDeclareInDebugger; }
    void SetVarToBeDeclaredInDebugger(int on) { m_bDeclareInDebugger = on; }
    int GetVarBinded() const { return m_bBinded; }
    int WasEverBinded() const { return m_bEverBinded; }
    // Stores the flag; a bound row stays marked as once bound and stays
    // read-only when the binding is cleared.
    void SetVarBinded(int on) {
        m_bBinded = on;
        if (on) {
            m_bEverBinded = 1;
            m_bReadOnly = 1;
        }
    }
    int IsModified() const { return m_bModified; }
    void SetModified(int on) { m_bModified = on; }
    // Read-only while a build runs (when the owner installed the test) or
    // when the row itself is.
    int IsReadOnly() const { return m_bReadOnly || (s_pBuildRunning && s_pBuildRunning()); }
    void SetReadOnly(int on) { m_bReadOnly = on; }
    static void SetBuildRunningTest(int (*test)()) { s_pBuildRunning = test; }

    // The name the debugger knows the variable by: the exchange-layer name
    // or the first cell, with "@" and the POU of a local variable.
    std::string GetDebugVar() const;
    // The wired row whose channel this row belongs to: itself when wired,
    // else the highest of the first run of wired ancestors; null when none.
    CDicRowObj* GetRowChannel();
    // The channel name of the row ("%PHY" and the wiring, with the member
    // path below the wired row).
    std::string GetPhysDebugVar();
    // Element count of a dimension text ("1..10,0..3": 40; empty: 1).
    static int32_t GetDimensionChildren(const std::string& dimension);
    // Counts m_strDimension, keeps it and returns it.
    int32_t GetCRCDimension();
    // The element count for an array parameter, else 1.
    int32_t GetChildren() const;
    // The leaves below the row (the row itself when it has no children).
    void GetLastChildList(std::vector<CDicRowObj*>& out);
    // The rows that stand for the elements of a dimension.
    void GetChildListForDim(std::vector<CDicRowObj*>& out);

    std::string m_strInitialValue;
    std::string m_strGlobalWord = "Global";
    std::string m_strResName;
    std::string m_strConfigName;
    std::string m_strWiring;
    int32_t m_lResRef = -1;
    int32_t m_lRefResourcePOU = 0;
    int32_t m_lConfigRef = -1;
    int32_t m_lRefLibrary = 0;
    int m_bWired = 0;
    int32_t m_lCRCType = 0;
    int32_t m_lCRCDimension = 1;
    std::string m_strDebugValue;

private:
    static inline int (*s_pBuildRunning)() = nullptr;
    Ruk_CRowInfo* m_pRowInfo = nullptr;
    int m_bEverBinded = 0;
    int m_bReadOnly = 0;
    int m_bModified = 0;
    std::string m_strPOUName;
    int32_t m_lReferenceType = -1;
    int32_t m_lRefType = 0;
    int32_t m_lRefVar = -1;
    uint32_t m_uObjectType = 0;
    std::string m_strDimension;
    int m_iDirection = 0;
    int m_iDisplayType = 0;
    int m_bBinded = 0;
    int m_bDeclareInDebugger = 1;
    std::string m_strTGXName;
};

// What the drag manager holds: any dragged object.
class CDragItem {
public:
    virtual ~CDragItem() = default;
};

// One dragged dictionary row.
class CDragDropObject : public CDragItem {
public:
    CDicRowObj* m_pRow = nullptr;
    void* m_hListWindow = nullptr;
    std::string m_strName, m_strText2, m_strText3, m_strText4;
    uint32_t m_dw1 = 0, m_dw2 = 0, m_dw3 = 0;
    std::string m_strText5, m_strText6;
};

// One dragged function-block item.
class CDICFBObject : public CDragItem {
public:
    uint32_t m_dwValue1 = 0, m_dwValue2 = 0, m_dwValue3 = 0, m_dwValue4 = 0;
    std::string m_strFB1, m_strFB2;
};

// The drop target of dictionary drags: the format it registers and the
// windows registered with it.
class CDicDropTarget {
public:
    static constexpr const char* kFormatName = "ROROZU_OLE_FORMAT";
    int Register(void* window);
    int IsRegistered(void* window) const;
    const std::string& GetFormat() const { return m_strFormat; }

private:
    std::string m_strFormat = kFormatName;
    std::vector<void*> m_Windows;
};

class CDicDragSource {
public:
    void* m_pDragImage = nullptr;
    int m_bShowingImage = 0;
};

class CDragDropMgr {
public:
    CDragDropMgr() = default;
    ~CDragDropMgr();
    CDragDropMgr(const CDragDropMgr&) = delete;
    CDragDropMgr& operator=(const CDragDropMgr&) = delete;

    int RegisterDropTarget(void* window) { return m_DropTarget.Register(window); }
    void SetDragImage(void* imageList) { m_pDragImage = imageList; }
    void SetFormat(uint32_t format) { m_uFormat = format; }
    uint32_t GetFormat() const { return m_uFormat; }
    // Takes ownership.
    void AddObject(std::unique_ptr<CDragItem> object) { m_DropList.push_back(std::move(object)); }
    const std::vector<std::unique_ptr<CDragItem>>& GetDropList() const { return m_DropList; }
    void EmptyDropList() { m_DropList.clear(); }
    // Caches bytes under a format name in the data source.
    void AddData(const std::string& format, std::vector<uint8_t> bytes) { m_DataSource[format] = std::move(bytes); }
    const std::map<std::string, std::vector<uint8_t>>& GetData() const { return m_DataSource; }
    void EmptyCache() { m_DataSource.clear(); }
    CDicDropTarget& GetDropTarget() { return m_DropTarget; }

private:
    std::vector<std::unique_ptr<CDragItem>> m_DropList;
    CDicDropTarget m_DropTarget;
    CDicDragSource m_DragSource;
    void* m_pDragImage = nullptr;
    uint32_t m_uFormat = 0;
    std::map<std::string, std::vector<uint8_t>> m_DataSource;
};
