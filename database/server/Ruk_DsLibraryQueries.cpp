// The per-library queries: for every linked library the server prepares one
// query of each kind over the library's tables, so that the readers only set
// a parameter and read.
//
// The SQL of each kind is below. "{L}" stands for the library's key, its
// reference in eight lower-case hexadecimal digits: "[{L}_POUs]" is the
// library's table "POUs" as the project database sees it (Dao.h). "Parameter
// direction" is the project's own copy of the standard table and carries no
// key. Parameters are written :Name (Dao.h); the readers set them by name.
// The column names are those the record sets of the readers bind.
//
// Conditions shared by several kinds:
//   NL  the POU is neither a standard (localization 1) nor a hidden one
//       (localization 5);
//   O1  ordered by POU, parameter direction order, parameter order,
//       parameter, bound order;
//   O2  ordered by POU, parameter direction, parameter order, parameter,
//       bound order.
#include <cstdio>

#include "database/server/Ruk_CDataServer.h"
#include "database/server/Ruk_DataServerInternal.h"

namespace {

// Columns of a function and of a function block.
#define RUK_F_COLUMNS                                                                               \
    "P.Name AS POUs_Name, P.RefLocalization AS POUs_RefLocalization, X.RefPOUs AS Functions_RefPOUs, " \
    "X.RefDefType AS Functions_RefDefType, X.IdentifierNb AS Functions_IdentifierNb, "                \
    "X.Help AS Functions_Help, X.Keyword AS Functions_Keyword, "                                     \
    "X.ConvDirection AS Functions_ConvDirection"
#define RUK_B_COLUMNS                                                                               \
    "P.Name AS POUs_Name, P.RefLocalization AS POUs_RefLocalization, P.RefLanguage AS POUs_RefLanguage, " \
    "P.Is1499 AS POUs_Is1499, B.RefPOUs AS FB_RefPOUs, B.IdentifierNb AS FB_IdentifierNb, "          \
    "B.Help AS FB_Help, B.Keyword AS FB_Keyword, B.InitInstance AS FB_InitInstance, "                \
    "B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, B.SFCFactor AS FB_SFCFactor, "              \
    "B.SymbMonExtraBytes AS FB_SymbMonExtraBytes"
#define RUK_B_MINUS_COLUMNS                                                                         \
    "P.Name AS POUs_Name, P.RefLocalization AS POUs_RefLocalization, B.RefPOUs AS FB_RefPOUs, "      \
    "B.IdentifierNb AS FB_IdentifierNb, B.Help AS FB_Help, B.Keyword AS FB_Keyword, "                \
    "B.InitInstance AS FB_InitInstance, B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, "        \
    "B.SFCFactor AS FB_SFCFactor, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes"
// Columns of a parameter with one of its bounds (P+ adds the parameter's
// library after InitValue).
#define RUK_P_HEAD                                                                                  \
    "A.RefParameter AS FFBParam_RefParameter, A.RefPOUs AS FFBParam_RefPOUs, A.Name AS FFBParam_Name, " \
    "A.[Order] AS FFBParam_Order, A.RefDefType AS FFBParam_RefDefType, "                             \
    "A.RefParDirection AS FFBParam_RefParDirection, A.ShortName AS FFBParam_ShortName, "            \
    "A.Extend AS FFBParam_Extend, A.NbMaxExtend AS FFBParam_NbMaxExtend, "                           \
    "A.SingleTextLine AS FFBParam_SingleTextLine, A.StringSize AS FFBParam_StringSize, "             \
    "A.RefParamInstance AS FFBParam_RefParamInstance, A.InitValue AS FFBParam_InitValue"
#define RUK_P_TAIL "D.Start AS FFBParamDim_Start, D.[End] AS FFBParamDim_End"
#define RUK_P_COLUMNS RUK_P_HEAD ", " RUK_P_TAIL
#define RUK_P_PLUS_COLUMNS RUK_P_HEAD ", A.RefLibrary AS FFBParam_RefLibrary, " RUK_P_TAIL
// Placement of a POU: its resource, configuration and target.
#define RUK_R_COLUMNS                                                                               \
    "P.Name AS FunctionName, P.RefResource AS RefResource, P.RefLanguage AS RefLanguage, "           \
    "R.RefConfiguration AS RefConfiguration, R.Name AS ResourceName, C.Name AS ConfigurationName, "   \
    "C.RefTarget AS RefTarget, T.Name AS TargetName, P.GenerateDebugInfo AS POUGenerateDebugInfo, "   \
    "R.GenerateDebugInfo AS ResGenerateDebugInfo, P.GenerateSymbMon AS POUGenerateSymbMon"
#define RUK_R_JOINS                                                                                 \
    " INNER JOIN [{L}_POUs] AS P ON X.RefPOUs = P.RefPOUs"                                           \
    " INNER JOIN [{L}_Resources] AS R ON P.RefResource = R.RefResource"                              \
    " INNER JOIN [{L}_Configurations] AS C ON R.RefConfiguration = C.RefConfiguration"               \
    " INNER JOIN [{L}_Target] AS T ON C.RefTarget = T.RefTarget"
// Columns of a variable with one of its bounds.
#define RUK_S_COLUMNS                                                                               \
    "S.RefSymbols AS RefSymbols, S.Name AS Name, S.RefVarInstance AS RefVarInstance, "               \
    "S.RefResourcePOU AS RefResourcePOU, S.RefScope AS RefScope, S.SingleTextLine AS SingleTextLine, " \
    "S.Alias AS Alias, S.RefDefType AS RefDefType, S.StringSize AS StringSize, "                     \
    "S.RefAttribute AS RefAttribute, S.RefDirection AS RefDirection, S.RefGroup AS RefGroup, "       \
    "S.Wiring AS Wiring, S.UserAddress AS UserAddress, S.IsRetain AS IsRetain, "                     \
    "S.InitialValue AS InitialValue, S.[Order] AS [Order]"
#define RUK_S_BLOCK                                                                                 \
    RUK_S_COLUMNS ", D.Start AS Start, D.[End] AS [End], S.HasDimension AS HasDimension, "           \
                  "S.RefLibrary AS RefLibrary, S.Hook AS Hook"
#define RUK_S_SOURCE " FROM [{L}_Symbols] AS S LEFT JOIN [{L}_Dimension] AS D ON S.RefSymbols = D.RefSymbols"
// Joins of the functions (X = [{L}_Functions]) or blocks with their
// parameters, bounds and POUs.
#define RUK_J_PARAMETERS                                                                            \
    " LEFT JOIN [{L}_Functions and FB Parameters] AS A ON A.RefPOUs = X.RefPOUs"                     \
    " LEFT JOIN [{L}_FFB parameters dimension] AS D ON D.RefParameter = A.RefParameter"              \
    " LEFT JOIN [Parameter direction] AS PD ON PD.RefParDirection = A.RefParDirection"
#define RUK_NL "P.RefLocalization <> 5 AND P.RefLocalization <> 1"
#define RUK_O1 " ORDER BY X.RefPOUs, PD.[Order], A.[Order], A.RefParameter, D.[Order]"
#define RUK_O2 " ORDER BY X.RefPOUs, A.RefParDirection, A.[Order], A.RefParameter, D.[Order]"
// Columns of the block-choice lists.
#define RUK_POU_COLUMNS                                                                             \
    "P.RefPOUs AS POUs_RefPOUs, P.Name AS POUs_Name, P.RefResource AS POUs_RefResource, "            \
    "P.RefPOUtype AS POUs_RefPOUtype, P.SingleTextLine AS POUs_SingleTextLine, "                     \
    "P.Comment AS POUs_Comment, P.RefLanguage AS POUs_RefLanguage, "                                 \
    "P.RefLocalization AS POUs_RefLocalization, P.[Order] AS POUs_Order"
#define RUK_TARGET_PLACEMENT                                                                        \
    " INNER JOIN [{L}_Resources] AS R ON P.RefResource = R.RefResource"                              \
    " INNER JOIN [{L}_Configurations] AS C ON R.RefConfiguration = C.RefConfiguration"               \
    " INNER JOIN [{L}_Target] AS T ON C.RefTarget = T.RefTarget"
#define RUK_TARGET_NAME_CONDITION " AND (T.Name = :TargetName OR T.Name = 'SIMULATOR')"
#define RUK_DEFTYPE_COLUMNS                                                                         \
    "DT.RefDefType AS DefType_RefDefType, DT.Name AS DefType_Name, "                                 \
    "DT.RefDataType AS DefType_RefDataType, DT.RefDefType1 AS DefType_RefDefType1, "                 \
    "DT.SingleTextLine AS DefType_SingleTextLine, DT.StringSize AS DefType_StringSize, "             \
    "DT.[Order] AS DefType_Order, DT.RefTypeAccess AS DefType_RefTypeAccess"

// The SQL of kinds 1 to 32 (index kind - 1); kind 5 has none.
const char* const kKindSQL[RUK_LIBRARY_QUERY_KINDS] = {
    // 1: every function of the library with its placement.
    "SELECT X.RefPOUs AS RefPOUs, " RUK_R_COLUMNS " FROM [{L}_Functions] AS X" RUK_R_JOINS,
    // 2: the functions that the library's targets offer (their POU lists).
    "SELECT P.RefPOUs AS RefPOUs, P.Name AS POUName, P.RefLanguage AS RefLanguage, "
    "T.RefTarget AS RefTarget, T.Name AS TargetName, P.GenerateDebugInfo AS POUGenerateDebugInfo, "
    "P.GenerateSymbMon AS POUGenerateSymbMon"
    " FROM [{L}_Target] AS T INNER JOIN [{L}_TargetPOUList] AS TL ON T.RefTarget = TL.RefTarget"
    " INNER JOIN [{L}_Functions] AS X ON TL.RefPOU = X.RefPOUs"
    " INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = X.RefPOUs",
    // 3: functions with their parameters and bounds, all targets.
    "SELECT " RUK_F_COLUMNS ", " RUK_P_COLUMNS
    " FROM [{L}_Functions] AS X INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = X.RefPOUs" RUK_J_PARAMETERS
    " WHERE " RUK_NL RUK_O1,
    // 4: the same for the POUs placed on target :Target.
    "SELECT " RUK_F_COLUMNS ", " RUK_P_COLUMNS ", R.RefResource AS Resources_RefResource, "
    "R.RefConfiguration AS Resources_RefConfiguration, C.RefTarget AS Configurations_RefTarget"
    " FROM [{L}_Functions] AS X INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = X.RefPOUs"
    " LEFT JOIN [{L}_Resources] AS R ON P.RefResource = R.RefResource"
    " LEFT JOIN [{L}_Configurations] AS C ON R.RefConfiguration = C.RefConfiguration" RUK_J_PARAMETERS
    " WHERE " RUK_NL " AND C.RefTarget = :Target" RUK_O1,
    // 5: never made (C functions with parameters of a target).
    nullptr,
    // 6: local variables of POU :POUs with their bounds.
    "SELECT " RUK_S_BLOCK RUK_S_SOURCE " WHERE S.RefResourcePOU = :POUs AND S.RefScope = 2"
    " ORDER BY S.[Order], D.[Order]",
    // 7: structures with their fields.
    "SELECT " RUK_DEFTYPE_COLUMNS ", FL.RefField AS Fields_RefField, FL.RefDefType AS Fields_RefDefType, "
    "FL.Name AS Fields_Name, FL.RefDefType1 AS Fields_RefDefType1, FL.StringSize AS Fields_StringSize, "
    "FL.SingleTextLine AS Fields_SingleTextLine, FL.[Order] AS Fields_Order, FL.RefLibrary AS Fields_RefLibrary"
    " FROM [{L}_Definition type] AS DT LEFT JOIN [{L}_Fields] AS FL ON DT.RefDefType = FL.RefDefType"
    " WHERE DT.RefDataType = 5 ORDER BY DT.RefDefType, FL.[Order]",
    // 8: elementary and array types with their bounds.
    "SELECT " RUK_DEFTYPE_COLUMNS ", DT.RefLibrary AS DefType_RefLibrary, AD.Start AS ArrDim_Start, "
    "AD.[End] AS ArrDim_End"
    " FROM [{L}_Definition type] AS DT LEFT JOIN [{L}_Array type dimension] AS AD ON DT.RefDefType = AD.RefDefType"
    " WHERE DT.RefDataType = 1 OR DT.RefDataType = 4",
    // 9: global variables with their bounds.
    "SELECT " RUK_S_BLOCK RUK_S_SOURCE " WHERE S.RefScope = 1 ORDER BY S.[Order], D.[Order]",
    // 10: every function block with its placement.
    "SELECT X.RefPOUs AS RefPOUs, X.CRC AS CRC, X.RefFather AS FB_RefFather, X.[Order] AS FB_Order, "
    "X.SFCFactor AS FB_SFCFactor, X.SymbMonExtraBytes AS FB_SymbMonExtraBytes, " RUK_R_COLUMNS
    " FROM [{L}_Function blocks] AS X" RUK_R_JOINS,
    // 11: the function blocks that the library's targets offer.
    "SELECT P.RefPOUs AS RefPOUs, X.CRC AS CRC, X.RefFather AS FB_RefFather, X.[Order] AS FB_Order, "
    "X.SFCFactor AS FB_SFCFactor, X.SymbMonExtraBytes AS FB_SymbMonExtraBytes, P.Name AS POUName, "
    "P.RefLanguage AS RefLanguage, T.RefTarget AS RefTarget, T.Name AS TargetName, "
    "P.GenerateDebugInfo AS POUGenerateDebugInfo, P.GenerateSymbMon AS POUGenerateSymbMon"
    " FROM [{L}_Target] AS T INNER JOIN [{L}_TargetPOUList] AS TL ON T.RefTarget = TL.RefTarget"
    " INNER JOIN [{L}_Function blocks] AS X ON TL.RefPOU = X.RefPOUs"
    " INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = X.RefPOUs",
    // 12: function blocks with their parameters and bounds, all targets.
    "SELECT " RUK_B_COLUMNS ", " RUK_P_PLUS_COLUMNS
    " FROM [{L}_Function blocks] AS B INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = B.RefPOUs"
    " LEFT JOIN [{L}_Functions and FB Parameters] AS A ON A.RefPOUs = B.RefPOUs"
    " LEFT JOIN [{L}_FFB parameters dimension] AS D ON D.RefParameter = A.RefParameter"
    " LEFT JOIN [Parameter direction] AS PD ON PD.RefParDirection = A.RefParDirection"
    " WHERE " RUK_NL " ORDER BY B.RefPOUs, PD.[Order], A.[Order], A.RefParameter, D.[Order]",
    // 13: the same for the POUs placed on target :Target.
    "SELECT " RUK_B_COLUMNS ", " RUK_P_PLUS_COLUMNS ", R.RefResource AS Resources_RefResource, "
    "R.RefConfiguration AS Resources_RefConfiguration, C.RefTarget AS Configurations_RefTarget"
    " FROM [{L}_Function blocks] AS B INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = B.RefPOUs"
    " LEFT JOIN [{L}_Resources] AS R ON P.RefResource = R.RefResource"
    " LEFT JOIN [{L}_Configurations] AS C ON R.RefConfiguration = C.RefConfiguration"
    " LEFT JOIN [{L}_Functions and FB Parameters] AS A ON A.RefPOUs = B.RefPOUs"
    " LEFT JOIN [{L}_FFB parameters dimension] AS D ON D.RefParameter = A.RefParameter"
    " LEFT JOIN [Parameter direction] AS PD ON PD.RefParDirection = A.RefParDirection"
    " WHERE " RUK_NL " AND C.RefTarget = :Target"
    " ORDER BY B.RefPOUs, PD.[Order], A.[Order], A.RefParameter, D.[Order]",
    // 14: the function blocks that target :Target offers, with parameters.
    "SELECT " RUK_B_MINUS_COLUMNS ", " RUK_P_COLUMNS ", T.RefTarget AS RefTarget, T.Name AS TargetName"
    " FROM [{L}_Function blocks] AS B INNER JOIN [{L}_POUs] AS P ON P.RefPOUs = B.RefPOUs"
    " INNER JOIN [{L}_Functions and FB Parameters] AS A ON A.RefPOUs = B.RefPOUs"
    " LEFT JOIN [{L}_FFB parameters dimension] AS D ON D.RefParameter = A.RefParameter"
    " INNER JOIN [{L}_TargetPOUList] AS TL ON TL.RefPOU = P.RefPOUs"
    " INNER JOIN [{L}_Target] AS T ON T.RefTarget = TL.RefTarget"
    " WHERE " RUK_NL " AND T.RefTarget = :Target"
    " ORDER BY B.RefPOUs, A.RefParDirection, A.[Order], A.RefParameter, D.[Order]",
    // 15: functions usable on the target named :TargetName (or on the
    // simulator), for the block choices.
    "SELECT " RUK_POU_COLUMNS ", X.RefPOUs AS Functions_RefPOUs, X.RefDefType AS Functions_RefDefType, "
    "X.IdentifierNb AS Functions_IdentifierNb, X.Help AS Functions_Help, X.Keyword AS Functions_Keyword, "
    "C.Name AS Configurations_Name, R.Name AS Resources_Name"
    " FROM [{L}_POUs] AS P" RUK_TARGET_PLACEMENT " INNER JOIN [{L}_Functions] AS X ON X.RefPOUs = P.RefPOUs"
    " WHERE " RUK_NL RUK_TARGET_NAME_CONDITION " ORDER BY P.Name",
    // 16: function blocks usable on the target named :TargetName.
    "SELECT " RUK_POU_COLUMNS ", B.RefPOUs AS FB_RefPOUs, B.IdentifierNb AS FB_IdentifierNb, "
    "B.Help AS FB_Help, B.Keyword AS FB_Keyword, B.InitInstance AS FB_InitInstance, "
    "B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, B.SFCFactor AS FB_SFCFactor, "
    "B.SymbMonExtraBytes AS FB_SymbMonExtraBytes, C.Name AS Configurations_Name, R.Name AS Resources_Name"
    " FROM [{L}_POUs] AS P" RUK_TARGET_PLACEMENT
    " INNER JOIN [{L}_Function blocks] AS B ON B.RefPOUs = P.RefPOUs"
    " WHERE " RUK_NL RUK_TARGET_NAME_CONDITION " ORDER BY P.Name",
    // 17: function blocks that the target named :TargetName offers itself.
    "SELECT P.RefPOUs AS POUs_RefPOUs, P.Name AS POUs_Name, P.RefPOUtype AS POUs_RefPOUtype, "
    "P.SingleTextLine AS POUs_SingleTextLine, P.Comment AS POUs_Comment, P.RefLanguage AS POUs_RefLanguage, "
    "P.RefLocalization AS POUs_RefLocalization, P.[Order] AS POUs_Order, B.RefPOUs AS FB_RefPOUs, "
    "B.IdentifierNb AS FB_IdentifierNb, B.Help AS FB_Help, B.Keyword AS FB_Keyword, "
    "B.InitInstance AS FB_InitInstance, B.RefFather AS FB_RefFather, B.[Order] AS FB_Order, "
    "B.SFCFactor AS FB_SFCFactor, B.SymbMonExtraBytes AS FB_SymbMonExtraBytes"
    " FROM [{L}_Target] AS T INNER JOIN [{L}_TargetPOUList] AS TL ON T.RefTarget = TL.RefTarget"
    " INNER JOIN [{L}_POUs] AS P ON TL.RefPOU = P.RefPOUs"
    " INNER JOIN [{L}_Function blocks] AS B ON B.RefPOUs = P.RefPOUs"
    " WHERE " RUK_NL RUK_TARGET_NAME_CONDITION " ORDER BY P.Name",
    // 18: fields of structure :Structures.
    "SELECT [{L}_Fields].* FROM [{L}_Fields] WHERE [{L}_Fields].RefDefType = :Structures"
    " ORDER BY [{L}_Fields].[Order]",
    // 19: every parameter of the library's POUs (not standard or hidden).
    "SELECT A.* FROM [{L}_Functions and FB Parameters] AS A INNER JOIN [{L}_POUs] AS P ON A.RefPOUs = P.RefPOUs"
    " WHERE " RUK_NL " ORDER BY A.RefPOUs, A.Name",
    // 20: instance parameters of POU :POUs.
    "SELECT A.* FROM [{L}_Functions and FB Parameters] AS A WHERE A.RefParamInstance = 2 AND A.RefPOUs = :POUs",
    // 21: hidden parameters of POU :POUs with their type's name.
    "SELECT A.*, DT.Name AS TypeName FROM [{L}_Definition type] AS DT"
    " INNER JOIN [{L}_Functions and FB Parameters] AS A ON DT.RefDefType = A.RefDefType"
    " WHERE A.RefPOUs = :POUs AND A.RefParDirection = 2",
    // 22: the other parameters of POU :POUs, in direction and parameter order.
    "SELECT A.* FROM [{L}_Functions and FB Parameters] AS A"
    " LEFT JOIN [Parameter direction] AS PD ON A.RefParDirection = PD.RefParDirection"
    " WHERE A.RefPOUs = :POUs AND A.RefParDirection <> 2 ORDER BY PD.[Order], A.[Order]",
    // 23: bounds of parameter :Parameters.
    "SELECT D.* FROM [{L}_FFB parameters dimension] AS D WHERE D.RefParameter = :Parameters"
    " ORDER BY D.[Order]",
    // 24: every bound of the array types.
    "SELECT AD.* FROM [{L}_Array type dimension] AS AD ORDER BY AD.RefDefType, AD.[Order]",
    // 25: POU :POUs.
    "SELECT P.* FROM [{L}_POUs] AS P WHERE P.RefPOUs = :POUs",
    // 26: resource :Resources.
    "SELECT R.* FROM [{L}_Resources] AS R WHERE R.RefResource = :Resources",
    // 27: configuration :Configuration.
    "SELECT C.* FROM [{L}_Configurations] AS C WHERE C.RefConfiguration = :Configuration",
    // 28: the library's project row.
    "SELECT PR.* FROM [{L}_Project] AS PR",
    // 29: resources of configuration :Configuration.
    "SELECT R.* FROM [{L}_Resources] AS R WHERE R.RefConfiguration = :Configuration",
    // 30: POUs of resource :Resources.
    "SELECT P.* FROM [{L}_POUs] AS P WHERE P.RefResource = :Resources",
    // 31: configurations of project :Project.
    "SELECT C.* FROM [{L}_Configurations] AS C WHERE C.RefProject = :Project",
    // 32: local variables of POU :POUs, without bounds.
    "SELECT " RUK_S_COLUMNS ", S.HasDimension AS HasDimension, S.RefLibrary AS RefLibrary, S.Hook AS Hook, "
    "S.CRCInitValueType AS CRCInitValueType, S.CRCInitValueDim AS CRCInitValueDim"
    " FROM [{L}_Symbols] AS S WHERE S.RefResourcePOU = :POUs AND S.RefScope = 2 ORDER BY S.[Order]",
};

}  // namespace

std::string Ruk_CDataServerInternal::_LibraryKey(int32_t libraryReference) {
    char key[16];
    std::snprintf(key, sizeof key, "%08x", static_cast<uint32_t>(libraryReference));
    return key;
}

std::string Ruk_CDataServerInternal::_GetLibraryDynamicQuerySQL(int kind, int32_t libraryReference) {
    if (kind < 1 || kind > RUK_LIBRARY_QUERY_KINDS || !kKindSQL[kind - 1]) return "";
    const std::string key = _LibraryKey(libraryReference);
    std::string sql = kKindSQL[kind - 1];
    for (size_t at = sql.find("{L}"); at != std::string::npos; at = sql.find("{L}", at + key.size()))
        sql.replace(at, 3, key);
    return sql;
}

void Ruk_CDataServerInternal::_AddLibraryDynamicQuery(int32_t libraryReference, int kind) {
    const std::string sql = _GetLibraryDynamicQuerySQL(kind, libraryReference);
    if (sql.empty() || !ds.GetDatabase()) return;
    auto def = std::make_unique<dao::QueryDef>(ds.GetDatabase());
    def->Create(sql);  // a failure reaches the caller (the library's link)
    ds.m_mapLibraryQueries[kind - 1][_LibraryKey(libraryReference)] = std::move(def);
}

void Ruk_CDataServerInternal::_RemoveLibraryDynamicQueries(int32_t libraryReference) {
    const std::string key = _LibraryKey(libraryReference);
    for (auto& map : ds.m_mapLibraryQueries) map.erase(key);
}

void Ruk_CDataServerInternal::_RemoveAllLibraryDynamicQueries() {
    for (auto& map : ds.m_mapLibraryQueries) map.clear();
}

dao::QueryDef* Ruk_CDataServerInternal::_GetLibraryDynamicQuery(int kind, int32_t libraryReference) const {
    if (kind < 1 || kind > RUK_LIBRARY_QUERY_KINDS) return nullptr;
    const auto& map = ds.m_mapLibraryQueries[kind - 1];
    auto it = map.find(_LibraryKey(libraryReference));
    return it == map.end() ? nullptr : it->second.get();
}
