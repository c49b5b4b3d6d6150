#pragma once
// What the record sets call on the project database server. The server
// (Ruk_CDataServer, built elsewhere) implements this interface; tests use the
// double in testing/Ruk_TestDataServer.h. Record sets hold a pointer to it,
// which may be null: a record set without a server shows its messages and
// behaves as if every "allowed" flag were set.
//
// List arguments receive caller-owned row objects (see Ruk_CObList); each
// read returns 1, or 0 when no project database is open or the read fails.
#include <cstdint>
#include <map>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"

class Ruk_CFieldInfo;
class Ruk_CTSymbols;

class Ruk_IDataServerServices {
public:
    virtual ~Ruk_IDataServerServices() = default;

    // --- flags -------------------------------------------------------------
    // 0 while the server reads tables that may be missing: record sets then
    // show no message box.
    virtual int IsAllowedErrorMessage() = 0;
    // Whether the resource and variable delete cascades also delete links,
    // bindings and exchange data.
    virtual int IsAllowedDeleteBindingsWithDependingData() = 0;
    // Non-zero while the server deletes a whole resource.
    virtual int IsDeletingResource() = 0;

    // --- type references ---------------------------------------------------
    // The fixed reference of an elementary type name (exact comparison):
    // BOOL 1, SINT 2, DINT 3, REAL 4, TIME 5, STRING 6, INT 7, LINT 8,
    // USINT 9, UINT 10, UDINT 11, ULINT 12, DATE 13, LREAL 14, BYTE 15,
    // WORD 16, DWORD 17, LWORD 18. 1 with the reference, else 0 and 0.
    static int GetElementaryReferenceFromName(const std::string& name, int32_t& reference);
    // Types that generation-3 targets support as basic types (1 and 3 to 6).
    virtual bool DsIsVmo3BasicType(int32_t typeReference) = 0;
    // Standard function blocks that generation-3 targets offer.
    virtual bool DsIsVmo3FunctionBlockStd(const std::string& name) = 0;
    // Elementary-type map of definition-type rows (Ruk_CTDefinitionType).
    virtual int DsGetTypesConversionToRuk_STD(Ruk_CObList& definitionTypes,
                                              std::map<int32_t, int32_t>& map) = 0;

    // --- reads -------------------------------------------------------------
    virtual int DsGetTargetFromResource(Ruk_CObList& list, int32_t resourceReference) = 0;
    virtual int DsGetTypesOfAllLibs(Ruk_CObList& list) = 0;
    virtual int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList& list, const std::string& targetName,
                                                int32_t sortArgument) = 0;
    // Library reference 0: the project's own query.
    virtual int DsGetDimensionForParameter(Ruk_CObList& list, int32_t parameterReference,
                                           int32_t libraryReference) = 0;
    virtual int DsGetBindingForResource(Ruk_CObList& list, int32_t resourceReference) = 0;
    virtual int DsGetImportedBindingGroups(Ruk_CObList& list) = 0;
    virtual int DsGetExportedBindingGroups(Ruk_CObList& list) = 0;
    virtual int DsGetImportedBindingVars(Ruk_CObList& list) = 0;
    virtual int DsGetExportedBindingVars(Ruk_CObList& list) = 0;
    virtual int DsGetInstanceOfExportedVarNetPara(Ruk_CObList& list) = 0;
    // Choices of a column from a look-up table, and the type choices of a
    // variable of a resource.
    virtual int DsGetParameterFields(Ruk_CFieldInfo& column, const std::string& table,
                                     const std::string& referenceColumn, int16_t option,
                                     int translate) = 0;
    virtual int DsGetParameterType(Ruk_CFieldInfo& column, int32_t resourceReference) = 0;
    virtual int DsIsKeyWord(const std::string& name) = 0;
    // Settings and the nine installation folders (root, binaries, library,
    // temporary, help, user, project, template, simulation).
    virtual int DsInitialization(std::string& out) = 0;
    virtual int DsGetInfoInitFile(std::string& root, std::string& binaries, std::string& library,
                                  std::string& temporary, std::string& help, std::string& user,
                                  std::string& project, std::string& templates,
                                  std::string& simulation) = 0;
    // The project architecture (library reference 0: the project itself):
    // Ruk_CTLibraries, Ruk_CTProject, Ruk_CTConfiguration, Ruk_CTResource,
    // Ruk_CTPOU and Ruk_CTResourceProperties rows.
    virtual int DsGetLibraries(Ruk_CObList& list) = 0;
    virtual int DsGetProjects(Ruk_CObList& list, int32_t libraryReference) = 0;
    virtual int DsGetConfigurations(Ruk_CObList& list, int32_t projectReference, int32_t libraryReference) = 0;
    virtual int DsGetResources(Ruk_CObList& list, int32_t configurationReference, int32_t libraryReference) = 0;
    virtual int DsGetPOUs(Ruk_CObList& list, int32_t resourceReference, int32_t libraryReference) = 0;
    virtual int DsGetAPOU(Ruk_CObList& list, int32_t pouReference, int32_t libraryReference) = 0;
    virtual int DsGetAResource(Ruk_CObList& list, int32_t resourceReference, int32_t libraryReference) = 0;
    virtual int DsGetAConfiguration(Ruk_CObList& list, int32_t configurationReference,
                                    int32_t libraryReference) = 0;
    virtual int DsGetResourceProperties(Ruk_CObList& list, int32_t resourceReference) = 0;
    virtual int DsIsReservedWord(const std::string& name) = 0;

    // --- checksums ---------------------------------------------------------
    virtual int DsIsOKInitValueCRC(int32_t symbolReference, int32_t typeReference,
                                   int32_t libraryReference, int32_t variableKind,
                                   const std::string& initialValue, int32_t storedChecksum,
                                   int32_t storedElementCount) = 0;
    virtual int32_t GetCRCOfATypeOrFB(int32_t typeReference, int32_t libraryReference,
                                      int32_t kind) = 0;

    // --- hooks and writes --------------------------------------------------
    virtual void CallHookChangeVar(int32_t changeKind, int32_t variableKey,
                                   const std::string& description) = 0;
    virtual void CallHookChangeVar(int32_t changeKind, const Ruk_CTSymbols& row) = 0;
    virtual void GetSymbolInfo(int32_t variableKey, std::string& out) = 0;
    virtual int DsAddSymbols(Ruk_CTSymbols& row, int32_t resourceReference) = 0;
    // "UPDATE [table] SET [orderColumn]=order WHERE ([table].[keyColumn]=key);"
    // (names with ']' doubled, so a name cannot end the bracket).
    static std::string DsGetUpdateOrderRequest(std::string& out, const std::string& table,
                                               const std::string& keyColumn, int32_t key,
                                               const std::string& orderColumn, int32_t order);
    virtual int DsUpdateOrder(const std::string& table, const std::string& keyColumn, int32_t key,
                              const std::string& orderColumn, int32_t order) = 0;
    virtual int32_t DsCheckVariableAndDefinedName(std::string& out, int16_t mode) = 0;
    virtual int DsDeleteImportedBindingVar(int32_t reference, int keepMainRecord) = 0;
    virtual int DsDeleteImportedBindingGroup(int32_t reference, int keepMainRecord) = 0;
    virtual int DsDeleteExportedBindingVar(int32_t reference, int keepMainRecord) = 0;
    virtual int DsDeleteExportedBindingGroup(int32_t reference, int keepMainRecord) = 0;
    virtual int DsDeleteInstanceOfExportedVarNetPara(int32_t reference, int keepMainRecord) = 0;

    // Entered attributes of the project, a resource and a POU (1 when a
    // status cannot be read).
    virtual void GetEnteredAttributes(int32_t& projectStatus, int32_t resourceReference,
                                      int32_t& resourceStatus, int32_t pouReference,
                                      int32_t& pouStatus) = 0;
};

// Whether an entered-attribute status leaves the element open to changes:
// write access, or write access granted with the project's.
inline bool Ruk_IsAccessible(int32_t status) { return status == 1 || status == 5; }
