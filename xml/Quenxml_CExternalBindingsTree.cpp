/*
 * Exports and imports the bindings of one resource to other projects: its imported and exported
 * binding groups, and the variables bound through them or used as binding error symbols. The
 * export first collects the resource's group references, uses them to filter the variable rows,
 * and then writes the variables found into one shared list. The import writes the groups before
 * the variables, and finishes with updates that were left pending. A failed item lowers the result
 * to 0 without stopping the variable loop.
 */
#include "xml/Quenxml_CExternalBindingsTree.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "database/recordsets/devices/Ruk_Bindings.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"

Quenxml_CExternalBindingsTree::Quenxml_CExternalBindingsTree(const std::string& projectPath,
                                                             const std::string& targetPath,
                                                             const std::string& binPath, Quenxml_IOutput* output,
                                                             Ruk_CDataServer* dataServer,
                                                             Quenxml_CElement* infoElement, int import)
    : Quenxml_CResourceTree(projectPath, targetPath, binPath, QUENXML_DOC_EXTERNAL_BINDINGS, output, dataServer, 0,
                            infoElement, import) {}

int Quenxml_CExternalBindingsTree::MakeFromDatabase(int32_t resourceRef) {
    Ruk_CDataServer* server = GetDataServer();
    auto* root = new Quenxml_CElement(nullptr, 123, resourceRef);
    MakeRoot(root, 1);
    SetRoot(root);
    // The group makers title their own sections.
    MakeImportedBindingGroupsFromDatabase(root, resourceRef);
    MakeExportedBindingGroupsFromDatabase(root, resourceRef);
    if (server) {
        // The variables of this resource that bind to other projects, each
        // once with the rows that concern it (other resources' bindings
        // belong to their own documents).
        std::set<int32_t> importedGroups, exportedGroups;
        Ruk_CObList groups;
        server->DsGetImportedBindingGroups(groups);
        for (const auto* group : groups.OfType<Ruk_CTImportedBindingGroups>())
            if (group->m_RefResource == resourceRef) importedGroups.insert(group->m_RefImportedBindingGroup);
        Ruk_CObList exported;
        server->DsGetExportedBindingGroups(exported);
        for (const auto* group : exported.OfType<Ruk_CTExportedBindingGroups>())
            if (group->m_RefResource == resourceRef) exportedGroups.insert(group->m_RefExportedBindingGroup);
        using Section = std::vector<std::pair<int32_t, int32_t>>;  // variable, exported group filter
        // The second number is handed to MakeSymbolFromDatabase as its last argument. Only the
        // exported section sets it; the others pass 0.
        Section imported, exportedVars, errorVars;
        Ruk_CObList rows;
        server->DsGetImportedBindingVars(rows);
        for (const auto* row : rows.OfType<Ruk_CTImportedBindingVars>())
            if (importedGroups.count(row->m_RefImportedBindingGroup)) imported.emplace_back(row->m_RefSymbolVarTo, 0);
        Ruk_CObList exportedRows;
        server->DsGetExportedBindingVars(exportedRows);
        // A variable gets one entry per exported group: variable 7 in groups 4 and 9 gives (7, 4)
        // and (7, 9).
        for (const auto* row : exportedRows.OfType<Ruk_CTExportedBindingVars>())
            if (exportedGroups.count(row->m_RefExportedBindingGroup))
                exportedVars.emplace_back(row->m_RefSymbol, row->m_RefExportedBindingGroup);
        Ruk_CObList errors;
        server->DsGetBindingErrorSymbolsForResource(errors, resourceRef);
        for (const auto* row : errors.OfType<Ruk_CBindingErrorSymbols>()) errorVars.emplace_back(row->m_RefSymbols, 0);
        // One list of variables, filled section by section, each with its
        // own title and progress.
        std::unique_ptr<Quenxml_CElement> list;
        const std::pair<const char*, const Section*> sections[] = {
            {"Reading Imported Binding Variables data.", &imported},
            {"Reading Exported Binding Variables data.", &exportedVars},
            {"Reading Binding Error Symbols data.", &errorVars},
        };
        for (const auto& [title, section] : sections) {
            if (section->empty()) continue;
            TraceTitle(title);
            SetProgress(static_cast<int>(section->size()));
            // Created at the first section that has entries and reused by later ones, so a
            // resource without such variables gets no list. It is deleted at the end of this
            // block, while the root still exists; if no symbol was written into it, its empty node
            // leaves the document then.
            if (!list) {
                list = std::make_unique<Quenxml_CElement>(root, 124, 0);
                AddElement(list.get());
            }
            for (const auto& [variable, filter] : *section) {
                Ruk_CObList symbol;
                server->DsGetASymbol(symbol, variable);
                // A reference without a symbol row is passed over but still counts as progress.
                if (const Ruk_CTSymbols* row = symbol.GetAt<Ruk_CTSymbols>(0))
                    MakeSymbolFromDatabase(list.get(), row, GetGroupName(resourceRef, row->m_RefGroup), 1, 1, filter);
                UpdateProgress(0);
            }
        }
    }
    MakeAllTypesFromDatabase(root, 0);
    MakeLibFromDatabase(root);
    MakeOwnInfoElement(123, "External bindings");
    return 1;
}

int Quenxml_CExternalBindingsTree::WriteToDatabase(int32_t resourceRef) {
    return WriteSubDocumentToDatabase(resourceRef, [&](Quenxml_CElement* root, int32_t config) -> int32_t {
        int32_t result = 1;
        // Both group writers run even when the first one fails, so the problems of both come up in
        // one import.
        if (!WriteImportedBindingGroupsToDatabase(root, resourceRef)) result = 0;
        if (!WriteExportedBindingGroupsToDatabase(root, resourceRef)) result = 0;
        Quenxml_CElement* list = root->GetElement(124u, 1, nullptr, nullptr, 0, 0);
        if (!list) return 1;
        TraceTitle("Importing Binding Variables");
        SetProgress(static_cast<int>(list->GetChildList().size()));
        for (Quenxml_CElement* variable : list->GetChildList()) {
            if (variable->GetTag() == "variable") {
                // A variable bound through groups of another resource
                // belongs to that resource: it is not written here.
                if (!AreBindingGroupsOfResource(variable, resourceRef)) {
                    // The skipped variable makes the final answer 0, yet the loop goes on with the
                    // remaining ones.
                    TraceErr("Warning: Variable '" + variable->GetAttribute(2u) +
                             "' is bound through a binding group of another resource. Skipped.");
                    result = 0;
                } else if (WriteSymbolToDatabase(variable, config, resourceRef, 0, 1, 1, 0) == 0) {
                    result = 0;
                }
            }
            UpdateProgress(0);
        }
        // Runs whatever the result so far, unlike the updates below, which need an import without
        // failures that is not nested in another.
        UpdatePendingBindingErrorSymbols();
        if (result && !IsNested()) {
            UpdatePendingArrayBaseType();
            UpdatePendingStructureFields();
            UpdatePendingSymbols();
            // Read after the three updates, so that a declaration failure recorded during them
            // still turns the answer to 0.
            if (IsDeclarationFailed()) result = 0;
        }
        return result;
    });
}
