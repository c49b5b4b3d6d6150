/*
 * Fills m_Blocks with the operators, functions, function blocks and data types a selection can
 * offer, and answers questions about that list. InitServer comes first, because nearly all the
 * loaders read through the server and return without blocks when there is none. The standard part
 * outlives a showing: RefreshForShowing drops the project and target blocks, and LoadForShowing
 * reads them again and sorts. The group text each loader gives a block is what GroupTexts offers
 * and ListRows later compares. m_Blocks owns the blocks, so pointers handed out last only as long
 * as their block stays in it.
 */
#include "selectors/Tuvy/Tuvy_CCatalogue.h"

#include <algorithm>

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/types/Ruk_CHiddenParameters.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "selectors/Tuvy/Tuvy_Operators.h"

namespace {

using plat::text::EqualsNoCase;

constexpr int32_t kLanguageExcluded = 6;  // library blocks of this language are not offered

// A direction in neither set belongs to no side: Takes leaves such a parameter of a POU out of its
// text, and BuildParameterList does not add it to the block.
bool IsInput(int32_t direction) { return direction == 1 || direction == 5 || direction == 7; }
bool IsOutput(int32_t direction) { return direction == 3 || direction == 6 || direction == 8; }

// "Lib:" and the library's file name, or nothing when the name holds no
// folder separator.
std::string LibraryGroup(const std::string& libraryName) {
    // Either separator counts and the last one wins: "C:\Libs/Motion.lib" gives "Lib:Motion.lib",
    // while a bare "Motion.lib" gives an empty group.
    const size_t slash = libraryName.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : "Lib:" + libraryName.substr(slash + 1);
}

// The group of a POU row by the library group rule.
std::string LibraryRuleGroup(const std::string& libraryName, const std::string& groupName) {
    // The row's own group is used only when there is no library name. A library name without a
    // folder gives an empty group and does not fall back to groupName.
    return libraryName.empty() ? groupName : LibraryGroup(libraryName);
}

// Data type 4 is an array, 5 a structure, and every other value counts as a plain type.
std::string TypeCode(int32_t dataType) { return dataType == 4 ? "ITA" : dataType == 5 ? "ITS" : "SIT"; }

// A block filled from a POU row of a function or function-block listing.
template <class Row>
std::unique_ptr<Tuvy_CObBlock> BlockFromPOU(const Row& row, const char* code) {
    auto block = std::make_unique<Tuvy_CObBlock>();
    block->AssignName(row.m_Name);
    block->AssignSingleTextLine(row.m_SingleTextLine);
    block->AssignRefPOUType(row.m_RefPOUtype);
    block->AssignRefPOU(row.m_RefPOUs);
    block->AssignRefLocalization(row.m_RefLocalization);
    block->AssignHelp(row.m_Help);
    block->AssignComment(row.m_Comment);
    // Decided at compile time, so the function-block row type need not have an m_RefDefType
    // member. Group and hidden parameters are left to the caller, since their rules differ between
    // listings.
    if constexpr (std::is_same_v<Row, Ruk_CPOUFunctions>) block->AssignRefDefType(row.m_RefDefType);
    block->AssignBlockType(code);
    block->AssignRefLib(row.m_lRefLibrary);
    block->AssignNameLib(row.m_strLibraryName);
    return block;
}

// Makes a parameter row that has no record in the database. Its type reference 1 is the one
// BuildParameterList tests for when it decides whether a block's own first parameter can stand in
// for this row.
std::unique_ptr<Ruk_CQParameterOfFFB> EnableRow(bool input) {
    auto row = std::make_unique<Ruk_CQParameterOfFFB>();
    row->m_Name = row->m_ShortName = input ? "EN" : "ENO";
    row->m_RefDefType = 1;
    row->m_RefParDirection = input ? 1 : 3;
    row->m_SingleTextLine = input ? "Enable block" : "Rung state";
    return row;
}

// The kind a user reads for a block code.
std::string BlockKind(const std::string& code) {
    struct Kind {
        const char* code;
        const char* text;
    };
    static constexpr Kind kKinds[] = {
        {"OPE", "Operator"},       {"SFU", "Function"},       {"IFU", "Function"},       {"CFU", "C function"},
        {"SFB", "Function block"}, {"IFB", "Function block"}, {"CFB", "C function block"}, {"SIT", "Data type"},
        {"ITA", "Array type"},     {"ITS", "Structure type"},
    };
    for (const auto& kind : kKinds)
        if (code == kind.code) return kind.text;
    // A code missing from the table is shown as it is.
    return code;
}

}  // namespace

Tuvy_CCatalogue::~Tuvy_CCatalogue() = default;

// Looks a type name up in a cache held per library, where reference 0 means the project's own
// types. An unknown type gives "?".
const std::string& Tuvy_CCatalogue::TypeName(int32_t refDefType, int32_t refLib) const {
    auto found = m_TypeNames.find(refLib);
    if (found == m_TypeNames.end()) {
        // The entry is created before the server is asked, so the second find below succeeds even
        // without a server, and each library is read only once.
        auto& names = m_TypeNames[refLib];
        if (m_pServer) {
            // The flag is state of the server and not of this query, so its earlier value is saved
            // here and put back after the read.
            const int previous = m_pServer->DsGetAddLibrariesObjectsInListsFlag();
            m_pServer->DsSetAddLibrariesObjectsInListsFlag(0);
            Ruk_CObList rows;
            const int read = refLib == 0 ? m_pServer->DsGetTypes(rows, nullptr) : m_pServer->DsGetTypesForLib(rows, refLib);
            if (read == 1)
                for (auto* row : rows.OfType<Ruk_CTDefinitionType>()) names[row->m_RefDefType] = row->m_Name;
            m_pServer->DsSetAddLibrariesObjectsInListsFlag(previous);
        }
        found = m_TypeNames.find(refLib);
    }
    // Static because the method returns a reference, which must outlive the call.
    static const std::string unknown = "?";
    const auto name = found->second.find(refDefType);
    return name == found->second.end() ? unknown : name->second;
}

// Describes a block as "inputs -> outputs". A function with an input IN of type INT and a BOOL
// result reads "IN: INT -> BOOL"; for a function block the output keeps its name, as in "IN: INT
// -> Q: BOOL". Data types have no such text.
std::string Tuvy_CCatalogue::Takes(const Tuvy_CObBlock& block) const {
    const std::string code = block.BlockType();
    if (code == "SIT" || code == "ITA" || code == "ITS") return std::string();
    std::string inputs, outputs;
    auto add = [](std::string& to, const std::string& text) { to += (to.empty() ? "" : ", ") + text; };
    // An operator's parameters are already in the block, put there by the operators file; those of
    // other blocks are asked from the server.
    if (code == "OPE") {
        const bool extensible = tuvy::IsExtensibleOperator(block.GetName());
        for (const auto& row : block.ParameterList()) {
            if (row->m_Name == "EN" || row->m_Name == "ENO") continue;
            const std::string types = tuvy::OperatorTypeNames(static_cast<uint32_t>(row->m_RefDefType));
            if (IsOutput(row->m_RefParDirection)) {
                add(outputs, types);
                continue;
            }
            add(inputs, types);
            // One input row stands for two operands unless the operator takes a single one. With
            // types T, an extensible operator reads "T, T... -> T", a fixed one "T, T -> T" and a
            // single-input one "T -> T".
            if (!tuvy::IsSingleInputOperator(block.GetName())) add(inputs, types + (extensible ? "..." : ""));
        }
    } else if (m_pServer) {
        Ruk_CObList rows;
        // A failed read gives an empty text, whereas a block without parameters gives " -> ".
        if (m_pServer->DsGetParameterFromPOU(rows, block.GetRefPOU(), block.GetRefLib()) != 1) return std::string();
        const bool function = code == "SFU" || code == "IFU" || code == "CFU";
        for (auto* row : rows.OfType<Ruk_CQParameterOfFFB>()) {
            // For an instance parameter m_RefDefType refers to a function block and not to a data
            // type, as the instance matching further down shows, so no type name is looked up.
            const std::string type = row->m_RefParamInstance == 2 ? std::string("instance")
                                                                   : TypeName(row->m_RefDefType, block.GetRefLib());
            const std::string text = row->m_Name + ": " + type + (row->m_Extend ? "..." : "");
            if (IsInput(row->m_RefParDirection))
                add(inputs, text);
            else if (IsOutput(row->m_RefParDirection))
                add(outputs, function ? type : text);
        }
    }
    return inputs + " -> " + outputs;
}

void Tuvy_CCatalogue::InitServer(Ruk_CDataServer* server) {
    m_pServer = server;
    // A null server is accepted and leaves the catalogue without one; the loaders test for that.
    if (!server) return;
    // A failed initialization is only reported. The server stays set and later loads still ask it.
    if (!server->DsInitialization(m_strIniFile))
        plat::usermsg::MessageBox("Tuvy_CDiaBlock::InitStandardFFB  DsInitialization not OK ");
}

// Appends without clearing, so it expects a list that does not hold the standard blocks yet.
void Tuvy_CCatalogue::LoadStandardPart() {
    LoadOperators();
    LoadStandardFunctions();
    LoadSystemFunctions();
    LoadStandardFunctionBlocks();
}

void Tuvy_CCatalogue::LoadDictionaryPart() {
    // Starts from nothing, because ReadTarget calls this again when the target's features change.
    // The filter goes too, as its group may no longer exist in the new list.
    m_Blocks.clear();
    m_strGroupFilter.clear();
    LoadProjectTypes();
    LoadLibraryTypes();
    // Kind 0 gets operators on top of the types, kinds 1 and 2 get standard function blocks, and
    // the other kinds get types alone.
    if (m_uDictionaryKind == 0) LoadOperators();
    if (m_uDictionaryKind == 1 || m_uDictionaryKind == 2) LoadStandardFunctionBlocks();
}

void Tuvy_CCatalogue::LoadOperators() {
    std::string folder;
    if (m_pServer) {
        Ruk_SettingsHandle settings;
        // Without a server or settings the folder stays empty and the path is just the file name,
        // relative to the working directory.
        if (m_pServer->DsGetSettings(settings) && settings) settings->GetFolder(10, folder);
    }
    std::string path = folder;
    // Adds a separator only where one is lacking: "/cfg" and "/cfg/" both give
    // "/cfg/PyxOperators.dat".
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '/';
    path += "PyxOperators.dat";
    tuvy::ReadOperatorsFile(path, m_bEnEno != 0, m_strIniFile, m_Blocks);
}

// Copies the hidden parameters of a POU into its block. POU and library reference go together
// here, as everywhere a block is identified. A failed read leaves the block as it was.
void Tuvy_CCatalogue::ReadHiddenParameters(Tuvy_CObBlock& block) const {
    if (!m_pServer) return;
    Ruk_CObList rows;
    if (m_pServer->DsGetHiddenParametersOfPOU(rows, block.GetRefPOU(), block.GetRefLib()) != 1) return;
    int index = 0;
    for (auto* row : rows.OfType<Ruk_CHiddenParameters>()) {
        // The block gets an object of its own, since the rows are owned by the list and go with it
        // at the end of this method.
        auto* parameter = new Tuvy_CObParameter;
        parameter->AssignRefParameter(row->m_RefParameter);
        parameter->AssignRefPOU(row->m_RefPOUs);
        parameter->AssignShortName(row->m_ShortName);
        parameter->AssignOrder(row->m_Order);
        parameter->AssignRefParDirection(row->m_RefParDirection);
        parameter->AssignExTend(row->m_Extend);
        parameter->AssignMaxExtend(row->m_NbMaxExtend);
        parameter->AssignStringsize(row->m_StringSize);
        parameter->AssignParamInstance(row->m_RefParamInstance);
        parameter->AssignParamName(row->m_Name);
        parameter->AssignInitValue(row->m_InitValue);
        parameter->AssignRefDefType(row->m_RefDefType);
        parameter->AssignSingleTextLine(row->m_SingleTextLine);
        parameter->AssignTypeName(row->m_TypeName);
        block.AddParam(parameter, index++);
    }
}

void Tuvy_CCatalogue::LoadStandardFunctions() {
    Ruk_CObList rows;
    // The server test must stand first: the query after it is evaluated only when there is a
    // server.
    if (!m_pServer || m_pServer->DsGetPOUFunctionsStd(m_bGeneration3, rows) != 1) return;
    for (auto* row : rows.OfType<Ruk_CPOUFunctions>()) {
        auto block = BlockFromPOU(*row, "SFU");
        block->AssignGroupName(LibraryRuleGroup(row->m_strLibraryName, row->m_GroupName));
        ReadHiddenParameters(*block);
        m_Blocks.push_back(std::move(block));
    }
}

// System functions carry the same code as standard ones, so RefreshForShowing keeps both and both
// read "Function" to the user.
void Tuvy_CCatalogue::LoadSystemFunctions() {
    Ruk_CObList rows;
    if (!m_pServer || m_pServer->DsGetPOUFunctionsSYS(m_bGeneration3, rows) != 1) return;
    for (auto* row : rows.OfType<Ruk_CPOUFunctions>()) {
        auto block = BlockFromPOU(*row, "SFU");
        block->AssignGroupName(LibraryRuleGroup(row->m_strLibraryName, row->m_GroupName));
        ReadHiddenParameters(*block);
        m_Blocks.push_back(std::move(block));
    }
}

void Tuvy_CCatalogue::LoadStandardFunctionBlocks() {
    Ruk_CObList rows;
    if (!m_pServer || m_pServer->DsGetPOUFunctionBlocksStd(m_bGeneration3, rows) != 1) return;
    for (auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
        auto block = BlockFromPOU(*row, "SFB");
        block->AssignGroupName(LibraryRuleGroup(row->m_strLibraryName, row->m_GroupName));
        ReadHiddenParameters(*block);
        m_Blocks.push_back(std::move(block));
    }
}

void Tuvy_CCatalogue::LoadProjectTypes() {
    if (!m_pServer) {
        plat::usermsg::MessageBox("Tuvy_CDiaBlock::_GetStandardTypes, impossible to read database");
        return;
    }
    Ruk_CObList rows;
    // The listing is narrowed by the target's features, which is why ReadTarget loads the
    // dictionary again when they change.
    if (m_pServer->DsGetTypes(rows, &m_Features) != 1) return;
    for (auto* row : rows.OfType<Ruk_CTDefinitionType>()) {
        // Types owned by a library are left to LoadLibraryTypes, which gives them their library
        // group; taking them here as well would list them twice.
        if (row->m_lLibraryReference != 0) continue;
        auto block = std::make_unique<Tuvy_CObBlock>();
        block->AssignName(row->m_Name);
        block->AssignSingleTextLine(row->m_SingleTextLine);
        block->AssignRefPOUType(TUVY_POU_OPERATOR);
        block->AssignBlockType(TypeCode(row->m_RefDataType));
        // This group text doubles as a filter, and SkippedByFilter compares it exactly, so project
        // types must carry precisely this constant.
        block->AssignGroupName(TUVY_GROUP_DATA_TYPES);
        m_Blocks.push_back(std::move(block));
    }
}

void Tuvy_CCatalogue::LoadLibraryTypes() {
    if (!m_pServer) {
        plat::usermsg::MessageBox("Tuvy_CDiaBlock::_GetLibraryTypes, impossible to read database");
        return;
    }
    const int previous = m_pServer->DsGetAddLibrariesObjectsInListsFlag();
    m_pServer->DsSetAddLibrariesObjectsInListsFlag(0);
    Ruk_CObList own, library;
    // Both reads must succeed, because without the project's own types it cannot be told which
    // library types they hide. The own types are read without the feature argument that
    // LoadProjectTypes passes.
    if (m_pServer->DsGetTypes(own, nullptr) == 1 && m_pServer->DsGetTypesOfAllLibs(library) == 1) {
        const auto projectTypes = own.OfType<Ruk_CTDefinitionType>();
        for (auto* row : library.OfType<Ruk_CTDefinitionType>()) {
            // A project type hides every library type of the same name, ignoring case: a project's
            // "Motor" keeps a library's "MOTOR" out of the list.
            const bool shadowed = std::any_of(projectTypes.begin(), projectTypes.end(),
                                              [&](auto* t) { return EqualsNoCase(t->m_Name, row->m_Name); });
            if (shadowed) continue;
            auto block = std::make_unique<Tuvy_CObBlock>();
            block->AssignName(row->m_Name);
            block->AssignBlockType(TypeCode(row->m_RefDataType));
            // The library reference is taken from m_lLibraryReference, and from m_RefLibrary only
            // when the former is zero.
            const int32_t reference = row->m_lLibraryReference ? row->m_lLibraryReference : row->m_RefLibrary;
            block->AssignRefLib(reference);
            std::string name;
            m_pServer->DsGetLibraryStatusFromRef(reference, name);
            // When the server knows no name, the block keeps its library reference but has no
            // group, so a filter on a particular group never shows it.
            if (!name.empty()) {
                block->AssignNameLib(name);
                block->AssignGroupName(LibraryGroup(name));
            }
            m_Blocks.push_back(std::move(block));
        }
    }
    // Reached after a failed read as well, as nothing above returns early; a return added in
    // between would leave the server's flag at 0.
    m_pServer->DsSetAddLibrariesObjectsInListsFlag(previous);
}

// Gives "Res:Main" for a resource called Main. An empty result means no resource is set or it
// could not be read; GroupTexts then offers no group for it.
std::string Tuvy_CCatalogue::ResourceGroup() const {
    if (!m_pServer || m_lRefResource == 0) return std::string();
    Ruk_CObList rows;
    if (m_pServer->DsGetAResource(rows, m_lRefResource) != 1) return std::string();
    auto* row = rows.GetAt<Ruk_CTResource>(0);
    return row ? "Res:" + row->m_Name : std::string();
}

void Tuvy_CCatalogue::LoadProjectFunctions() {
    if (!m_pServer) return;
    const std::string resourceGroup = ResourceGroup();
    Ruk_CObList own;
    if (m_pServer->DsGetPOUFunctions(own, m_lRefResource) == 1) {
        for (auto* row : own.OfType<Ruk_CPOUFunctions>()) {
            auto block = BlockFromPOU(*row, "IFU");
            // A project function that names a library goes to that library's group; the others
            // belong to the resource.
            block->AssignGroupName(row->m_strLibraryName.empty() ? resourceGroup : LibraryGroup(row->m_strLibraryName));
            ReadHiddenParameters(*block);
            m_Blocks.push_back(std::move(block));
        }
    }
    Ruk_CObList library;
    if (m_pServer->DsGetPOUFunctionsOfAllLibs(library, m_lRefTarget, m_lRefResource) == 1) {
        for (auto* row : library.OfType<Ruk_CPOUFunctions>()) {
            auto block = BlockFromPOU(*row, "IFU");
            block->AssignGroupName(LibraryGroup(row->m_strLibraryName));
            ReadHiddenParameters(*block);
            m_Blocks.push_back(std::move(block));
        }
    }
}

// Depends on m_lRefTarget, which ReadResourceContext sets, so that must have run before. The code
// "CFU" makes RefreshForShowing drop these blocks again.
void Tuvy_CCatalogue::LoadTargetFunctions() {
    Ruk_CObList rows;
    if (!m_pServer || m_pServer->DsGetPOUFunctionsForTarget(rows, m_lRefTarget) != 1) return;
    for (auto* row : rows.OfType<Ruk_CPOUFunctions>()) {
        auto block = BlockFromPOU(*row, "CFU");
        block->AssignGroupName(LibraryRuleGroup(row->m_strLibraryName, row->m_GroupName));
        ReadHiddenParameters(*block);
        m_Blocks.push_back(std::move(block));
    }
}

// Decides whether a function block may be offered. In a dictionary (kind other than 0) all are.
// Otherwise the block's IEC 61499 mark must equal m_bIec61499, and a composite block further
// limits the choice to blocks the edited POU already has as instance parameters.
bool Tuvy_CCatalogue::AdmitsIec61499(int32_t refPOU, int32_t refLib) const {
    if (m_uDictionaryKind != 0) return true;
    Ruk_CObList rows;
    bool is1499 = false;
    // A POU that cannot be read counts as not being an IEC 61499 block.
    if (m_pServer->DsGetAPOU(rows, refPOU, refLib) == 1)
        if (auto* pou = rows.GetAt<Ruk_CTPOU>(0)) is1499 = pou->m_Is1499 != 0;
    if (!is1499) return !m_bIec61499;
    if (!m_bIec61499) return false;
    if (!m_bCompositeFB) return true;
    Ruk_CObList uses;
    if (m_pServer->DsGetParametersInstanceOfPOU(uses, m_lRefPOU) != 1) return false;
    // For an instance parameter m_RefDefType holds the reference of the block's POU. The library
    // must match too, since it is part of the block's identity.
    for (auto* use : uses.OfType<Ruk_CQParameterOfFFB>())
        if (use->m_RefDefType == refPOU && use->m_RefLibrary == refLib) return true;
    return false;
}

void Tuvy_CCatalogue::LoadFunctionBlocksWithInstances() {
    if (!m_pServer) return;
    const std::string resourceGroup = ResourceGroup();
    auto take = [&](Ruk_CObList& rows, bool library) {
        for (auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
            // Only blocks at the top level are offered, not those that have a father.
            if (row->m_RefFather != 0) continue;
            if (library && row->m_RefLanguage == kLanguageExcluded) continue;
            if (!AdmitsIec61499(row->m_RefPOUs, row->m_lRefLibrary)) continue;
            auto block = BlockFromPOU(*row, "IFB");
            if (!library)
                block->AssignGroupName(resourceGroup);
            else if (!row->m_strLibraryName.empty())
                block->AssignGroupName(LibraryGroup(row->m_strLibraryName));
            m_Blocks.push_back(std::move(block));
        }
    };
    // The blocks are added before any instance names, because addInstance can only attach a name
    // to a block already in m_Blocks.
    Ruk_CObList own, library;
    if (m_pServer->DsGetPOUFunctionBlocks(own, m_lRefResource) == 1) take(own, false);
    if (m_pServer->DsGetPOUFunctionBlocksOfAllLibs(library, m_lRefTarget, m_lRefResource) == 1) take(library, true);

    // Searches the whole list, so standard function blocks kept from an earlier load also receive
    // their instance names. A name whose block is not in the list is dropped.
    auto addInstance = [&](const std::string& name, int32_t refPOU, int32_t refLib) {
        for (auto& block : m_Blocks)
            if (block->GetRefPOU() == refPOU && block->GetRefLib() == refLib) block->AddInstanceList(name);
    };
    if (!m_bCompositeFB) {
        // The block instances the edited POU sees: the resource's global
        // variables, then its own (the server's instance query is by block
        // type and takes the locals of every POU of the resource).
        Ruk_CObList symbols;
        m_pServer->DsGetGlobalVariablesFromResource(symbols, m_lRefResource);
        m_pServer->DsGetLocalVariablesFromAPOU(symbols, m_lRefPOU);
        for (auto* row : symbols.OfType<Ruk_CTSymbols>())
            if (row->m_RefVarInstance == RUK_VAR_FB_INSTANCE)
                addInstance(row->m_Name, row->m_RefDefType, row->m_RefLibrary);
    }
    // Instance parameters of the edited POU count as instances too, and for a composite block they
    // are the only source.
    Ruk_CObList parameters;
    if (m_pServer->DsGetParametersInstanceOfPOU(parameters, m_lRefPOU) == 1)
        for (auto* row : parameters.OfType<Ruk_CQParameterOfFFB>())
            addInstance(row->m_Name, row->m_RefDefType, row->m_RefLibrary);
    for (auto& block : m_Blocks) ReadHiddenParameters(*block);
}

void Tuvy_CCatalogue::LoadTargetFunctionBlocks() {
    Ruk_CObList rows;
    if (!m_pServer || m_pServer->DsGetPOUFunctionBlocksForTarget(rows, m_lRefTarget) != 1) return;
    for (auto* row : rows.OfType<Ruk_CPOUFunctionBlocks>()) {
        // Target blocks belong to no library, hence the reference 0.
        if (!AdmitsIec61499(row->m_RefPOUs, 0)) continue;
        auto block = BlockFromPOU(*row, "CFB");
        block->AssignGroupName(LibraryRuleGroup(row->m_strLibraryName, row->m_GroupName));
        // The same rule as in LoadFunctionBlocksWithInstances: variables are not a source of
        // instances for a composite block.
        if (!m_bCompositeFB) {
            Ruk_CObList instances;
            if (m_pServer->DsGetInstanceOfPOU(instances, row->m_RefPOUs, m_lRefPOU) == 1)
                for (auto* instance : instances.OfType<Ruk_CQInstanceOfPOU>()) block->AddInstanceList(instance->m_Name);
        }
        Ruk_CObList parameters;
        if (m_pServer->DsGetParametersInstanceForFBOfPOU(parameters, row->m_RefPOUs, m_lRefPOU) == 1)
            for (auto* parameter : parameters.OfType<Ruk_CQParameterOfFFB>()) block->AddInstanceList(parameter->m_Name);
        ReadHiddenParameters(*block);
        m_Blocks.push_back(std::move(block));
    }
}

// Keeps the blocks that do not depend on the edited POU and drops IFU, IFB, CFU and CFB, which
// LoadForShowing reads again. Only the owning pointers move, so addresses of kept blocks stay
// valid while those of dropped blocks do not.
void Tuvy_CCatalogue::RefreshForShowing() {
    std::vector<std::unique_ptr<Tuvy_CObBlock>> kept;
    for (auto& block : m_Blocks) {
        const std::string& code = block->BlockType();
        // Operators keep their parameters, because these come from the operators file and
        // BuildParameterList could not fetch them from the server.
        if (code == "OPE") {
            kept.push_back(std::move(block));
            continue;
        }
        block->GetParameterList()->clear();
        if (code == "SFB" || code == "SFU" || code == "SIT" || code == "ITA" || code == "ITS")
            kept.push_back(std::move(block));
    }
    m_Blocks = std::move(kept);
}

// Expects RefreshForShowing to have run, or the project and target blocks of the previous showing
// would be listed twice.
void Tuvy_CCatalogue::LoadForShowing() {
    // Functions are offered only outside dictionaries and outside IEC 61499 editing. Dictionary
    // kind 4 goes without function blocks as well.
    if (!m_bIec61499 && m_uDictionaryKind == 0) {
        LoadProjectFunctions();
        LoadTargetFunctions();
    }
    if (m_uDictionaryKind != 4) {
        LoadFunctionBlocksWithInstances();
        LoadTargetFunctionBlocks();
    }
    SortByName();
}

void Tuvy_CCatalogue::ReadTarget() {
    if (!m_pServer) return;
    Ruk_CObList rows;
    if (m_pServer->DsGetTargetFromResource(rows, m_lRefResource) != 1) return;
    auto* target = rows.GetAt<Ruk_CTTarget>(0);
    if (!target) return;
    // Set before a possible reload, since LoadStandardFunctionBlocks passes this flag to the
    // server.
    m_bGeneration3 = target->m_IsVelmora3 != 0;
    if (target->m_TargetFeatures != m_Features) {
        m_Features = target->m_TargetFeatures;
        // The reload empties the whole list, so whatever LoadForShowing added earlier is gone
        // after it. It happens only for kinds 1 to 5 and only when the features differ.
        if (m_uDictionaryKind >= 1 && m_uDictionaryKind <= 5) LoadDictionaryPart();
    }
}

void Tuvy_CCatalogue::ReadResourceContext() {
    if (!m_pServer) return;
    // Cleared first, so that a resource without readable properties puts no restriction on the
    // list.
    m_bFunctionsOnly = 0;
    Ruk_CObList properties;
    if (m_pServer->DsGetResourceProperties(properties, m_lRefResource) == 1)
        if (auto* row = properties.GetAt<Ruk_CTResourceProperties>(0))
            m_bFunctionsOnly = m_iPOUType == TUVY_POU_FUNCTION && !row->m_FunctionInternalStateEnable;
    Ruk_CObList configurations;
    // If the configuration cannot be read, m_lRefTarget keeps its earlier value.
    if (m_pServer->DsGetAConfiguration(configurations, m_lRefConfig) == 1)
        if (auto* row = configurations.GetAt<Ruk_CTConfiguration>(0)) m_lRefTarget = row->m_RefTarget;
}

// Passes that swap out-of-order neighbours until one swaps nothing: equal
// names keep their order.
void Tuvy_CCatalogue::SortByName() {
    if (m_Blocks.size() < 2) return;
    // Case is ignored, so "abs" and "ABS" count as equal and stay in loading order. The stability
    // matters to FindBlock, which returns the first of several blocks with the same name.
    std::stable_sort(m_Blocks.begin(), m_Blocks.end(), [](const auto& a, const auto& b) {
        return plat::text::CompareNoCase(a->GetName(), b->GetName()) < 0;
    });
}

// True means the block is hidden. The tests add up: the target generation and the functions-only
// rule apply under every filter, even an empty one, and the filter can only narrow the list
// further.
bool Tuvy_CCatalogue::SkippedByFilter(const Tuvy_CObBlock& block, const std::string& filter) const {
    const std::string& code = block.BlockType();
    const int32_t kind = block.GetPOUType();
    // Blocks with another localization and a kind other than 4 or 5 skip the name checks, so a
    // project's own function is not measured against the standard names.
    if (m_bGeneration3 && (block.GetLocalization() == 5 || kind == 4 || kind == 5)) {
        const std::string name = block.GetName();
        if (kind == 2 && !Ruk_CDataServer::DsIsVmo3FunctionStd(name)) return true;
        if (kind == 3 && !m_pServer->DsIsVmo3FunctionBlockStd(name)) return true;
        if ((kind == 4 || kind == 5) && !Ruk_CDataServer::DsIsVmo3OperStd(name)) return true;
    }
    // Hides data types along with function blocks.
    if (m_bFunctionsOnly && code != "OPE" && code != "IFU" && code != "SFU" && code != "CFU") return true;
    if (filter == TUVY_GROUP_USER && code != "IFU" && code != "IFB") return true;
    if (filter == TUVY_GROUP_DATA_TYPES && code != "SIT" && code != "ITA" && code != "ITS") return true;
    // "(Data Types)" is also a group name: the project's types carry it, a
    // library's types their "Lib:" group, so that filter keeps the former.
    if (!filter.empty() && filter != TUVY_GROUP_ALL && filter != TUVY_GROUP_USER && block.GetGroupName() != filter)
        return true;
    return false;
}

std::vector<Tuvy_ListRow> Tuvy_CCatalogue::ListRows(const std::string& filter) const {
    std::vector<Tuvy_ListRow> rows;
    for (const auto& block : m_Blocks) {
        if (SkippedByFilter(*block, filter)) continue;
        Tuvy_ListRow row;
        // The row only points at the block, which m_Blocks still owns. Rows must be fetched again
        // once blocks have been dropped.
        row.block = block.get();
        row.name = block->GetName();
        row.type = block->BlockType();
        if (block->GetRefLib() != 0) row.type += " (" + block->GetNameLib() + ")";
        block->GetSingleTextLine(row.comment);
        // The code is always the first three characters, even after the library name was appended:
        // "IFB (Motion.lib)" gives "IFB" and thus "Function block", to which the name is added
        // again below.
        row.kind = BlockKind(row.type.substr(0, 3));
        if (block->GetRefLib() != 0) row.kind += " (" + block->GetNameLib() + ")";
        row.library = block->GetRefLib() != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> Tuvy_CCatalogue::GroupTexts() const {
    std::vector<std::string> texts;
    const uint16_t kind = m_uDictionaryKind;
    // The dictionary kind decides the fixed texts: kinds 0 to 2 offer all blocks, every kind but 0
    // offers the data types, and a composite block gets neither the user nor the data type group.
    if (kind <= 2) {
        texts.push_back(TUVY_GROUP_ALL);
        if (!m_bCompositeFB) texts.push_back(TUVY_GROUP_USER);
    }
    if (kind != 0 && !m_bCompositeFB) texts.push_back(TUVY_GROUP_DATA_TYPES);
    if (kind != 3 && kind != 4 && kind != 5 && !m_bCompositeFB) {
        // Groups come in the order their first block has in the list, so the order follows the
        // sorting by name once that is done.
        for (const auto& block : m_Blocks) {
            const std::string group = block->GetGroupName();
            // Blocks without a group add no text and are reached through the fixed groups only.
            if (group.empty()) continue;
            const bool present = std::any_of(texts.begin(), texts.end(),
                                             [&](const std::string& t) { return plat::text::StartsWithNoCase(t, group); });
            if (!present) texts.push_back(group);
        }
    }
    return texts;
}

// Compares with case, unlike the sorting, and returns null when nothing matches.
Tuvy_CObBlock* Tuvy_CCatalogue::FindBlock(const std::string& name) const {
    for (const auto& block : m_Blocks)
        if (name == block->GetName()) return block.get();
    return nullptr;
}

Tuvy_CObBlock* Tuvy_CCatalogue::FindInstanceBlock(const std::string& name, short& index) const {
    for (const auto& block : m_Blocks)
        if (block->IsInstance(name, index)) return block.get();
    // Set explicitly, so the caller gets -1 whatever the failed tries left in index.
    index = -1;
    return nullptr;
}

// RefreshForShowing does not touch instance lists, so names on the blocks it keeps stay until this
// is called.
void Tuvy_CCatalogue::EmptyInstanceLists() {
    for (auto& block : m_Blocks) block->RemoveAllInstances();
}

// A parameter is an array when it has at least one dimension; a failed query counts as not an
// array. The caller must have made sure there is a server.
bool Tuvy_CCatalogue::IsParameterArray(int32_t refParameter, int32_t refLib) const {
    Ruk_CObList dimensions;
    return m_pServer->DsGetDimensionForParameter(dimensions, refParameter, refLib) == 1 && !dimensions.IsEmpty();
}

// Fills the block from the server and, with EN/ENO on, makes sure it starts with an enable input
// and has a state output. For inputs of types 3 and 4 and one scalar output of type 1, the list
// becomes EN, both inputs and the output: EN is added, while the output itself serves as ENO.
void Tuvy_CCatalogue::BuildParameterList(Tuvy_CObBlock& block) const {
    // Zeroed before the read, so a failed one leaves no counts from an earlier call.
    block.AssignNbInputParameter(0);
    block.AssignNbOutputParameter(0);
    Ruk_CObList rows;
    if (!m_pServer || m_pServer->DsGetParameterFromPOU(rows, block.GetRefPOU(), block.GetRefLib()) != 1) return;
    const bool enEno = m_bEnEno != 0;
    bool inputSeen = false, outputSeen = false;
    int32_t inputs = 0, outputs = 0;
    auto scalarBoolean = [&](const Ruk_CQParameterOfFFB& row) {
        return row.m_RefDefType == 1 && !IsParameterArray(row.m_RefParameter, block.GetRefLib());
    };
    // Goes over the owning items and not over OfType, because rows that are used must be released
    // from the list.
    for (auto& item : rows.Items()) {
        auto* row = dynamic_cast<Ruk_CQParameterOfFFB*>(item.get());
        if (!row) continue;
        if (IsInput(row->m_RefParDirection)) {
            ++inputs;
            if (!inputSeen) {
                inputSeen = true;
                // Only the first input is looked at. If it is a scalar of type 1 it takes the
                // place of EN and no row is made.
                if (enEno && !scalarBoolean(*row)) block.AddParameterInList(EnableRow(true).release());
            }
            // The block takes the row over; without the release the list would delete it as well
            // at the end of this method.
            item.release();
            block.AddParameterInList(row);
            continue;
        }
        // A row that is not an input came before any input, so EN is placed now, ahead of it.
        // Marking the input as seen keeps a later input from adding a second EN.
        if (enEno && !inputSeen) {
            inputSeen = true;
            block.AddParameterInList(EnableRow(true).release());
        }
        if (!IsOutput(row->m_RefParDirection)) continue;
        ++outputs;
        if (!outputSeen) {
            outputSeen = true;
            if (enEno && !scalarBoolean(*row)) block.AddParameterInList(EnableRow(false).release());
        }
        item.release();
        block.AddParameterInList(row);
    }
    // Covers a block with no inputs, no outputs or no parameters at all, which still gets the
    // missing rows.
    if (enEno) {
        if (!inputSeen) block.AddParameterInList(EnableRow(true).release());
        if (!outputSeen) block.AddParameterInList(EnableRow(false).release());
    }
    // The counts cover the rows read from the server, not the EN and ENO made here: two real
    // inputs after an added EN still count as 2.
    block.AssignNbInputParameter(inputs);
    block.AssignNbOutputParameter(outputs);
}

// Copies initial values between blocks by parameter order, not by name. If the start block has
// orders 1 and 2 and the target 1, 2 and 3, the third parameter keeps its own value. Nothing
// happens without a start block or when both are the same.
void Tuvy_CCatalogue::CarryOverValues(Tuvy_CObBlock* start, Tuvy_CObBlock& target) {
    if (!start || start == &target) return;
    for (const auto& from : *start->GetParamArray()) {
        if (!from) continue;
        for (const auto& to : *target.GetParamArray()) {
            if (!to || to->GetOrder() != from->GetOrder()) continue;
            std::string value;
            from->GetInitValue(value);
            // An empty value is copied too and replaces the target's default.
            to->AssignInitValue(value);
            break;
        }
    }
}
