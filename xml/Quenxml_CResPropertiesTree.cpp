/*
 * Builds and imports two small documents by borrowing the section builders and writers of the
 * larger resource and project trees. The resource properties go through MakeSectionDocument on
 * export and through a backup and RunImport on import, while the defined words call their reader
 * and writer directly.
 */
#include "xml/Quenxml_CResPropertiesTree.h"

Quenxml_CResPropertiesTree::Quenxml_CResPropertiesTree(const std::string& projectPath, const std::string& targetPath,
                                                       const std::string& binPath, Quenxml_IOutput* output,
                                                       Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement,
                                                       int import)
    : Quenxml_CResourceTree(projectPath, targetPath, binPath, QUENXML_DOC_RESOURCE_PROPERTIES, output, dataServer, 0,
                            infoElement, import) {}

int Quenxml_CResPropertiesTree::MakeFromDatabase(int32_t resourceRef) {
    return MakeSectionDocument(120, resourceRef, "Reading Properties for resource...", "Resource properties",
                               [&](Quenxml_CElement* root) { MakePropertiesFromDatabase(root, resourceRef); });
}

int Quenxml_CResPropertiesTree::WriteToDatabase(int32_t resourceRef) {
    Quenxml_CElement* root = GetRoot();
    // Both conditions are checked before the backup, so a refused call leaves the database
    // untouched.
    if (!root || !IsResourceRefValid(resourceRef)) return 0;
    if (!BackupDatabase()) return 0;
    return RunImport([&]() -> int32_t { return WritePropertiesToDatabase(root, resourceRef); });
}

Quenxml_CDefinedWordsTree::Quenxml_CDefinedWordsTree(const std::string& projectPath, const std::string& targetPath,
                                                     const std::string& binPath, Quenxml_IOutput* output,
                                                     Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement,
                                                     int import)
    : Quenxml_CProjectTree(projectPath, targetPath, binPath, QUENXML_DOC_DEFINED_WORDS, output, dataServer, import) {
    (void)infoElement;
}

int Quenxml_CDefinedWordsTree::MakeFromDatabase() {
    auto* root = new Quenxml_CElement(nullptr, 133, 0);
    TraceTitle("Reading Define Words...");
    // The result of MakeRoot is not used: what counts is whether the defined words could be read,
    // and the information element is made in either case.
    MakeRoot(root, 0);
    SetRoot(root);
    const int result = MakeDefineWord(root);
    MakeOwnInfoElement(133, "Defined Words");
    return result;
}

int Quenxml_CDefinedWordsTree::WriteToDatabase() {
    TraceTitle("Importing Define Words");
    Quenxml_CElement* root = GetRoot();
    // Without a loaded document there is nothing to import, and that counts as success.
    return root ? WriteDefineWord(root) : 1;
}
