// Two resource sub-documents: the I/O device instances of one resource
// (root "deviceInstances"; saved as the properties document's kind, so its
// namespace is "urn:resourceProperties"), and the wiring of a resource's
// variables to I/O channels (kind 7, "urn:resourceWiring", root
// "wiredVars").
#pragma once

#include <cstdint>
#include <string>

#include "xml/Quenxml_CResourceTree.h"

class Quenxml_CDevicesTree : public Quenxml_CResourceTree {
public:
    Quenxml_CDevicesTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                         Quenxml_IOutput* output, Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement,
                         int import);

    // Always 1 (a resource without devices gives the root alone).
    int MakeFromDatabase(int32_t resourceRef);
    // 0 for a resource that is not in the project or a document without
    // root; else, inside a backup of the project database, the devices
    // writer for the resource's target: 1, or 0 with the database restored.
    int WriteToDatabase(int32_t resourceRef);
};

class Quenxml_CWiringTree : public Quenxml_CResourceTree {
public:
    Quenxml_CWiringTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                        Quenxml_IOutput* output, Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement,
                        int import);

    // Every wired variable of the resource: its global variables, then
    // those of its POUs (with their POU as scope). Always 1.
    int MakeFromDatabase(int32_t resourceRef);
    // The resource reference when every variable was written, else 0 (the
    // variables that could be written stay).
    int32_t WriteToDatabase(int32_t resourceRef);
};
