// The dictionary's tree (table "Data Tree" expanded over the project) and
// the grids of its nodes: reading the columns and rows of a node's grid,
// storing an edited grid back with the checks of its kind, and turning what
// changed into marks for the next build.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"
#include "database/server/Ruk_DsTypesSupport.h"
#include "database/recordsets/base/Ruk_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/grids/Ruk_CDataTree.h"
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/grids/Ruk_CFieldStructure.h"
#include "database/recordsets/grids/Ruk_CGridColumns.h"
#include "database/recordsets/grids/Ruk_CQArrayType.h"
#include "database/recordsets/grids/Ruk_CQDefinedWords.h"
#include "database/recordsets/grids/Ruk_CVarByProg.h"

namespace {

constexpr const char* kGridStructureFields = "Fields for a structure";
constexpr const char* kGridArrayTypes = "Array types";
constexpr const char* kGridParameters = "Parameters of a function and FB";

bool IsResourceClass(const std::string& className) {
    return className == "Resources" || className == "Resources1";
}

// Whether `text` begins with `prefix`, letters compared without regard to
// case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           ruk_ds::NamesEqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

// --- tree ---------------------------------------------------------------------------------

int Ruk_CDataServer::DsGetTree(Ruk_CObList& nodes) {
    if (!_IsOpen()) return 0;
    Ruk_CDataTree reader(GetDatabase(), this);
    return reader.GetInfoFromSource(&nodes, "Data Tree", RUK_SOURCE_TABLE);
}

// The pruning forms start at the first node of the list; with an empty list
// (nothing read) nothing is pruned and the read's result is returned.
int Ruk_CDataServer::DsGetTree(Ruk_CObList& nodes, const std::string& configuration) {
    const size_t first = nodes.GetCount();
    const int result = DsGetTree(nodes);
    if (auto* root = nodes.GetAt<Ruk_CNodeTree>(first)) Internal()._TestAndRemoveNode(root, nodes, configuration);
    return result;
}

int Ruk_CDataServer::DsGetTree(Ruk_CObList& nodes, const std::string& configuration,
                               const std::string& resource) {
    const size_t first = nodes.GetCount();
    const int result = DsGetTree(nodes);
    if (auto* root = nodes.GetAt<Ruk_CNodeTree>(first))
        Internal()._TestAndRemoveNode(root, nodes, configuration, resource);
    return result;
}

namespace {

// The shared walk of both pruning forms: `keep` tells whether a resource
// node matches.
template <class Keep, class Remove>
int TestAndRemove(Ruk_CNodeTree* node, Keep keep, Remove remove) {
    if (node->m_strKey.size() < 5) {
        auto& children = node->m_Children;
        for (size_t i = 0; i < children.size();) {
            if (TestAndRemove(children[i], keep, remove) == 1)
                children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
        return 0;
    }
    if ((node->m_strKey == "11111" || node->m_strKey == "12111") && !keep(*node)) {
        remove(node);
        return 1;
    }
    // Any other deep node stays, and nothing below it is examined.
    return 0;
}

}  // namespace

namespace {

// Takes every node of the subtree of `node` (itself included) into
// `doomed`, its links to its children undone.
void CollectSubtree(Ruk_CNodeTree* node, std::unordered_set<const Ruk_CObject*>& doomed) {
    if (!node || !doomed.insert(node).second) return;
    const std::vector<Ruk_CNodeTree*> children = node->m_Children;
    node->m_Children.clear();
    for (auto* child : children) CollectSubtree(child, doomed);
}

// Takes the doomed nodes out of the list, which owns them (this destroys
// them), in one pass over it.
void EraseNodes(const std::unordered_set<const Ruk_CObject*>& doomed, Ruk_CObList& nodes) {
    if (doomed.empty()) return;
    auto& items = nodes.Items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&doomed](const auto& item) { return doomed.count(item.get()) != 0; }),
                items.end());
}

}  // namespace

// The pruned subtrees are gathered during the walk and taken out of the
// list together at its end: one pass over the list however many go.
int Ruk_CDataServerInternal::_TestAndRemoveNode(Ruk_CNodeTree* node, Ruk_CObList& nodes,
                                        const std::string& configuration) {
    std::unordered_set<const Ruk_CObject*> doomed;
    const int result = TestAndRemove(
        node, [&](const Ruk_CNodeTree& n) { return n.m_strContextName == configuration; },
        [&](Ruk_CNodeTree* n) { CollectSubtree(n, doomed); });
    EraseNodes(doomed, nodes);
    return result;
}

int Ruk_CDataServerInternal::_TestAndRemoveNode(Ruk_CNodeTree* node, Ruk_CObList& nodes,
                                        const std::string& configuration,
                                        const std::string& resource) {
    std::unordered_set<const Ruk_CObject*> doomed;
    const int result = TestAndRemove(
        node,
        [&](const Ruk_CNodeTree& n) {
            return ruk_ds::NamesEqualNoCase(n.m_strContextName, configuration) &&
                   ruk_ds::NamesEqualNoCase(n.m_strName, resource);
        },
        [&](Ruk_CNodeTree* n) { CollectSubtree(n, doomed); });
    EraseNodes(doomed, nodes);
    return result;
}

void Ruk_CDataServerInternal::_DeleteNode(Ruk_CNodeTree* node, Ruk_CObList& nodes) {
    std::unordered_set<const Ruk_CObject*> doomed;
    CollectSubtree(node, doomed);
    EraseNodes(doomed, nodes);
}

int32_t Ruk_CDataServerInternal::_GetResourceNumber(Ruk_CNodeTree* node) {
    for (const Ruk_CNodeTree* n = node; n; n = n->m_pParent)
        if (IsResourceClass(n->m_strClass)) return n->m_lReference;
    _ShowMessage("Ruk_CDataServer::GetResourceNumber :class resources not found in data tree. ");
    return 0;
}

int32_t Ruk_CDataServer::DsGetResourceReference(Ruk_CObject* node) {
    auto* tree = dynamic_cast<Ruk_CNodeTree*>(node);
    return tree ? Internal()._GetResourceNumber(tree) : 0;
}

void Ruk_CDataServerInternal::_TranslateName(std::string& out, const std::string& in) {
    Ruk_CGridColumns::_TranslateName(out, in);
}

// --- grids --------------------------------------------------------------------------------

int Ruk_CDataServer::IsChildSFCBlock(int32_t block, int32_t resource) {
    Ruk_CObList blocks;
    const int32_t saved = m_bAllowErrorMessage;
    m_bAllowErrorMessage = 0;
    const int read = DsGetPOUFunctionBlocks(blocks, resource);
    m_bAllowErrorMessage = saved;
    if (!read) return 0;
    for (const auto* row : blocks.OfType<Ruk_CPOUFunctionBlocks>())
        if (row->m_RefPOUs == block && row->m_RefFather != 0) return 1;
    return 0;
}

int Ruk_CDataServer::DsGetInfoGrid(Ruk_CObject* node, Ruk_CObList* fields, Ruk_CObList* rows,
                                   int32_t, int definedWords) {
    return Internal()._GetGrid(node, fields, rows, definedWords, 1);
}

int Ruk_CDataServer::DsGetFieldInfoGrid(Ruk_CObject* node, Ruk_CObList* fields, int32_t,
                                        int definedWords) {
    return Internal()._GetGrid(node, fields, nullptr, definedWords, 0);
}

int Ruk_CDataServerInternal::_GetGrid(Ruk_CObject* object, Ruk_CObList* fields, Ruk_CObList* rows,
                              int definedWords, int withRows) {
    const std::string operation = ruk_ds::Qualified("DsGetInfoGrid");
    auto* node = dynamic_cast<Ruk_CNodeTree*>(object);
    // Only the flag values 0 and 1 mean something.
    if (definedWords != 0 && definedWords != 1) return 0;
    if ((!node && definedWords == 0) || !fields || (withRows && !rows)) {
        _ShowStringMessage(RUK_STR_PARAMETER_IS_NULL,
                           {operation, withRows ? "pSelectNode, pFieldList or pRowList"
                                                : "pSelectNode or pFieldList"});
        return 0;
    }
    if (definedWords == 0 && node->m_strGridSource.empty()) return 1;
    if (!ds._IsOpen()) return 0;

    Ruk_CQueryParameter qp;
    std::unique_ptr<Ruk_CGrid> grid;
    if (definedWords == 1) {
        grid = std::make_unique<Ruk_CQDefinedWords>(ds.GetDatabase(), &ds);
        qp.m_strSource = "Defined words";
    } else {
        const std::string& source = node->m_strGridSource;
        qp.m_strSource = source;
        if (source == kGridStructureFields) {
            grid = std::make_unique<Ruk_CFieldStructure>(ds.GetDatabase(), &ds);
            qp.m_strParamName1 = node->m_strGridParamName1;
            qp.m_lParamValue1 = node->m_lReference;
        } else if (source == kGridArrayTypes) {
            grid = std::make_unique<Ruk_CQArrayType>(ds.GetDatabase(), &ds);
        } else if (source == kGridParameters) {
            const int32_t resource = _GetResourceNumber(node);
            const int childSFC = withRows ? ds.IsChildSFCBlock(node->m_lReference, resource) : 0;
            grid = std::make_unique<Ruk_CFbParam>(ds.GetDatabase(), node->m_strClass, resource, &ds,
                                                  childSFC);
            qp.m_strParamName1 = node->m_strGridParamName1;
            qp.m_lParamValue1 = node->m_lReference;
        } else {
            const int32_t resource = _GetResourceNumber(node);
            auto variables = std::make_unique<Ruk_CVarByProg>(ds.GetDatabase(), resource, &ds);
            if (withRows) {
                Ruk_CObList properties;
                ds.DsGetResourceProperties(properties, resource);
                auto* first = properties.GetAt<Ruk_CTResourceProperties>(0);
                if (first && first->m_FunctionInternalStateEnable == 1)
                    variables->SetResPropEnableFunctionInternalState();
                if (node->m_strClass == "Functions")
                    variables->SetIfFunction(node->m_lReference, true);
                else if (node->m_strClass == "Programs")
                    variables->SetIfFunction(node->m_lReference, false);
            } else if (node->m_strClass == "Functions" || node->m_strClass == "Programs") {
                // The column list alone is built as for a program.
                variables->SetIfFunction(node->m_lReference, false);
            }
            grid = std::move(variables);
            qp.m_strParamName1 = node->m_strGridParamName1;
            qp.m_lParamValue1 = node->GetParamValue();
            qp.m_strParamName2 = node->m_strGridParamName2;
            qp.m_lParamValue2 = node->m_lReference;
        }
    }
    qp.m_pDatabase = ds.GetDatabase();
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_pResultList = fields;
    qp.m_pRowList = rows;
    const int result = withRows ? grid->GetInfo(qp) : grid->GetOnlyFieldInfo(qp);
    if (result != 1) {
        _ShowStringMessage(RUK_STR_IMPOSSIBLE_TO_GET_INFO, {operation});
        return 0;
    }
    return 1;
}

int Ruk_CDataServer::DsGetVarFromPOU(Ruk_CObList& rows, int32_t pou, int32_t resource) {
    if (!_IsOpen()) return 0;
    Ruk_CVarByProg grid(GetDatabase(), resource, this);
    Ruk_CObList fields;
    Ruk_CQueryParameter qp;
    qp.m_pDatabase = GetDatabase();
    qp.m_strSource = "Local and global variables for a POU";
    qp.m_strParamName1 = "POUs";
    qp.m_lParamValue1 = pou;
    qp.m_cSourceKind = RUK_SOURCE_QUERY;
    qp.m_pResultList = &fields;
    qp.m_pRowList = &rows;
    return grid.GetInfo(qp) == 1 ? 1 : 0;
}

int32_t Ruk_CDataServer::DsListInfoGrid(Ruk_CObject* object, Ruk_CObList* rows,
                                        std::string& errorText, int definedWords) {
    errorText.clear();
    if (definedWords != 0 && definedWords != 1) return 0;
    auto* node = dynamic_cast<Ruk_CNodeTree*>(object);
    if ((!node && definedWords == 0) || !rows) {
        Internal()._ShowStringMessage(RUK_STR_PARAMETER_IS_NULL,
                           {ruk_ds::Qualified("DsListInfoGrid"), "pSelectNode or pRowList = NULL"});
        return 0;
    }
    // Nothing can be stored without a database.
    if (!GetDatabase()) return 0;
    // The rows are stored and checked in one transaction: a failed check
    // takes the whole store back, and the rows get back the states, keys
    // and flags they had, so that they can be corrected and stored again.
    struct Kept {
        Ruk_CRowInfo* row;
        uint8_t editState;
        int32_t orderChanged, newRow, newRow2;
        std::vector<int32_t> values;
    };
    std::vector<Kept> kept;
    kept.reserve(rows->GetCount());
    for (auto* row : rows->OfType<Ruk_CRowInfo>()) {
        Kept k{row, row->m_cEditState, row->m_bOrderChanged, row->m_bNewRow, row->m_bNewRow2, {}};
        k.values.reserve(row->m_Cells.size());
        for (const auto& cell : row->m_Cells) k.values.push_back(cell ? cell->m_lValue : 0);
        kept.push_back(std::move(k));
    }
    std::optional<Transaction> transaction;
    try {
        transaction.emplace(*this);
    } catch (const DatabaseError&) {
        return 0;
    }
    int32_t resource = -1;
    int32_t changes = 0;
    int32_t check = 0;
    std::string report;
    // Runs the checks in turn; the first failure ends the chain.
    auto run = [&check](auto&&... checks) { (void)(((check = checks()) == 0) && ...); };

    if (definedWords == 1) {
        Ruk_CQDefinedWords grid(GetDatabase(), this);
        changes = grid.ListInfoDefinedWords(*rows, 0);
        run([&] { return DsCheckVariableAndDefinedName(errorText, 4); });
        if (changes != 0) Internal()._UpdateResourceModifDateOfAllResources();
    } else {
        const std::string& source = node->m_strGridSource;
        if (source.empty()) return 0;
        if (source == kGridStructureFields) {
            Ruk_CFieldStructure grid(GetDatabase(), this);
            int32_t structure = node->m_lReference;
            changes = grid.ListInfoStructures(*rows, structure, node->m_strName, 0);
            run([&] { return DsCheckTypeName(errorText); },
                [&] { return DsCheckStructureFields(node->m_lReference, errorText); },
                [&] { return DsCheckTypeRecursivity(errorText); });
            if (changes > 0) {
                DsRAZCRCOfType(node->m_lReference);
                DsUpdateTypesAndFBCRC(RUK_CRC_COMPUTE_MISSING);
                Internal()._UpdateResourceModifDateOfAllResources();
            }
        } else if (source == kGridArrayTypes) {
            Ruk_CQArrayType grid(GetDatabase(), this);
            changes = grid.ListInfoArray(*rows, 0);
            run([&] { return DsCheckTypeName(errorText); },
                [&] { return DsCheckTypeRecursivity(errorText); },
                [&] { return DsCheckArrayType(); });
            if (changes > 0) {
                DsUpdateTypesAndFBCRC(RUK_CRC_COMPUTE_MISSING);
                Internal()._UpdateResourceModifDateOfAllResources();
            }
        } else if (source == kGridParameters) {
            resource = Internal()._GetResourceNumber(node);
            Ruk_CFbParam grid(GetDatabase(), "FB", 0, this, 0);
            changes = grid.ListInfoParameters(*rows, node->m_lReference, node->m_strName, resource, 0);
            run([&] { return DsCheckFunctionOutputParameter(node->m_lReference, errorText, resource); },
                [&] {
                    return DsCheckPOUParameterNameAndNbParam(node->m_lReference, node->m_strName,
                                                             errorText);
                },
                [&] { return DsCheckLocalVarAndParameterName(resource, errorText, 5); });
            if (changes != 0) DsUpdateResourceModifDate(resource);
            if (changes > 0) {
                DsRAZCRCOfFunctionBlock(node->m_lReference);
                DsUpdateTypesAndFBCRC(RUK_CRC_COMPUTE_MISSING);
            }
        } else {
            resource = Internal()._GetResourceNumber(node);
            Ruk_CVarByProg grid(GetDatabase(), 0, this);
            changes = grid.ListInfo(node, *rows, resource, report, this, 0);
            run([&] { return DsCheckGlobalVarName(resource, errorText, 3); },
                [&] { return DsCheckLocalVarName(resource, errorText, 3); },
                [&] { return DsCheckVariableTypeNotEmpty(resource, errorText, 3); },
                [&] { return DsCheckVariablePOUAndTypeName(resource, errorText, 3); },
                [&] { return DsCheckVariableOfAResourceAndDefinedName(errorText, 3, resource); },
                [&] { return DsCheckUserAddress(resource, errorText, 3); },
                [&] { return DsCheckLocalVarAndParameterName(resource, errorText, 3); });
            if (!report.empty()) DsUpdateResourceModifDate(resource);
        }
    }

    if (check != 0) {
        try {
            transaction->Rollback();
        } catch (const DatabaseError&) {
        }
        for (const Kept& k : kept) {
            k.row->m_cEditState = k.editState;
            k.row->m_bOrderChanged = k.orderChanged;
            k.row->m_bNewRow = k.newRow;
            k.row->m_bNewRow2 = k.newRow2;
            for (size_t i = 0; i < k.values.size() && i < k.row->m_Cells.size(); ++i)
                if (k.row->m_Cells[i]) k.row->m_Cells[i]->m_lValue = k.values[i];
        }
        return check;
    }
    try {
        transaction->Commit();
    } catch (const DatabaseError&) {
        return 0;
    }

    // Marks for the next build.
    auto markResource = [this](int32_t reference) {
        std::string configuration, name;
        if (reference != -1) Internal()._GetConfigAndResNames(reference, configuration, name);
        if (reference != -1 && !configuration.empty() && !name.empty())
            Internal()._ManageIncCompile(1, configuration.c_str(), name.c_str(), "");
        else
            Internal()._ManageIncCompile(2, "", "", "");
    };
    if (changes != 0) {
        markResource(resource);
        return check;
    }
    size_t start = 0;
    for (size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = report.substr(start, end - start);
        if (StartsWithNoCase(line, RUK_MARK_ALL)) {
            Internal()._ManageIncCompile(2, "", "", "");
            break;
        }
        if (StartsWithNoCase(line, RUK_MARK_RESOURCE)) {
            markResource(resource);
            break;
        }
        if (StartsWithNoCase(line, RUK_MARK_POU)) {
            const int32_t pou = static_cast<int32_t>(std::strtol(line.c_str() + 5, nullptr, 10));
            Ruk_CObList pous;
            DsGetAPOU(pous, pou);
            const auto* row = pous.GetAt<Ruk_CTPOU>(0);
            if (!row) continue;
            std::string configuration, name;
            Internal()._GetConfigAndResNames(row->m_RefResource, configuration, name);
            if (!configuration.empty() && !name.empty())
                Internal()._ManageIncCompile(0, configuration.c_str(), name.c_str(), row->m_Name.c_str());
            else
                Internal()._ManageIncCompile(2, "", "", "");
        }
    }
    return check;
}
