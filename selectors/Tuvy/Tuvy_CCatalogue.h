#pragma once
// The block selector's catalogue: every block description the selection
// dialog can list, with the context it was read in. It reads through the
// caller's Ruk_CDataServer only, keeps the standard part (operators,
// standard and system functions, standard function blocks, data types)
// from the initialisation and re-reads the rest at every showing. The
// dialog (Tuvy_CDiaBlock) shows it; nothing here needs a window.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"
#include "selectors/Tuvy/Tuvy_CObBlock.h"

class Ruk_CDataServer;

// Group filters with a meaning of their own.
inline constexpr const char* TUVY_GROUP_ALL = "(All)";
inline constexpr const char* TUVY_GROUP_USER = "(User Defined)";
inline constexpr const char* TUVY_GROUP_DATA_TYPES = "(Data Types)";

// POU kinds of a block description.
enum Tuvy_EPOUType : int32_t {
    TUVY_POU_FUNCTION = 2,
    TUVY_POU_FUNCTION_BLOCK = 3,
    TUVY_POU_OPERATOR = 5,
};

// One row of the block list.
struct Tuvy_ListRow {
    Tuvy_CObBlock* block = nullptr;
    std::string name, type, comment;
    // What a user reads: the block's kind ("Operator", "Function", ...,
    // with its library) and what it takes and gives ("BOOL, BOOL... -> BOOL").
    std::string kind, takes;
    int library = 0;  // item data 1: drawn marked as a library block
};

class TUVY_API Tuvy_CCatalogue {
public:
    Tuvy_CCatalogue() = default;
    ~Tuvy_CCatalogue();

    // --- context ---
    Ruk_CDataServer* m_pServer = nullptr;
    int m_bIec61499 = 0;
    int m_bCompositeFB = 0;
    uint16_t m_uDictionaryKind = 0;
    int m_bEnEno = 0;
    int m_bMustCreateInstance = 0;
    int32_t m_lRefConfig = 0;
    int32_t m_lRefResource = 0;
    int32_t m_lRefTarget = 0;
    int32_t m_lRefPOU = 0;  // the POU being edited
    int16_t m_iPOUType = 0;
    int m_bGeneration3 = 0;
    int m_bFunctionsOnly = 0;
    Ruk_CTTargetFeatures m_Features;
    std::string m_strIniFile;  // the initialisation file DsInitialization found
    std::string m_strGroupFilter;  // remembered between showings

    // --- the three initialisations (the interface's Tuvy_Init*) ---
    void InitServer(Ruk_CDataServer* server);
    void LoadStandardPart();  // operators, standard and system functions, standard blocks
    void LoadDictionaryPart();

    // --- loaders ---
    void LoadOperators();
    void LoadStandardFunctions();
    void LoadSystemFunctions();
    void LoadStandardFunctionBlocks();
    void LoadProjectTypes();
    void LoadLibraryTypes();
    void LoadProjectFunctions();
    void LoadTargetFunctions();
    void LoadFunctionBlocksWithInstances();
    void LoadTargetFunctionBlocks();

    // Before a showing: drops what depends on the resource or the POU.
    void RefreshForShowing();
    // When the dialog opens: the per-showing loaders and the sort.
    void LoadForShowing();
    // Reads the functions-only flag and the target of the configuration.
    void ReadResourceContext();
    // Reads the target of the resource: generation-3 flag and features
    // (a changed feature set reloads the dictionary catalogue).
    void ReadTarget();
    void SortByName();
    void Clear() { m_Blocks.clear(); }

    // The rows of the block list under a group filter (empty: none).
    std::vector<Tuvy_ListRow> ListRows(const std::string& filter) const;
    // The types a block takes and gives: "IN1: ANY_BIT, IN2: ANY_BIT... -> ANY_BIT"
    // ("..." after an extensible input); empty for a data type.
    std::string Takes(const Tuvy_CObBlock& block) const;
    // The texts of the group box, in the order they are added (the box sorts).
    std::vector<std::string> GroupTexts() const;

    // The block of exactly that name (first match), or null.
    Tuvy_CObBlock* FindBlock(const std::string& name) const;
    // The first block whose instance list holds the name.
    Tuvy_CObBlock* FindInstanceBlock(const std::string& name, short& index) const;
    void EmptyInstanceLists();

    // Reads the block's hidden parameters again.
    void ReadHiddenParameters(Tuvy_CObBlock& block) const;
    // Builds the parameter list and counts of a confirmed function or block.
    void BuildParameterList(Tuvy_CObBlock& block) const;
    // Carries the start block's hidden-parameter values over by Order.
    static void CarryOverValues(Tuvy_CObBlock* start, Tuvy_CObBlock& target);

    std::vector<std::unique_ptr<Tuvy_CObBlock>>& Blocks() { return m_Blocks; }
    const std::vector<std::unique_ptr<Tuvy_CObBlock>>& Blocks() const { return m_Blocks; }

private:
    bool AdmitsIec61499(int32_t refPOU, int32_t refLib) const;
    bool IsParameterArray(int32_t refParameter, int32_t refLib) const;
    bool SkippedByFilter(const Tuvy_CObBlock& block, const std::string& filter) const;
    std::string ResourceGroup() const;
    const std::string& TypeName(int32_t refDefType, int32_t refLib) const;

    std::vector<std::unique_ptr<Tuvy_CObBlock>> m_Blocks;
    // Type names by library (0 the project) and type reference, read once.
    mutable std::map<int32_t, std::map<int32_t, std::string>> m_TypeNames;
};
