#pragma once
// A data server double for the record-set tests: every flag is settable,
// reads answer from lists the test fills, and calls are counted.
#include <map>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_IDataServerServices.h"

class Ruk_TestDataServer : public Ruk_IDataServerServices {
public:
    // Flags (as a fresh server: messages allowed, bindings deleted).
    int allowErrorMessages = 1;
    int allowDeleteBindings = 1;
    int deletingResource = 0;
    // Answers.
    int readResult = 1;          // result of every list read
    int32_t crcOfTypeOrFB = 0;
    int initValueCrcOk = 1;
    std::vector<std::string> keywords;
    // Calls seen, by operation name.
    std::map<std::string, int> calls;
    std::vector<std::string> hookDescriptions;

    int IsAllowedErrorMessage() override { return allowErrorMessages; }
    int IsAllowedDeleteBindingsWithDependingData() override { return allowDeleteBindings; }
    int IsDeletingResource() override { return deletingResource; }
    bool DsIsVmo3BasicType(int32_t t) override { return t == 1 || (t >= 3 && t <= 6); }
    bool DsIsVmo3FunctionBlockStd(const std::string& name) override {
        ++calls["DsIsVmo3FunctionBlockStd"];
        static const char* kBlocks[] = {"TON", "TOF", "TP", "CTU", "CTD", "CTUD", "R_TRIG", "F_TRIG", "RS", "SR"};
        for (const char* b : kBlocks)
            if (name == b) return true;
        return false;
    }
    int DsGetTypesConversionToRuk_STD(Ruk_CObList&, std::map<int32_t, int32_t>&) override {
        return Count("DsGetTypesConversionToRuk_STD");
    }
    int DsGetTargetFromResource(Ruk_CObList&, int32_t) override { return Count("DsGetTargetFromResource"); }
    int DsGetTypesOfAllLibs(Ruk_CObList&) override { return Count("DsGetTypesOfAllLibs"); }
    int DsGetPOUFunctionBlocksOfAllLibs(Ruk_CObList&, const std::string&, int32_t) override {
        return Count("DsGetPOUFunctionBlocksOfAllLibs");
    }
    int DsGetDimensionForParameter(Ruk_CObList&, int32_t, int32_t) override {
        return Count("DsGetDimensionForParameter");
    }
    int DsGetBindingForResource(Ruk_CObList&, int32_t) override { return Count("DsGetBindingForResource"); }
    int DsGetImportedBindingGroups(Ruk_CObList&) override { return Count("DsGetImportedBindingGroups"); }
    int DsGetExportedBindingGroups(Ruk_CObList&) override { return Count("DsGetExportedBindingGroups"); }
    int DsGetImportedBindingVars(Ruk_CObList&) override { return Count("DsGetImportedBindingVars"); }
    int DsGetExportedBindingVars(Ruk_CObList&) override { return Count("DsGetExportedBindingVars"); }
    int DsGetInstanceOfExportedVarNetPara(Ruk_CObList&) override {
        return Count("DsGetInstanceOfExportedVarNetPara");
    }
    int DsGetParameterFields(Ruk_CFieldInfo&, const std::string&, const std::string&, int16_t, int) override {
        return Count("DsGetParameterFields");
    }
    int DsGetParameterType(Ruk_CFieldInfo&, int32_t) override { return Count("DsGetParameterType"); }
    int DsIsKeyWord(const std::string& name) override {
        ++calls["DsIsKeyWord"];
        for (const auto& k : keywords)
            if (k == name) return 1;
        return 0;
    }
    int DsIsReservedWord(const std::string& name) override { return DsIsKeyWord(name); }
    // Architecture reads: no rows (tests derive to hand out rows).
    int DsInitialization(std::string& out) override {
        out.clear();
        return Count("DsInitialization");
    }
    int DsGetInfoInitFile(std::string&, std::string&, std::string&, std::string&, std::string&, std::string&,
                          std::string&, std::string&, std::string&) override {
        return Count("DsGetInfoInitFile");
    }
    int DsGetLibraries(Ruk_CObList&) override { return Count("DsGetLibraries"); }
    int DsGetProjects(Ruk_CObList&, int32_t) override { return Count("DsGetProjects"); }
    int DsGetConfigurations(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetConfigurations"); }
    int DsGetResources(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetResources"); }
    int DsGetPOUs(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetPOUs"); }
    int DsGetAPOU(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetAPOU"); }
    int DsGetAResource(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetAResource"); }
    int DsGetAConfiguration(Ruk_CObList&, int32_t, int32_t) override { return Count("DsGetAConfiguration"); }
    int DsGetResourceProperties(Ruk_CObList&, int32_t) override { return Count("DsGetResourceProperties"); }
    int DsIsOKInitValueCRC(int32_t, int32_t, int32_t, int32_t, const std::string&, int32_t, int32_t) override {
        ++calls["DsIsOKInitValueCRC"];
        return initValueCrcOk;
    }
    int32_t GetCRCOfATypeOrFB(int32_t, int32_t, int32_t) override {
        ++calls["GetCRCOfATypeOrFB"];
        return crcOfTypeOrFB;
    }
    void CallHookChangeVar(int32_t kind, int32_t key, const std::string& description) override {
        ++calls["CallHookChangeVar"];
        hookDescriptions.push_back(std::to_string(kind) + ":" + std::to_string(key) + ":" + description);
    }
    void CallHookChangeVar(int32_t kind, const Ruk_CTSymbols&) override {
        ++calls["CallHookChangeVarRow"];
        hookDescriptions.push_back(std::to_string(kind) + ":row");
    }
    void GetSymbolInfo(int32_t, std::string& out) override {
        ++calls["GetSymbolInfo"];
        out.clear();
    }
    int DsAddSymbols(Ruk_CTSymbols&, int32_t) override { return Count("DsAddSymbols"); }
    int DsUpdateOrder(const std::string&, const std::string&, int32_t, const std::string&, int32_t) override {
        return Count("DsUpdateOrder");
    }
    int32_t DsCheckVariableAndDefinedName(std::string& out, int16_t) override {
        ++calls["DsCheckVariableAndDefinedName"];
        out.clear();
        return 0;
    }
    int DsDeleteImportedBindingVar(int32_t, int) override { return Count("DsDeleteImportedBindingVar"); }
    int DsDeleteImportedBindingGroup(int32_t, int) override { return Count("DsDeleteImportedBindingGroup"); }
    int DsDeleteExportedBindingVar(int32_t, int) override { return Count("DsDeleteExportedBindingVar"); }
    int DsDeleteExportedBindingGroup(int32_t, int) override { return Count("DsDeleteExportedBindingGroup"); }
    int DsDeleteInstanceOfExportedVarNetPara(int32_t, int) override {
        return Count("DsDeleteInstanceOfExportedVarNetPara");
    }
    void GetEnteredAttributes(int32_t& project, int32_t, int32_t& resource, int32_t, int32_t& pou) override {
        ++calls["GetEnteredAttributes"];
        project = resource = pou = 1;
    }

private:
    int Count(const char* name) {
        ++calls[name];
        return readResult;
    }
};
