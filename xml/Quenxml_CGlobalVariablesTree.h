// The global variables of one resource as a document of their own (kind 9,
// "urn:resourceGlobalVariables"), with the types, libraries and variable
// groups they use. An import writes them into a resource of the project
// inside a backup of its database, which a failed import puts back.
#pragma once

#include <cstdint>
#include <string>

#include "xml/Quenxml_CResourceTree.h"

class Quenxml_CGlobalVariablesTree : public Quenxml_CResourceTree {
public:
    Quenxml_CGlobalVariablesTree(const std::string& projectPath, const std::string& targetPath,
                                 const std::string& binPath, Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                                 Quenxml_CElement* infoElement, int import);

    // Always 1.
    int MakeFromDatabase(int32_t resourceRef);
    // 0 for a resource that does not exist, a document without root or a
    // writer that failed (the database is then as before); else 1.
    int WriteToDatabase(int32_t resourceRef);
};
