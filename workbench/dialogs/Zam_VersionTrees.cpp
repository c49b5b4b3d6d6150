/*
 * Creates the XML document object that fits an element's kind and fills it from the database. The
 * two functions are called in that order with the same kind and element: the first chooses the
 * concrete tree class, and the second casts the base reference back to it. A kind without a
 * document gives null from the first and 0 from the second.
 */
#include "workbench/dialogs/Zam_VersionTrees.h"

#include "projectmodel/Zam_CConfiguration.h"
#include "projectmodel/Zam_CResource.h"
#include "xml/Quenxml_CConfigTree.h"
#include "xml/Quenxml_CPOUTree.h"
#include "xml/Quenxml_CProjectTree.h"
#include "xml/Quenxml_CResourceTree.h"

// The rows a document writes are up to date: it is not an exchange file's
// import (flag 0).
std::unique_ptr<Quenxml_CWBTree> Zam_MakeVersionTree(int kind, Zam_CProjectElement* element, const std::string& projectFolder,
                                          const std::string& workingFolder, const std::string& binFolder,
                                          Quenxml_IOutput* output, Ruk_CDataServer* server) {
    switch (kind) {
        case ZAM_TYPE_PROJECT:
            return std::make_unique<Quenxml_CProjectTree>(projectFolder, workingFolder, binFolder, output, server, 0);
        case ZAM_TYPE_CONFIGURATION:
            return std::make_unique<Quenxml_CConfigTree>(projectFolder, workingFolder, binFolder, output, server,
                                                         nullptr, 0);
        case ZAM_TYPE_RESOURCE:
            return std::make_unique<Quenxml_CResourceTree>(projectFolder, workingFolder, binFolder, output, server, 1,
                                                           nullptr, 0);
        case ZAM_TYPE_PROGRAM: {
            // The element is used in this case alone. A POU without a configuration or resource
            // gets an empty name in that place.
            Zam_CConfiguration* configuration = element->GetConfiguration();
            Zam_CResource* resource = element->GetResource();
            return std::make_unique<Quenxml_CPOUTree>(projectFolder, workingFolder, binFolder,
                                                      configuration ? configuration->GetName() : std::string(),
                                                      resource ? resource->GetName() : std::string(), output, server,
                                                      nullptr, 0);
        }
        default:
            return nullptr;
    }
}

int Zam_MakeVersionTreeFromDatabase(Quenxml_CWBTree& tree, int kind, Zam_CProjectElement* element) {
    // Read before the kind is looked at, so the element must not be null here, even for a kind
    // that has no document.
    const int32_t ref = element->GetReference();
    switch (kind) {
        // The casts are not checked at run time. A tree made for another kind would be undefined
        // behaviour, so kind must be the value given to Zam_MakeVersionTree.
        case ZAM_TYPE_PROJECT: return static_cast<Quenxml_CProjectTree&>(tree).MakeFromDatabase(ref, 1, 0);
        case ZAM_TYPE_CONFIGURATION: return static_cast<Quenxml_CConfigTree&>(tree).MakeFromDatabase(ref, 1, 0);
        case ZAM_TYPE_RESOURCE: return static_cast<Quenxml_CResourceTree&>(tree).MakeFromDatabase(ref, 1, 0);
        case ZAM_TYPE_PROGRAM: {
            // A POU's document also needs the reference of its resource; 0 stands for a POU that
            // has none.
            Zam_CResource* resource = element->GetResource();
            return static_cast<Quenxml_CPOUTree&>(tree).MakeFromDatabase(ref, resource ? resource->GetReference() : 0,
                                                                         1, 0);
        }
        default: return 0;
    }
}

