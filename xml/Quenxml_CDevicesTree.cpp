/*
 * Moves two parts of a resource between the project database and XML: its I/O device instances,
 * and the wiring of its variables. An export creates the root element and fills it from database
 * rows. An import first checks the document root and the resource, then needs a successful
 * database backup, and only then writes, inside RunImport. The two imports differ in strictness:
 * the devices return the writer's own result, while the wiring carries on past a variable that
 * fails and reports it.
 */
#include "xml/Quenxml_CDevicesTree.h"

#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Format;

Quenxml_CDevicesTree::Quenxml_CDevicesTree(const std::string& projectPath, const std::string& targetPath,
                                           const std::string& binPath, Quenxml_IOutput* output,
                                           Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import)
    : Quenxml_CResourceTree(projectPath, targetPath, binPath, QUENXML_DOC_RESOURCE_PROPERTIES, output, dataServer, 0,
                            infoElement, import) {}

int Quenxml_CDevicesTree::MakeFromDatabase(int32_t resourceRef) {
    return MakeSectionDocument(121, resourceRef, "Reading Device Instances for resource...", "I/O device instances",
                               [&](Quenxml_CElement* root) { MakeDevicesFromDatabase(root, resourceRef); });
}

int Quenxml_CDevicesTree::WriteToDatabase(int32_t resourceRef) {
    Quenxml_CElement* root = GetRoot();
    if (!root || !IsResourceRefValid(resourceRef)) return 0;
    const int32_t target = FindRefTargetFromConfig(FindRefConfigFromResource(resourceRef));
    if (!BackupDatabase()) return 0;
    return RunImport([&]() -> int32_t { return WriteDevicesToDatabase(root, resourceRef, target, 0); });
}

Quenxml_CWiringTree::Quenxml_CWiringTree(const std::string& projectPath, const std::string& targetPath,
                                         const std::string& binPath, Quenxml_IOutput* output,
                                         Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement, int import)
    : Quenxml_CResourceTree(projectPath, targetPath, binPath, QUENXML_DOC_RESOURCE_WIRING, output, dataServer, 0,
                            infoElement, import) {}

int Quenxml_CWiringTree::MakeFromDatabase(int32_t resourceRef) {
    Ruk_CDataServer* server = GetDataServer();
    auto* root = new Quenxml_CElement(nullptr, 122, resourceRef);
    MakeRoot(root, 0);
    SetRoot(root);
    UpdateProgress(0);
    // Without a server the document is the root alone, with no info element, and the answer is
    // still 1.
    if (!server) return 1;
    // One list receives both queries: the globals first, then the POU variables, which are asked
    // for only when the first query answered 1.
    Ruk_CObList rows;
    if (server->DsGetGlobalVariablesFromResource(rows, resourceRef) == 1)
        server->DsGetAllPOUsAndLocalVariables(rows, resourceRef);
    if (!rows.IsEmpty()) {
        TraceTitle("Reading Wired Variables.");
        SetProgress(static_cast<int>(rows.GetCount()));
        for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>()) {
            // A free channel's own variable is no wired variable: the
            // device instance makes it.
            if (!row->m_Wiring.empty() && row->m_RefVarInstance != 4)
                MakeSymbolFromDatabase(root, row, GetGroupName(resourceRef, row->m_RefGroup), 1, 0, 0);
            // Skipped rows count too, because the progress total was set from all rows.
            UpdateProgress(0);
        }
    }
    MakeAllTypesFromDatabase(root, 0);
    MakeLibFromDatabase(root);
    MakeOwnInfoElement(122, "Wired variables");
    return 1;
}

int32_t Quenxml_CWiringTree::WriteToDatabase(int32_t resourceRef) {
    Quenxml_CElement* root = GetRoot();
    if (!root || !IsResourceRefValid(resourceRef)) return 0;
    const int32_t config = FindRefConfigFromResource(resourceRef);
    if (!BackupDatabase()) return 0;
    // A variable that cannot be written is reported and the others are
    // still written: the answer is then 0, but what was written stays.
    int32_t result = resourceRef;
    // The lambda answers 1 even after a failed variable and records the failure in `result`, so a
    // partial import does not look like a failed run to RunImport.
    const int32_t ran = RunImport([&]() -> int32_t {
        // A failed library write skips the types, but the variables below are still tried.
        if (!WriteLibToDatabase(root) || !WriteTypesToDatabase(root)) result = 0;
        SetProgress(static_cast<int>(root->GetChildList().size()));
        TraceTitle("Importing Wired Variables");
        for (Quenxml_CElement* child : root->GetChildList()) {
            if (child->GetTag() == "variable" && !WriteSymbolToDatabase(child, config, resourceRef, 0, 1, 1, 1)) {
                TraceErr(Format("Warning: Unable to wire the '%s' variable. Symbol was not found in project.",
                                child->GetAttribute(2u)));
                result = 0;
            }
            UpdateProgress(0);
        }
        return 1;
    });
    // Both values matter: `ran` is 0 when the import as a whole failed, and `result` is 0 when a
    // single item did. Only when both are non-zero does the caller get the resource reference.
    return ran ? result : 0;
}
