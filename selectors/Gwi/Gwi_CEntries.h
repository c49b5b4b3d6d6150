#pragma once
// The entry classes of the variable selector's list: a variable (also a
// parameter, field, element or system variable), a tree (a variable that
// opens into children: array, block instance, structure, named array type,
// bit-addressable integer), a defined word, and a bit.
#include <string>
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

    void AddChild(Gwi_CContainedItem* entry) { m_Children.push_back(entry); }
    const std::vector<Gwi_CContainedItem*>& GetChildren() const { return m_Children; }
    int GetKind() const { return m_iKind; }
    int GetArrayMark() const { return m_bArrayMark; }
    Gwi_CTree* GetParent() const { return m_pParent; }
    int32_t GetTypeReference() const { return m_lTypeReference; }
    int32_t GetLibraryReference() const { return m_lLibraryReference; }
    const std::string& GetOwnDimension() const { return m_strOwnDimension; }

private:
    void AddChildRows(Gwi_CDataServer& server, Ruk_CDataServer* db, CListCtrlEx& list, CRowObj* row);

    int m_iKind;
    int32_t m_lTypeReference;
    int32_t m_lLibraryReference;
    std::string m_strOwnDimension;
    Gwi_CTree* m_pParent;
    std::vector<Gwi_CContainedItem*> m_Children;  // the server's
    int m_bArrayMark;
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
