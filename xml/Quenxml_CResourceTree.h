// The exchange document of one resource (kind 2, "urn:resource"): its row,
// global variables, variable groups, properties, the data types and libraries its
// variables use, and its POUs, each in a POU document of its own beside
// this one ("<configuration>.<resource>.<POU>.xml").
//
// Export: MakeFromDatabase and SaveToXML. Import: LoadFromXML and
// WriteToDatabase, which adds the resource to a configuration of the
// project or replaces one, inside a backup of the project database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "xml/Quenxml_CWBTree.h"

class Quenxml_CResourceTree : public Quenxml_CWBTree {
public:
    Quenxml_CResourceTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                          Quenxml_IOutput* output, Ruk_CDataServer* dataServer, int withTargetName,
                          Quenxml_CElement* infoElement, int import);
    // The same for the resource sub-documents, of their own kinds.
    Quenxml_CResourceTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                          uint16_t documentType, Quenxml_IOutput* output, Ruk_CDataServer* dataServer,
                          int withTargetName, Quenxml_CElement* infoElement, int import);

    // 1 on success (also for a resource that does not exist), 0 when a POU
    // document could not be made or saved.
    int MakeFromDatabase(int32_t resourceRef, int withNestedDocuments, int dependentFiles);
    // The reference of the written resource, 0 on failure (the project is
    // then as before). `replacedResource`: the resource replaced, or 0;
    // `name` and `configName`: where to write it (null: as the document says).
    int32_t WriteToDatabase(int32_t replacedResource, int32_t projectRef, int replacePOUs, const char* name,
                            const char* configName, int dependentFiles);
    const std::string& GetCurrentConfigName() const { return m_strCurrentConfigName; }
    // 1 when a POU of the resource is missing from the document's POUs.
    int _IsAnyPOUDeleted(int32_t resourceRef);

protected:
    // The import of a resource sub-document into resource `resourceRef`:
    // refused (0) for a resource that does not exist or a document without
    // root; otherwise, inside a backup of the project database, the
    // document's libraries and types, then `body` (root, configuration);
    // 0 when a writer failed, and the database is then as before.
    int WriteSubDocumentToDatabase(int32_t resourceRef,
                                   const std::function<int32_t(Quenxml_CElement*, int32_t)>& body);
    // A sub-document of one section: root of `rootType` (reference: the
    // resource), the title, the section, the info element; three steps.
    int MakeSectionDocument(int rootType, int32_t resourceRef, const char* title, const char* infoName,
                            const std::function<void(Quenxml_CElement*)>& section);
    int MakeGlobalsFromDatabase(Quenxml_CElement* root, int32_t resourceRef);
    int MakeGroupsFromDatabase(Quenxml_CElement* root, int32_t resourceRef);
    int WriteGroupsToDatabase(Quenxml_CElement* root, int32_t resourceRef);
    int MakePropertiesFromDatabase(Quenxml_CElement* root, int32_t resourceRef);
    // The "devices" section: every device instance of the resource that is
    // not a part of a complex one. The result of the last complex device
    // made (1 when there is none).
    int MakeDevicesFromDatabase(Quenxml_CElement* root, int32_t resourceRef);
    // Writes the instances of the "devices" section for the target; a device
    // whose definition the target lacks, or whose index another device's
    // instance holds, is reported and skipped. The result of the last device
    // written (1 when none; 0 without root or once stopped).
    int WriteDevicesToDatabase(Quenxml_CElement* root, int32_t resourceRef, int32_t targetRef, int wire);
    int WritePropertiesToDatabase(Quenxml_CElement* root, int32_t resourceRef);
    // The values the resource gives to the parameters of its connections
    // ("connectParas"), networks ("resNetParas") and target ("resParas");
    // a parameter the project lacks is reported and skipped. The writer
    // answers 0 without root or resource, or once stopped.
    int MakeParametersFromDatabase(Quenxml_CElement* root, int32_t resourceRef);
    int WriteParametersToDatabase(Quenxml_CElement* root, int32_t resourceRef);

private:
    int MakePOUsFromDatabase(Quenxml_CElement* root, int32_t resourceRef, int withNestedDocuments,
                             int dependentFiles);
    int WriteGlobalsToDatabase(Quenxml_CElement* root, int32_t resourceRef);
    int WritePOUsToDatabase(Quenxml_CElement* root, int32_t resourceRef, int replace, int dependentFiles);
    // `userVariableSize`: the document's size of the user variables; when
    // the replaced resource had another, the project's build files go.
    int DeleteDBData(int32_t resourceRef, int32_t userVariableSize);
    // Remembers the configuration of resource `resourceRef` and makes its
    // name the current configuration name; false when there is no such
    // resource.
    bool RememberConfigurationOf(int32_t resourceRef);
    // One parameter section (0 connections, 1 networks, 2 target): the
    // items (parameter and network or target names; an empty parameter
    // name gives no item) with their values, and back: `write` answers 1
    // when written, 0 when the write failed, -1 when the parameter is not
    // in the project.
    int MakeParameterSection(Quenxml_CElement* root, int section,
                             const std::vector<std::pair<std::string, std::string>>& items,
                             const std::vector<std::string>& values);
    int WriteParameterSection(Quenxml_CElement* root, int32_t resourceRef, int section,
                              const std::function<int(const std::string&, const std::string&, const std::string&)>& write);
    // The bindings that start at the replaced resource, kept before it is
    // emptied and written again for the resource written in its place.
    int _BackupBindings(int32_t resourceRef);
    int _RestoreBindings(int32_t newResource);

    int32_t m_lRememberedConfig = 0;
    std::string m_strCurrentConfigName;
    int32_t m_bWithTargetName = 0;
    // Cleared when the resource goes into another configuration than its
    // document names, on a target other than the simulator: the device
    // import then asks first.
    int32_t m_bDevicesAllowed = 1;
};
