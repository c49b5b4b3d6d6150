#pragma once
// The dictionary's tree. Table "Data Tree" holds a template, one row per
// kind of node: where its nodes come from, which stored query or table
// lists them and which grid source and parameters the node's grid uses.
// Ruk_CDataTree reads the table and expands the template into a tree of
// Ruk_CNodeTree nodes filled from the project's own tables.
#include <cstdint>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_Columns.h"

class Ruk_CNodeTree : public Ruk_CObject {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CNodeTree)
    Ruk_CNodeTree() = default;

    int IsNew() const { return m_iNewStatus; }
    void SetNewStatut(int status) { m_iNewStatus = status; }

    // The value of the node's first grid parameter: the reference of the
    // nearest ancestor whose source name is the grid parameter name 1,
    // unless that ancestor is a static node (source type 3); otherwise the
    // node's own reference; 1 for a node without parent.
    int32_t GetParamValue() const;
    // Climbing from the node itself, the reference of the first node of that
    // class; 0 when none or the class is empty.
    int32_t GetFatherInstance(const std::string& className) const;
    // 1 when the entered attributes of the project, of the node's resource
    // (the nearest node with a resource reference) or of the POU the node
    // stands for are neither 1 nor 5; 0 for a node outside any resource or
    // without a server to ask.
    int IsReadOnly(Ruk_IDataServerServices* server) const;

    int32_t m_iNewStatus = 0;
    std::string m_strKey;  // [RefDataTree] of the template
    std::string m_strName;
    std::string m_strClass;
    std::string m_strSourceName;
    int32_t m_lSourceType = 0;    // 1 stored query, 2 table, 3 static node
    int32_t m_lReference = 0;     // the record the node stands for (0 for static nodes)
    std::string m_strListSource;  // [InitTree]
    std::string m_strListParamName;
    std::string m_strReferenceColumn;
    std::string m_strGridSource;  // [InitGrid]
    std::string m_strGridParamName1;
    std::string m_strGridParamName2;
    int32_t m_lBitmap = 0;
    int32_t m_lContextReference1 = 0;
    int32_t m_lContextReference2 = 0;
    int32_t m_lResourceReference = 0;
    std::string m_strContextName;
    std::vector<Ruk_CNodeTree*> m_Children;  // NOT owned: the result list owns every node
    Ruk_CNodeTree* m_pParent = nullptr;
    std::string m_strComment;
    int32_t m_lTypeAccess = 0;
};

class Ruk_CDataTree : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CDataTree)
    explicit Ruk_CDataTree(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // The twelve columns; no parameter.
    // One template node per record.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Gives the query parameter a fresh list for the templates.
    int BeforeRecordSetOpen(Ruk_CQueryParameter& qp) override;
    // Builds the tree into the result list (which then owns every node).
    int AfterLastRecord(Ruk_CQueryParameter& qp) override;

    // The shown name of a static node: "Root", "Variables", "Any Group",
    // "All variables", "Global variables", "Parameters", "Functions",
    // "Function blocks", "Types", "Arrays", "Structures" and "Defined words"
    // (case-blind) become their texts in the user's language.
    static std::string TranslateNodeName(const std::string& name);

#define RUK_CDATATREE_COLUMNS(COLUMN)                \
    COLUMN(Text, m_RefDataTree, "[RefDataTree]")     \
    COLUMN(Text, m_Name, "[Name]")                   \
    COLUMN(Text, m_Class, "[Class]")                 \
    COLUMN(Text, m_SourceName, "[SourceName]")       \
    COLUMN(Long, m_RefSourceType, "[RefSourceType]") \
    COLUMN(Text, m_InitTree, "[InitTree]")           \
    COLUMN(Text, m_ParamName, "[ParamName]")         \
    COLUMN(Text, m_RefFieldName, "[RefFieldName]")   \
    COLUMN(Text, m_InitGrid, "[InitGrid]")           \
    COLUMN(Text, m_ParamName1, "[ParamName1]")       \
    COLUMN(Text, m_ParamName2, "[ParamName2]")       \
    COLUMN(Long, m_IDBitmap, "[IDBitmap]")
    RUK_COLUMNS(RUK_CDATATREE_COLUMNS, 0)

private:
    // Key comparison of the tree: only ">" (one more character, and the
    // longer key begins with the shorter) is known; any other operator is
    // reported and answers false.
    bool _CompareInTree(const std::string& child, const std::string& parent, const std::string& op);
    // Expands `templ` under `parent` (null for the root).
    void Expand(const Ruk_CNodeTree& templ, Ruk_CNodeTree* parent, Ruk_CObList& result);
    // A node of the template (texts, bitmap, source type) under `parent`.
    Ruk_CNodeTree* NewNode(const Ruk_CNodeTree& templ, Ruk_CNodeTree* parent, Ruk_CObList& result);

    Ruk_CObList m_Templates;
};
