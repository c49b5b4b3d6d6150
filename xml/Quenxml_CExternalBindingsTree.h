// The bindings of one resource with other projects as a document of its own
// (kind 8, "urn:resourceExternalBindings"): the resource's imported and
// exported binding groups, the resource's variables that take part in them
// or report their failures, and the types and libraries those use. An
// import writes them into a resource of the project inside a backup of its
// database, which a failed import puts back.
#pragma once

#include <cstdint>
#include <string>

#include "xml/Quenxml_CResourceTree.h"

class Quenxml_CExternalBindingsTree : public Quenxml_CResourceTree {
public:
    Quenxml_CExternalBindingsTree(const std::string& projectPath, const std::string& targetPath,
                                  const std::string& binPath, Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                                  Quenxml_CElement* infoElement, int import);

    // Only this resource's groups and variables; always 1.
    int MakeFromDatabase(int32_t resourceRef);
    // 0 for a resource that does not exist, a document without root, a
    // writer that failed or a variable that cannot be written, among them
    // one whose groups belong to another resource (the database is then as
    // before); else 1.
    int WriteToDatabase(int32_t resourceRef);
};
