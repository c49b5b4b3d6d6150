// Two small exchange documents of one part of a project each: the compiler
// and run-time properties of one resource (kind 5, "urn:resourceProperties",
// root "resourceProperties"), and the project's defined words (kind 10,
// "urn:projectDefinedWords", root "definedWords").
#pragma once

#include <cstdint>
#include <string>

#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResourceTree.h"

class Quenxml_CResPropertiesTree : public Quenxml_CResourceTree {
public:
    Quenxml_CResPropertiesTree(const std::string& projectPath, const std::string& targetPath,
                               const std::string& binPath, Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                               Quenxml_CElement* infoElement, int import);

    // Always 1 (a resource without properties gives the root alone).
    int MakeFromDatabase(int32_t resourceRef);
    // 0 for a resource that is not in the project or a document without
    // root; else the result of the properties writer, inside a backup of
    // the project database that a failure puts back.
    int WriteToDatabase(int32_t resourceRef);
};

class Quenxml_CDefinedWordsTree : public Quenxml_CProjectTree {
public:
    // The info element is not used.
    Quenxml_CDefinedWordsTree(const std::string& projectPath, const std::string& targetPath,
                              const std::string& binPath, Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                              Quenxml_CElement* infoElement, int import);

    int MakeFromDatabase();
    // A defined word of the same name is replaced; 1 when no document is
    // loaded.
    int WriteToDatabase();
};
