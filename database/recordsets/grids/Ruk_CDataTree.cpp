// The dictionary's tree: the template of table "Data Tree" and its
// expansion.
#include "database/recordsets/grids/Ruk_CDataTree.h"

#include <algorithm>
#include <cctype>

#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/types/Ruk_CQStructureTypes.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "database/recordsets/variables/Ruk_CQTable.h"

namespace {

// Classes whose nodes do not appear: their children hang under the next
// node up.
bool IsRemovedClass(const std::string& className) {
    return className == "Project" || className == "Configurations" ||
           className == "Configurations1" || className == "Project1";
}

// One record of a list source.
struct TreeRow {
    int32_t reference = 0;
    std::string name;
    std::string comment;
    int32_t typeAccess = 0;
};

}  // namespace

// --- Ruk_CNodeTree ----------------------------------------------------------------------

int32_t Ruk_CNodeTree::GetParamValue() const {
    if (!m_pParent) return 1;
    for (const Ruk_CNodeTree* a = m_pParent; a; a = a->m_pParent)
        if (a->m_strSourceName == m_strGridParamName1)
            return a->m_lSourceType == 3 ? m_lReference : a->m_lReference;
    return m_lReference;
}

int32_t Ruk_CNodeTree::GetFatherInstance(const std::string& className) const {
    if (className.empty()) return 0;
    for (const Ruk_CNodeTree* n = this; n; n = n->m_pParent)
        if (n->m_strClass == className) return n->m_lReference;
    return 0;
}

int Ruk_CNodeTree::IsReadOnly(Ruk_IDataServerServices* server) const {
    const Ruk_CNodeTree* withResource = this;
    while (withResource && withResource->m_lResourceReference == 0)
        withResource = withResource->m_pParent;
    if (!withResource || !server) return 0;
    int32_t project = 1, resource = 1, pou = 1;
    server->GetEnteredAttributes(project, withResource->m_lResourceReference, resource,
                                 m_lReference, pou);
    if (!Ruk_IsAccessible(project) || !Ruk_IsAccessible(resource)) return 1;
    return m_lReference != 0 && !Ruk_IsAccessible(pou) ? 1 : 0;
}

// --- Ruk_CDataTree ------------------------------------------------------------------------

Ruk_CDataTree::Ruk_CDataTree(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    m_nParams = 0;
}

int Ruk_CDataTree::BeforeRecordSetOpen(Ruk_CQueryParameter& qp) {
    Ruk_CGrid::BeforeRecordSetOpen(qp);
    m_Templates.RemoveAll();
    qp.m_pRowList = &m_Templates;
    return 1;
}

void Ruk_CDataTree::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pRowList) return;
    auto node = std::make_unique<Ruk_CNodeTree>();
    node->m_strKey = m_RefDataTree;
    node->m_strName = m_Name;
    node->m_strClass = m_Class;
    node->m_strSourceName = m_SourceName;
    node->m_lSourceType = m_RefSourceType;
    node->m_strListSource = m_InitTree;
    node->m_strListParamName = m_ParamName;
    node->m_strReferenceColumn = m_RefFieldName;
    node->m_strGridSource = m_InitGrid;
    node->m_strGridParamName1 = m_ParamName1;
    node->m_strGridParamName2 = m_ParamName2;
    node->m_lBitmap = m_IDBitmap;
    qp.m_pRowList->AddTail(std::move(node));
}

std::string Ruk_CDataTree::TranslateNodeName(const std::string& name) {
    struct Named {
        const char* name;
        int32_t text;
    };
    static const Named kNames[] = {
        {"Root", RUK_STR_NODE_ROOT},
        {"Variables", RUK_STR_NODE_VARIABLES},
        {"Any Group", RUK_STR_NODE_ANY_GROUP},
        {"All variables", RUK_STR_NODE_ALL_VARIABLES},
        {"Global variables", RUK_STR_NODE_GLOBAL_VARIABLES},
        {"Parameters", RUK_STR_NODE_PARAMETERS},
        {"Functions", RUK_STR_NODE_FUNCTIONS},
        {"Function blocks", RUK_STR_NODE_FUNCTION_BLOCKS},
        {"Types", RUK_STR_NODE_TYPES},
        {"Arrays", RUK_STR_NODE_ARRAYS},
        {"Structures", RUK_STR_NODE_STRUCTURES},
        {"Defined words", RUK_STR_DEFINED_WORD},
    };
    for (const auto& n : kNames)
        if (plat::text::EqualsNoCase(name, n.name)) return Ruk_GetString(n.text);
    return name;
}

bool Ruk_CDataTree::_CompareInTree(const std::string& child, const std::string& parent,
                                   const std::string& op) {
    if (op != ">") {
        _DisplayErrMessageBox("Ruk_CDataTree::_CompareInTree : " + op + " not managed",
                              plat::usermsg::MB_OK, 0);
        return false;
    }
    return child.size() == parent.size() + 1 && child.compare(0, parent.size(), parent) == 0;
}

Ruk_CNodeTree* Ruk_CDataTree::NewNode(const Ruk_CNodeTree& templ, Ruk_CNodeTree* parent,
                                      Ruk_CObList& result) {
    auto node = std::make_unique<Ruk_CNodeTree>();
    node->m_strKey = templ.m_strKey;
    node->m_strClass = templ.m_strClass;
    node->m_strSourceName = templ.m_strSourceName;
    node->m_lSourceType = templ.m_lSourceType;
    node->m_strListSource = templ.m_strListSource;
    node->m_strListParamName = templ.m_strListParamName;
    node->m_strReferenceColumn = templ.m_strReferenceColumn;
    node->m_strGridSource = templ.m_strGridSource;
    node->m_strGridParamName1 = templ.m_strGridParamName1;
    node->m_strGridParamName2 = templ.m_strGridParamName2;
    node->m_lBitmap = templ.m_lBitmap;
    node->m_pParent = parent;
    if (parent) {
        node->m_lContextReference1 = parent->m_lContextReference1;
        node->m_lContextReference2 = parent->m_lContextReference2;
        parent->m_Children.push_back(node.get());
    }
    return result.AddTail(std::move(node));
}

namespace {

// Reads the list source of a template into rows; the record set follows
// the template's source name.
template <class Reader>
int ReadList(Reader& reader, Ruk_CObList& list, const Ruk_CNodeTree& templ, int32_t value) {
    const uint8_t kind = static_cast<uint8_t>(templ.m_lSourceType);
    if (templ.m_strListParamName.empty())
        return reader.GetInfoFromSource(&list, templ.m_strListSource, kind);
    return reader.GetInfoFromSource(&list, value, templ.m_strListParamName, templ.m_strListSource,
                                    kind);
}

}  // namespace

void Ruk_CDataTree::Expand(const Ruk_CNodeTree& templ, Ruk_CNodeTree* parent, Ruk_CObList& result) {
    if (templ.m_lSourceType == 3) {
        Ruk_CNodeTree* node = NewNode(templ, parent, result);
        node->m_lReference = templ.m_lReference;
        node->m_strName = TranslateNodeName(templ.m_strName);
        return;
    }
    if (templ.m_lSourceType != 1 && templ.m_lSourceType != 2) return;

    int32_t value = 0;
    const std::string& source = templ.m_strSourceName;
    if (source == "Project" || source == "Project1") {
        value = 1;
    } else {
        for (const Ruk_CNodeTree* a = parent; a; a = a->m_pParent) {
            if (a->m_strClass == templ.m_strListParamName) {
                value = a->m_lReference;
                break;
            }
        }
    }

    std::vector<TreeRow> rows;
    Ruk_CObList list;
    if (source == "Programs" || source == "Functions" || source == "Function blocks" ||
        source == "Functions1" || source == "Function blocks1") {
        Ruk_CQNodePOU reader(m_pDatabase, m_pDataServer);
        ReadList(reader, list, templ, value);
        for (auto* r : list.OfType<Ruk_CQNodePOU>())
            rows.push_back({r->m_RefPOUs, r->m_Name, r->m_SingleTextLine, 0});
    } else if (source == "Structure types") {
        Ruk_CQStructureTypes reader(m_pDatabase, m_pDataServer);
        ReadList(reader, list, templ, value);
        for (auto* r : list.OfType<Ruk_CQStructureTypes>())
            rows.push_back({r->m_RefDefType, r->m_Name, r->m_SingleTextLine, r->m_RefTypeAccess});
    } else if (source == "Group") {
        Ruk_CQCommentGroup reader(m_pDatabase, m_pDataServer);
        ReadList(reader, list, templ, value);
        for (auto* r : list.OfType<Ruk_CQCommentGroup>())
            rows.push_back({r->m_RefGroup, r->m_Name, r->m_SingleTextLine, 0});
    } else {
        // A look-up list: the reference column the template names and "Name".
        Ruk_CQTable reader(m_pDatabase, m_pDataServer);
        Ruk_CLookUpParameter qp;
        qp.m_pDatabase = m_pDatabase;
        qp.m_pResultList = &list;
        qp.m_strSource = templ.m_strListSource;
        qp.m_cSourceKind = static_cast<uint8_t>(templ.m_lSourceType);
        qp.m_strParamName1 = templ.m_strListParamName;
        qp.m_lParamValue1 = value;
        qp.m_strReferenceColumn = templ.m_strReferenceColumn;
        qp.m_strNameColumn = "Name";
        if (!reader.GetInfo(qp)) {
            const std::string where = Ruk_FormatText("Ruk_CGrid::GetInfoFromSource1 (source: '%s')",
                                                     {templ.m_strListSource});
            _DisplayErrMessageBox(Ruk_FormatString(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {where}),
                                  plat::usermsg::MB_OK, 0);
        }
        for (auto* r : list.OfType<Ruk_CParameter>())
            rows.push_back({r->m_lIdentifier, r->m_strName, "", 0});
    }

    const bool resources = source == "Resources" || source == "Resources1";
    for (const auto& row : rows) {
        Ruk_CNodeTree* node = NewNode(templ, parent, result);
        node->m_lReference = row.reference;
        node->m_strName = row.name;
        node->m_strComment = row.comment;
        node->m_lTypeAccess = row.typeAccess;
        if (resources) {
            node->m_lContextReference1 =
                parent && parent->m_pParent ? parent->m_pParent->m_lReference : 0;
            node->m_lContextReference2 = parent ? parent->m_lReference : 0;
            node->m_strContextName = parent ? parent->m_strName : std::string();
            node->m_lResourceReference = row.reference;
        }
    }
}

int Ruk_CDataTree::AfterLastRecord(Ruk_CQueryParameter& qp) {
    std::vector<Ruk_CNodeTree*> templates = m_Templates.OfType<Ruk_CNodeTree>();
    qp.m_pRowList = nullptr;
    // 1. The root: the shortest key, the first such in read order.
    Ruk_CNodeTree* root = nullptr;
    for (auto* t : templates)
        if (!root || t->m_strKey.size() < root->m_strKey.size()) root = t;
    if (!root || !qp.m_pResultList) {
        _DisplayErrMessageBox(
            "Ruk_CDataTree::AfterLastRecord :Data tree table contents more than one root",
            plat::usermsg::MB_OK, 0);
        m_Templates.RemoveAll();
        return 0;
    }
    Ruk_CObList& result = *qp.m_pResultList;

    // 2. Each template's children, in read order.
    for (auto* t : templates) {
        for (auto* c : templates) {
            if (c != root && _CompareInTree(c->m_strKey, t->m_strKey, ">")) {
                c->m_pParent = t;
                t->m_Children.push_back(c);
            }
        }
    }

    // 3. Depth first: a template is expanded under every node already built
    // whose class is its parent template's class.
    std::vector<Ruk_CNodeTree*> pending{root};
    while (!pending.empty()) {
        Ruk_CNodeTree* t = pending.back();
        pending.pop_back();
        if (!t->m_pParent) {
            Expand(*t, nullptr, result);
        } else {
            if (t->m_strSourceName == "Project" || t->m_strSourceName == "Project1")
                t->m_lReference = 1;
            std::vector<Ruk_CNodeTree*> parents;
            for (auto* n : result.OfType<Ruk_CNodeTree>())
                if (n->m_strClass == t->m_pParent->m_strClass) parents.push_back(n);
            for (auto* p : parents) Expand(*t, p, result);
        }
        for (auto it = t->m_Children.rbegin(); it != t->m_Children.rend(); ++it)
            pending.push_back(*it);
    }

    // 4. The templates go.
    m_Templates.RemoveAll();

    // 5. Nodes of the removed classes give their children to their parent.
    auto& items = result.Items();
    for (size_t i = 0; i < items.size();) {
        auto* node = dynamic_cast<Ruk_CNodeTree*>(items[i].get());
        if (!node || !IsRemovedClass(node->m_strClass)) {
            ++i;
            continue;
        }
        Ruk_CNodeTree* parent = node->m_pParent;
        if (parent) {
            auto& siblings = parent->m_Children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
        }
        for (auto* child : node->m_Children) {
            child->m_pParent = parent;
            if (parent) parent->m_Children.push_back(child);
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return 1;
}
