// The I/O configuration document of one configuration (kind 11,
// "urn:ioconfig", UTF-16, saved beside the project as the configuration's
// "_IOConfig" file): per resource its device instances with channels and
// OEM values and the wiring of its variables. Unlike the exchange
// documents it stays open while the workbench's I/O configuration view
// edits it, and keeps the project database in step with itself.
#pragma once

#include <cstdint>
#include <string>

#include "xml/Quenxml_CWBTree.h"

class Quenxml_CIOConfigTree : public Quenxml_CWBTree {
public:
    // `filePath` null: a new document with an empty "ioTree" and one
    // "resource" per resource of the configuration. `output` (not owned,
    // may be null) is told of invalid wiring and of resources changed.
    Quenxml_CIOConfigTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                          Ruk_CDataServer* dataServer, int32_t configRef, int synchronizeOnOpen,
                          const char* filePath, Quenxml_IOutput* output = nullptr);
    ~Quenxml_CIOConfigTree() override;

    // With `synchronize` set the database is brought in step first (errors
    // of the way are dropped); then the document is saved.
    int SaveToXML(const std::string& path, int synchronize, int withProgress, int option);
    using Quenxml_CWBTree::SaveToXML;
    // Writes devices and wiring when forced or when "resources" changed
    // since the last load, synchronisation or save. Always 1.
    int SynchronizeDatabase(int force);
    // Rebuilds the element's children from its document node; 0 for null.
    int VerifyTree(Quenxml_CElement* element);
    int AddResource(const std::string& resourceName);
    int RemoveResource(const std::string& resourceName);
    int VerifyResourceDevices(const char* resourceName);
    int ReplaceAttribute(Quenxml_CElement* element, const std::string& name, const std::string& value);
    // Sets the attribute, creating it when the element has none of that
    // name, in memory and on the element's parser node.
    int CreateAttribute(Quenxml_CElement* element, const std::string& name, const std::string& value);
    // The configuration's folder from the root's "path", written with "\"
    // and read with either separator.
    std::string GetConfigFolder() const;
    int WriteDevicesToDatabase();
    int WriteIOWiringToDatabase();
    int WriteDeviceOfResourceToDatabase(Quenxml_CElement* resource);
    int WriteWiringOfResourceToDatabase(Quenxml_CElement* resource);
    Quenxml_CElement* GetResources() const;
    const Quenxml_CElement& GetSavedResources() const { return m_savedResources; }

private:
    void _VerifyResourceTags(Quenxml_CElement* resources, const std::string& resourceName);
    void KeepResources();
    void ShowInvalidWiring(const std::string& text) {
        if (m_pNotify) m_pNotify->ShowMessage(text);
    }

    int32_t m_lConfig = 0;
    Quenxml_CElement m_savedResources;
    Quenxml_IOutput* m_pNotify = nullptr;
};
