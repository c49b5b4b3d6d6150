#pragma once
// Gwi_CDataServer: the variable selector's in-memory model of one scope,
// read through the caller's Ruk_CDataServer. A POU scope holds the POU's
// local variables, its parameters (functions and function blocks), the
// global variables of its resource, the defined words and the system
// variables; a configuration scope holds, for every resource, its global
// variables and those of its programs, with keys that carry the POU and
// resource names. Servers live in a process-wide cache, one per scope, and
// re-read the database only when the resource's modification stamp changed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/recordsets/base/Ruk_Object.h"
#include "selectors/Gwi/Gwi_CEntries.h"

class Ruk_CTSymbols;
class Ruk_CQParameterOfFFB;
class Ruk_CTFields;

// A fixed text of the library by its number: from the language module of
// the user's interface language ("GWI", exporting GwiLanguageText) when
// one is installed and translates it, else `english`. Read at every call.
GWI_API std::string Gwi_Text(int number, const char* english);
// Chooses the language module again from the current settings (the library
// does so once, before its first text); true when one was loaded.
GWI_API bool Gwi_LoadLanguageModule();

// The fixed texts of the categories, groups and directions.
#define GWI_TEXT_ALL_TYPES Gwi_Text(2821, "All Types")
#define GWI_TEXT_PARAMETERS Gwi_Text(2822, "Parameters")
#define GWI_TEXT_DEFINED_WORDS Gwi_Text(2829, "Defined words")
#define GWI_TEXT_ARRAYS Gwi_Text(2830, "Arrays")
#define GWI_TEXT_STRUCTURES Gwi_Text(2831, "Structures")
#define GWI_TEXT_SYSTEM_VARIABLES Gwi_Text(2847, "System variables")
#define GWI_TEXT_FB_INSTANCES Gwi_Text(2848, "FB instances")
#define GWI_TEXT_ALL_GROUPS Gwi_Text(2866, "All Groups")
#define GWI_TEXT_ALL_DIRECTIONS Gwi_Text(2867, "All Directions")

// Scope kinds of an entry.
enum Gwi_EScope : int { GWI_SCOPE_LOCAL = 0, GWI_SCOPE_GLOBAL = 1, GWI_SCOPE_PARAMETER = 2, GWI_SCOPE_SYSTEM = 3 };

class GWI_API Gwi_CDataServer {
public:
    Gwi_CDataServer(std::string projectPath, std::string projectName, int32_t configuration,
                    std::string configurationName, int32_t resource, std::string resourceName, int32_t pou,
                    std::string pouName);
    ~Gwi_CDataServer();
    Gwi_CDataServer(const Gwi_CDataServer&) = delete;
    Gwi_CDataServer& operator=(const Gwi_CDataServer&) = delete;

    // --- the cache ---
    static Gwi_CDataServer& GetPOUDataServer(Ruk_CDataServer* db, const std::string& projectName,
                                             int32_t configuration, const std::string& configurationName,
                                             int32_t resource, const std::string& resourceName, int32_t pou,
                                             const std::string& pouName);
    static Gwi_CDataServer& GetConfigDataServer(Ruk_CDataServer* db, const std::string& projectName,
                                                int32_t configuration, const std::string& configurationName,
                                                int32_t resource, const std::string& resourceName);
    static void DeleteAllDataServers();

    void Load(Ruk_CDataServer* db);
    void LoadConfig(Ruk_CDataServer* db, int32_t resource);
    int IsReloaded() const { return m_bReloaded; }
    // Files a variable just created, so that the next request keeps the data.
    void AddNewVariable(const Ruk_CTSymbols& row, Ruk_CDataServer* db);
    int32_t GetConfigurationRef() const { return m_lConfiguration; }
    int32_t GetResourceRef() const { return m_lResource; }
    int32_t GetPOURef() const { return m_lPOU; }
    std::string GetProjectPath() const { return m_strProjectPath; }
    std::string GetProjectName() const { return m_strProjectName; }
    std::string GetPOUName() const { return m_strPOUName; }
    std::string GetResourceName() const { return m_strResourceName; }
    int HasParameters() const { return m_bHasParameters; }
    int HasQualifiedKeys() const { return m_bQualifiedKeys; }

    // --- expansions (a tree opens) ---
    void ExpandArrayDimension(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library,
                              const std::string& dimension);
    void ExpandInstance(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t pou, int32_t library);
    void ExpandStructure(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library);
    void ExpandArrayType(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library);
    void ExpandBits(Ruk_CDataServer* db, Gwi_CTree& tree, int32_t type, int32_t library);
    // The name of an array tree's element by its ordinal (row order), and
    // the ordinal of the element a typed name (perhaps not ended yet) means:
    // -1 when it names none. The tree has been opened once.
    std::string ElementName(const Gwi_CTree& tree, int64_t ordinal) const;
    int64_t ElementOrdinal(const Gwi_CTree& tree, const std::string& text) const;
    // The first range of a dimension text ("[-5..5,1..3]"): its bounds, and
    // the text after it; 0 without any digit.
    static int _CutFirstRange(std::string& text, int32_t& lower, int32_t& upper);

    // --- categories and look-ups ---
    Gwi_CContainedItem* GetVariables(std::vector<Gwi_CContainedItem*>& result, int localOnly, int withoutInstances,
                                     const std::string& category, const std::string& group,
                                     const std::string& direction) const;
    void GetTypeList(std::vector<std::string>& result) const;
    void GetGroupList(std::vector<std::string>& result) const;
    static void GetDirectionList(std::vector<std::string>& result);
    std::string GetDefaultType() const;
    int IsVariable(const std::string& key) const;
    Gwi_CContainedItem* FindVariable(const std::string& key) const;
    int FindVariableName(std::string& name) const;
    int IsTypeName(const std::string& text) const;
    static std::string GetTypeText(int index);
    static std::string GetDirectionText(int index);
    // The key of an entry of this server (qualified in configuration scope).
    std::string KeyOf(const std::string& name, const std::string& pou, const std::string& resource) const;

    const std::vector<Gwi_CContainedItem*>& SystemVariables() const { return m_SystemVariables; }

private:
    struct Flags {
        int array = 0, structure = 0, instance = 0;
    };
    void _ClearAll();
    void _CreateProjectTables();
    void _ReadDirections(Ruk_CDataServer* db);
    void _ReadDimensionsForArrays(Ruk_CDataServer* db);
    void _ReadTypes(Ruk_CDataServer* db, int32_t resource);
    void _ReadGroups(Ruk_CDataServer* db);
    const class Ruk_CTPOU* _ReadPOURow(Ruk_CDataServer* db, Ruk_CObList& rows) const;
    int32_t _ReadPOUType(Ruk_CDataServer* db);
    int _IsIec61499Block(Ruk_CDataServer* db);
    void _ReadParameters(Ruk_CDataServer* db);
    void _ReadLocalVariables(Ruk_CDataServer* db);
    void _ReadGloabalVariables(Ruk_CDataServer* db);
    void _ReadDefinedWords(Ruk_CDataServer* db);
    void _ReadSystemVariables(Ruk_CDataServer* db);
    static int32_t _ReadResourceModifDateTime(Ruk_CDataServer* db, int32_t resource);

    static std::string _ElementPrefix(const Gwi_CTree& tree);
    // Fits the tree's page start to a page of its elements; true (the old
    // page's entries dropped) when that page is not the one read.
    bool _TakePage(Gwi_CTree& tree);
    void _DropChildren(Gwi_CTree& tree);

    void _AddVariables(Ruk_CDataServer* db, int scope, Ruk_CObList& rows);
    void _AddVariable(Ruk_CDataServer* db, int scope, const Ruk_CTSymbols& row);
    void _AddParameter(Ruk_CDataServer* db, int scope, const Ruk_CQParameterOfFFB& row, Gwi_CTree* parent);
    void _AddField(Ruk_CDataServer* db, int scope, const Ruk_CTFields& row, Gwi_CTree* parent);
    struct EntryValues {
        std::string name, pouName, alias, comment, resourceName, wiring;
        int32_t symbol = 0, direction = 0, type = 0, library = 0, instanceMark = 0, group = -1;
        bool parameterRow = false;
    };
    void _AddEntry(Ruk_CDataServer* db, int scope, const EntryValues& values, Gwi_CTree* parent);
    void _CreateEntry(int scope, Flags flags, int32_t type, int32_t library, Gwi_VariableTexts texts,
                      const std::string& ownDimension, Gwi_CTree* parent, bool bit);
    void _GetTypeTexts(Ruk_CDataServer* db, int scope, Flags flags, const EntryValues& values, Gwi_CTree* parent,
                       std::string& direction, std::string& typeName, std::string& dimension) const;
    std::string _GetGroupName(int32_t group) const;
    void _FileTypeRows(int32_t library, Ruk_CObList& rows);
    Gwi_VariableTexts ChildTexts(const Gwi_CTree& tree, std::string name) const;

    int32_t m_lStamp = 0;
    std::string m_strProjectPath, m_strProjectName;
    int32_t m_lConfiguration;
    std::string m_strConfigurationName;
    int32_t m_lResource;
    std::string m_strResourceName;
    int32_t m_lPOU;
    std::string m_strPOUName;
    int m_bHasParameters = 0;
    int m_bReloaded = 0;
    int m_bQualifiedKeys = 0;
    int m_bAllTypeNames = 0;
    std::unordered_map<std::string, Gwi_CContainedItem*> m_Keys;
    std::unordered_map<std::string, Gwi_CContainedItem*> m_Aliases;
    std::map<int32_t, std::string> m_ElementaryNames;
    std::map<int32_t, std::map<int32_t, std::string>> m_DerivedNames, m_BlockNames, m_StructureNames, m_ArrayNames;
    std::map<int32_t, std::map<int32_t, int32_t>> m_DataTypeCodes;
    std::map<int32_t, std::map<int32_t, std::pair<int32_t, int32_t>>> m_ElementTypes;
    std::vector<std::string> m_TypeNames;
    std::map<int32_t, std::string> m_Directions, m_ParDirections;
    std::map<int32_t, int32_t> m_ResourceStamps;
    std::vector<std::unique_ptr<Gwi_CContainedItem>> m_AllEntries;
    std::vector<Gwi_CContainedItem*> m_Variables, m_LocalVariables, m_Parameters, m_DefinedWords,
        m_SystemVariables, m_FBInstances, m_LocalFBInstances;
    Ruk_CObList m_Groups;
    std::map<int32_t, Ruk_CObList> m_ArrayDimensions;
};
