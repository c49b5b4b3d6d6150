#pragma once
// Zor_CExternalProject: another project, opened through a database server of
// its own, whose exported binding groups, variables, parameter values,
// symbols, types and architecture the external binding dialogs read; the
// lists are read once and the look-ups need no database.
//
// Zor_CExternalProjectResolver turns the stored path of a producer project
// ("..\NAME" for a project folder beside the current one, else a full path;
// looked up without regard to case) into an opened project kept in the
// caller's cache, so that a producer is opened once however many groups
// refer to it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CDataServer;
class Ruk_CTExportedBindingGroups;
class Ruk_CTSymbols;

class Zor_CExternalProject {
public:
    Zor_CExternalProject();
    virtual ~Zor_CExternalProject();
    Zor_CExternalProject(const Zor_CExternalProject&) = delete;
    Zor_CExternalProject& operator=(const Zor_CExternalProject&) = delete;

    // Opens the project folder's database. With a version given (not empty)
    // the stored one must equal it; on a difference the call fails and the
    // stored version is handed back in `version`.
    int Connect(const std::string& path, std::string* version);
    void Disconnect();
    int IsConnected() const { return m_bConnected; }
    int32_t CheckGlobalDatabase(std::vector<std::string>& texts);
    // Keeps the path, connects and reads the architecture.
    int Open(const std::string& path, std::string* version);
    void LoadArchitecture();
    void LoadExportedData();

    // --- look-ups ---
    int32_t GetResourceKey(int32_t resourceNumber) const;
    int32_t GetResourceNumber(int32_t resourceKey) const;
    const Ruk_CTExportedBindingGroups* FindExportedGroup(int32_t groupId,
                                                         int32_t resourceKey) const;
    const Ruk_CTSymbols* FindSymbol(int32_t symbol) const;
    std::string GetSymbolName(int32_t symbol) const;
    std::string GetPouName(int32_t pou) const;
    std::string GetTypeName(int32_t type, int32_t library) const;
    std::string GetNetworkName(int32_t network) const;
    int32_t GetTypeCrc(const std::string& typeName) const;
    void GetDimensions(std::vector<uint32_t>& lower, std::vector<uint32_t>& upper,
                       int32_t symbol) const;

    const std::string& GetPath() const { return m_strPath; }
    const Ruk_CObList& ExportedGroups() const { return m_exportedGroups; }
    const Ruk_CObList& ExportedVariables() const { return m_exportedVariables; }
    const Ruk_CObList& ParameterValues() const { return m_parameterValues; }
    const Ruk_CObList& ParameterDefinitions() const { return m_parameters; }

private:
    int m_bConnected = 0;
    std::unique_ptr<Ruk_CDataServer> m_pServer;
    std::string m_strPath;
    Ruk_CObList m_parameterValues;
    Ruk_CObList m_exportedVariables;
    Ruk_CObList m_exportedGroups;
    Ruk_CObList m_resources;
    Ruk_CObList m_configurations;
    Ruk_CObList m_parameters;
    Ruk_CObList m_dimensions;
    Ruk_CObList m_symbols;
    std::unordered_map<int32_t, const Ruk_CTSymbols*> m_symbolIndex;  // into m_symbols, by key
    Ruk_CObList m_networks;
    Ruk_CObList m_types;
    Ruk_CObList m_pous;
};

// Look-ups in a list of type rows (with those of attached libraries) and of
// dimension rows, shared by a producer project and the current project's
// type checker.
std::string Zor_TypeNameIn(const Ruk_CObList& types, int32_t type, int32_t library);
int32_t Zor_TypeCrcIn(const Ruk_CObList& types, const std::string& typeName);
void Zor_DimensionsIn(const Ruk_CObList& dimensions, int32_t symbol, std::vector<uint32_t>& lower,
                      std::vector<uint32_t>& upper);

// Upper-case producer path -> the project opened for it (owned by the map).
using Zor_ExternalProjectCache = std::map<std::string, std::unique_ptr<Zor_CExternalProject>>;

class Zor_CExternalProjectResolver {
public:
    explicit Zor_CExternalProjectResolver(std::string currentFolder);
    virtual ~Zor_CExternalProjectResolver() = default;

    // The producer project of a stored path, opened and loaded, or nullptr:
    // a folder without a project database raises the flag with text 3367, a
    // database of another version than `version` with text 3369; a project
    // that fails the global database check is not kept either (no text).
    Zor_CExternalProject* OpenProject(const std::string& producerPath,
                                      Zor_ExternalProjectCache* cache, int* messageFlag,
                                      std::string* messageText, const std::string& version);
    Zor_CExternalProject* OpenProject(const std::string& producerPath,
                                      Zor_ExternalProjectCache* cache, const std::string& version);
    // The folder a stored producer path names (relative paths from the
    // current folder's parent), spelt as the disk has it when one matches
    // without regard to case.
    std::string ProducerFolder(const std::string& producerPath) const;

private:
    std::string m_strCurrentFolder;
};
