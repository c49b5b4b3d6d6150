/*
 * Carries one resource's global variables from the project database into an element tree and back.
 * Export sets the root first and then hangs the variables, types, libraries and groups below it.
 * Import hands a callback to WriteSubDocumentToDatabase, which supplies the root and the
 * configuration reference; the callback writes the groups and variables and then settles the
 * references left open on the way.
 */
#include "xml/Quenxml_CGlobalVariablesTree.h"

#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"

Quenxml_CGlobalVariablesTree::Quenxml_CGlobalVariablesTree(const std::string& projectPath,
                                                           const std::string& targetPath, const std::string& binPath,
                                                           Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                                                           Quenxml_CElement* infoElement, int import)
    : Quenxml_CResourceTree(projectPath, targetPath, binPath, QUENXML_DOC_GLOBAL_VARIABLES, output, dataServer, 0,
                            infoElement, import) {}

int Quenxml_CGlobalVariablesTree::MakeFromDatabase(int32_t resourceRef) {
    auto* root = new Quenxml_CElement(nullptr, 132, resourceRef);
    MakeRoot(root, 1);
    SetRoot(root);
    TraceTitle("Reading Global Variables...");
    MakeGlobalsFromDatabase(root, resourceRef);
    MakeAllTypesFromDatabase(root, 0);
    MakeLibFromDatabase(root);
    MakeGroupsFromDatabase(root, resourceRef);
    MakeOwnInfoElement(132, "Global variables");
    return 1;
}

int Quenxml_CGlobalVariablesTree::WriteToDatabase(int32_t resourceRef) {
    return WriteSubDocumentToDatabase(resourceRef, [&](Quenxml_CElement* root, int32_t config) -> int32_t {
        int32_t result = 1;
        // The groups come before the variables that name them.
        if (!WriteGroupsToDatabase(root, resourceRef)) result = 0;
        Quenxml_CElement* globals = root->GetElement(40u, 1, nullptr, nullptr, 0, 0);
        if (globals) {
            SetProgress(static_cast<int>(globals->GetChildList().size()));
            for (Quenxml_CElement* variable : globals->GetChildList()) {
                // The return value is not read here. A variable that could not be declared counts
                // through IsDeclarationFailed below.
                if (variable->GetTag() == "variable") WriteSymbolToDatabase(variable, config, resourceRef, 0, 1, 0, 1);
                UpdateProgress(0);
            }
        }
        // A nested document leaves its open references alone, since they may name elements the
        // outer import has still to write. The failure check comes last because it has to see the
        // outcome of the pending steps too.
        if (result && !IsNested()) {
            UpdatePendingInternalBindings();
            UpdatePendingBindingErrorSymbols();
            UpdatePendingArrayBaseType();
            UpdatePendingStructureFields();
            UpdatePendingSymbols();
            if (IsDeclarationFailed()) result = 0;
        }
        return result;
    });
}
