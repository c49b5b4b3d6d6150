// The exchange document of one configuration (kind 1, "urn:configuration"):
// its row and target, one element per resource (each resource in a
// resource document of its own, "<configuration>.<resource>.xml"), and the
// libraries it uses; "Config.bmp" and the I/O configuration document
// ("<configuration>_IOConfig.xml") travel beside it.
//
// Export: MakeFromDatabase and SaveToXML. Import: LoadFromXML and
// WriteToDatabase, which adds the configuration to the project or replaces
// one inside a backup of the project database, importing its target from
// a target definition file through the target definition tool when the
// project lacks it. The connections to workbench networks and the
// settings of the alarm, event and trend product travel with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xml/Quenxml_CWBTree.h"

class Quenxml_CConfigTree : public Quenxml_CWBTree {
public:
    Quenxml_CConfigTree(const std::string& projectPath, const std::string& targetPath, const std::string& binPath,
                        Quenxml_IOutput* output, Ruk_CDataServer* dataServer, Quenxml_CElement* infoElement,
                        int import);

    int MakeFromDatabase(int32_t configRef, int withResources, int withFiles);
    // The reference of the written configuration; 0 when nothing was kept
    // (the project is then as before).
    int32_t WriteToDatabase(int32_t replacedRef, int32_t projectRef, int replace, const char* name, int restoreFiles);
    // The base's save, then the companion files beside the document.
    int SaveToXML(const std::string& path, int withProgress = 0, int option = 0) override;

    // The protocols of the alarm product's drivers and I/O points (by exact
    // name); 0 or empty when none, or without the database connection.
    int32_t FindRefSarnelProtocol(const std::string& name);
    std::string GetSarnelProtocolName(int32_t protocolRef);
    // Adds a protocol (the name is not looked up first); its reference, 0
    // for an empty name.
    int32_t AddSarnelProtocolName(const std::string& name);
    // The workbench network (table "Zam Network") of a network kind, the
    // last one listed; 0 for 0 or when none.
    int32_t FindRefZamNetwork(int32_t networkRef);
    // The name of the network kind of a workbench network; empty when none.
    std::string GetZamNetworkName(int32_t zamNetworkRef);
    // The "connections" of the configuration element, one "connection" per
    // connection with its "parameter" values; always 1.
    int MakeConnectionsFromDatabase(Quenxml_CElement* root);
    // 0 without element or once stopped, else 1.
    int WriteConnectionsToDatabase(Quenxml_CElement* root, int32_t configRef);

private:
    // The settings of the alarm, event and trend product: the group of
    // table `table` below `parent` (whose reference owns the rows), and
    // back, with the levels below; 0 without the database connection.
    // Database errors raise dao::Exception.
    int MakeSarnelTableFromDatabase(int table, Quenxml_CElement* parent);
    int WriteSarnelTableToDatabase(int table, Quenxml_CElement* element, int32_t owner);
    // Every table of a configuration, when the project has the product's
    // tables; a database error skips the remaining tables (reported).
    int MakeSarnelFromDatabase(Quenxml_CElement* root);
    int WriteSarnelToDatabase(Quenxml_CElement* root, int32_t configRef);
    // Deletes the rows that a replaced configuration owns in those tables,
    // so that the imported rows take their place.
    int DeleteSarnelRows(int32_t configRef);
    int MakeResourcesFromDatabase(Quenxml_CElement* root, int withResources, int withFiles);
    int WriteResourcesToDatabase(Quenxml_CElement* root, int32_t configRef, int32_t projectRef, int replace,
                                 int restoreFiles);
    // Imports the target of the document from its definition file; 1 when
    // the project has the target afterwards.
    int ImportTargetDefinition(const std::string& configName, const std::string& targetName);
    int DeleteDBData(int32_t replacedRef);
    // The bindings that start at the replaced configuration's resources,
    // written again for the resources of the same names afterwards.
    int _BackupBindings(int32_t replacedRef);
    int _RestoreBindings();
    std::vector<std::string> m_ReplacedResourceNames;
    // Copies "Config.bmp" and the I/O configuration document of
    // configuration `name` from folder `from` to folder `to`.
    void CopyCompanions(const std::string& name, const std::string& from, const std::string& to, bool list);
};
