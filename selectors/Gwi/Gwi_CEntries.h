#pragma once
// The entry classes of the variable selector's list: a variable (also a
// parameter, field, element or system variable), a tree (a variable that
// opens into children: array, block instance, structure, named array type,
// bit-addressable integer), a defined word, and a bit.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "selectors/Gwi/Gwi_CContainedItem.h"

// The texts shown or used by the filters of one variable entry.
struct Gwi_VariableTexts {
    std::string name, pouName, alias, typeName, direction, dimension, comment, group, resource, wiring;
};

class GWI_API Gwi_CVariable : public Gwi_CContainedItem {
public:
    Gwi_CVariable() = default;
    Gwi_CVariable(int scope, int elementArray, int elementStructure, Gwi_VariableTexts texts)
        : m_iScope(scope), m_bElementArray(elementArray), m_bElementStructure(elementStructure),
          m_Texts(std::move(texts)) {}
    const char* GetRuntimeClass() const override { return "Gwi_CVariable"; }

    void FillHeader(CListCtrlEx& list, const std::string& settingsPath) override;
    void SizeColumns(CListCtrlEx& list) override;
    CRowObj* AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                    const std::string& settingsPath) override;
    const std::string& GetName() const override { return m_Texts.name; }
    const std::string& GetPOUName() const override { return m_Texts.pouName; }
    const std::string& GetAlias() const override { return m_Texts.alias; }
    const std::string& GetTypeName() const override { return m_Texts.typeName; }
    int GetScope() const override { return m_iScope; }
    const std::string& GetComment() const override { return m_Texts.comment; }
    const std::string& GetResourceName() const override { return m_Texts.resource; }
    int IsElementArray() const override { return m_bElementArray; }
    int IsElementStructure() const override { return m_bElementStructure; }
    virtual const std::string& GetWiring() const { return m_Texts.wiring; }

    const std::string& GetDirection() const { return m_Texts.direction; }
    const std::string& GetDimension() const { return m_Texts.dimension; }
    const std::string& GetGroupName() const { return m_Texts.group; }
    const Gwi_VariableTexts& Texts() const { return m_Texts; }

    // [DIALOG] ShowPOUCol and ShowResourceCol of the settings file.
    static void ReadShownColumns(const std::string& settingsPath, bool& pou, bool& resource);

private:
    int m_iScope = 1;
    int m_bElementArray = 0;
    int m_bElementStructure = 0;
    Gwi_VariableTexts m_Texts;
};

// Tree kinds and the expansion each uses.
enum Gwi_ETreeKind : int {
    GWI_TREE_DIMENSION = 0,   // own dimension text
    GWI_TREE_INSTANCE = 1,    // function-block instance
    GWI_TREE_STRUCTURE = 2,
    GWI_TREE_ARRAY_TYPE = 3,  // named array type
    GWI_TREE_BITS = 4,        // bit-addressable integer
};

class Gwi_CElementPage;

class GWI_API Gwi_CTree : public Gwi_CVariable {
public:
    Gwi_CTree(int kind, int32_t typeReference, int32_t libraryReference, int scope, int elementArray,
              int elementStructure, Gwi_VariableTexts texts, int arrayMark, std::string ownDimension,
              Gwi_CTree* parent)
        : Gwi_CVariable(scope, elementArray, elementStructure, std::move(texts)), m_iKind(kind),
          m_lTypeReference(typeReference), m_lLibraryReference(libraryReference), m_strOwnDimension(std::move(ownDimension)),
          m_pParent(parent), m_bArrayMark(arrayMark) {}
    const char* GetRuntimeClass() const override { return "Gwi_CTree"; }

    CRowObj* AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                    const std::string& settingsPath) override;
    void OnExpand(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row) override;
    int HasPlaceholder(CListCtrlEx& list, CRowObj* row) override;
    int IsInstance() const override { return m_iKind == GWI_TREE_INSTANCE; }

    ~Gwi_CTree() override;
    // A child belongs to its tree: it goes when the tree shows another page
    // of its elements or goes itself.
    void AddChild(std::unique_ptr<Gwi_CContainedItem> entry) {
        m_Children.push_back(entry.get());
        m_Owned.push_back(std::move(entry));
    }
    void ClearChildren() {
        m_Children.clear();
        m_Owned.clear();
    }
    const std::vector<Gwi_CContainedItem*>& GetChildren() const { return m_Children; }

    // An array (own dimension or named array type) shows its elements a page
    // at a time: the ordinals [GetPageStart(), GetPageStart() + kElementPage)
    // of its GetElementCount() elements, in row order (the last index runs
    // fastest). The index ranges are read when the tree first opens.
    static constexpr int64_t kElementPage = 1000;
    bool IsPaged() const { return m_iKind == GWI_TREE_DIMENSION || m_iKind == GWI_TREE_ARRAY_TYPE; }
    int64_t GetPageStart() const { return m_lPageStart; }
    void SetPageStart(int64_t start) { m_lPageStart = start; }
    // The page whose elements are the children now (-1: none read yet).
    int64_t GetLoadedPage() const { return m_lLoadedPage; }
    void SetLoadedPage(int64_t start) { m_lLoadedPage = start; }
    const std::vector<std::pair<int64_t, int64_t>>& GetRanges() const { return m_Ranges; }
    void SetRanges(std::vector<std::pair<int64_t, int64_t>> ranges) { m_Ranges = std::move(ranges); }
    // The number of elements, at most INT64_MAX / 2 (0 before the first opening).
    int64_t GetElementCount() const;
    // Shows the page of elements that starts at the ordinal (a row shown,
    // open or not) and opens the row.
    void ShowPage(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row, int64_t start);
    int GetKind() const { return m_iKind; }
    int GetArrayMark() const { return m_bArrayMark; }
    Gwi_CTree* GetParent() const { return m_pParent; }
    int32_t GetTypeReference() const { return m_lTypeReference; }
    int32_t GetLibraryReference() const { return m_lLibraryReference; }
    const std::string& GetOwnDimension() const { return m_strOwnDimension; }

private:
    void Read(Gwi_CDataServer& server, Ruk_CDataServer* db);
    void AddChildRows(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row);

    int m_iKind;
    int32_t m_lTypeReference;
    int32_t m_lLibraryReference;
    std::string m_strOwnDimension;
    Gwi_CTree* m_pParent;
    std::vector<Gwi_CContainedItem*> m_Children;
    std::vector<std::unique_ptr<Gwi_CContainedItem>> m_Owned;
    int m_bArrayMark;
    int64_t m_lPageStart = 0, m_lLoadedPage = -1;
    std::vector<std::pair<int64_t, int64_t>> m_Ranges;
    std::unique_ptr<Gwi_CElementPage> m_pPrevious, m_pNext;
};

// The row before or after a page of an array's elements: confirming it
// shows that page.
class GWI_API Gwi_CElementPage : public Gwi_CContainedItem {
public:
    Gwi_CElementPage(Gwi_CTree& tree, int64_t start, std::string text)
        : m_Tree(tree), m_lStart(start), m_strText(std::move(text)) {}
    const char* GetRuntimeClass() const override { return "Gwi_CElementPage"; }
    void FillHeader(CListCtrlEx&, const std::string&) override {}
    void SizeColumns(CListCtrlEx&) override {}
    CRowObj* AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                    const std::string& settingsPath) override;
    const std::string& GetName() const override { return m_strText; }
    // Shows the page in place of the tree's current one (`row` is this entry's row).
    void Show(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row);
    Gwi_CTree& GetTree() const { return m_Tree; }
    int64_t GetStart() const { return m_lStart; }

private:
    Gwi_CTree& m_Tree;
    int64_t m_lStart;
    std::string m_strText;
};

// A bit of an integer: a variable whose list operations add nothing.
class GWI_API Gwi_CBitElement : public Gwi_CVariable {
public:
    using Gwi_CVariable::Gwi_CVariable;
    const char* GetRuntimeClass() const override { return "Gwi_CBitElement"; }
    void FillHeader(CListCtrlEx&, const std::string&) override {}
    void SizeColumns(CListCtrlEx&) override {}
    CRowObj* AddRow(Gwi_CDataServer&, Ruk_CDataServer*, CListCtrlEx&, CRowObj*, const std::string&) override {
        return nullptr;
    }
};

class GWI_API Gwi_CDefinedWord : public Gwi_CContainedItem {
public:
    Gwi_CDefinedWord() = default;
    Gwi_CDefinedWord(std::string word, std::string equivalent, std::string comment)
        : m_strWord(std::move(word)), m_strEquivalent(std::move(equivalent)), m_strComment(std::move(comment)) {}
    const char* GetRuntimeClass() const override { return "Gwi_CDefinedWord"; }

    void FillHeader(CListCtrlEx& list, const std::string& settingsPath) override;
    CRowObj* AddRow(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* parent,
                    const std::string& settingsPath) override;
    const std::string& GetName() const override { return m_strWord; }
    const std::string& GetTypeName() const override;
    const std::string& GetComment() const override { return m_strComment; }
    const std::string& GetEquivalent() const { return m_strEquivalent; }

private:
    std::string m_strWord, m_strEquivalent, m_strComment;
};
