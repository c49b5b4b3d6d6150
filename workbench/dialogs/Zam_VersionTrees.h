#pragma once
// The XML document of a version-controlled element (the project, a
// configuration, a resource or a POU) on the project's database server, as
// a check-in writes it, a get reads it back and a comparison shows it.
#include <memory>
#include <string>

class Quenxml_CWBTree;
class Quenxml_IOutput;
class Ruk_CDataServer;
class Zam_CProjectElement;

// The document of element kind `kind` (0, 1, 2 or 6; null for another)
// writing into and reading from `workingFolder`.
std::unique_ptr<Quenxml_CWBTree> Zam_MakeVersionTree(int kind, Zam_CProjectElement* element,
                                                     const std::string& projectFolder,
                                                     const std::string& workingFolder, const std::string& binFolder,
                                                     Quenxml_IOutput* output, Ruk_CDataServer* server);
// Fills it from the database with the element and its nested documents:
// 1 on success.
int Zam_MakeVersionTreeFromDatabase(Quenxml_CWBTree& tree, int kind, Zam_CProjectElement* element);
