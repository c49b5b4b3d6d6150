#pragma once
// Ruk_CTResourceProperties: the record set of table "Resource properties"
// (the compiler, linker and code-generation options of a resource, one row
// per resource, keyed by the resource's own key) and of the stored query
// "Get resource properties" ("Resources").
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"

class Ruk_CTResourceProperties : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTResourceProperties)
    explicit Ruk_CTResourceProperties(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record; a NULL "[FBDBehaviorMode]" reads as 0 and
    // a NULL "[OnLineMemoryVariable]" as 2048.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;

    // Rewrites the properties of resource `row.m_RefResource`; 0 when that
    // resource has none.
    int PutResourceProperties(dao::Database* db, Ruk_CTResourceProperties& row);
    // Adds the properties row (the caller gives "[RefResource]"); the stored
    // "[RefResource]" is read back into `row`.
    int AddResourceProperties(dao::Database* db, Ruk_CTResourceProperties& row);
    // Copies all 38 columns of `other`.
    void Assign(const Ruk_CTResourceProperties& other);

    // Columns, in binding order.
    int32_t m_RefResource = 0;
    int32_t m_Test = 1;
    int32_t m_TrigCycles = 0;
    int32_t m_CyTiming = 0;
    int32_t m_DeErrors = 1;
    int32_t m_NbStErrors = 16;
    int32_t m_ExecMode = 1;
    std::string m_MemRetain;
    int32_t m_EmbedTable = 0;
    int32_t m_TypeEmbedTable = 2;
    int32_t m_EmbedSource = 0;
    int32_t m_SimulationCode = 1;
    int32_t m_SFCGain = 8;
    int32_t m_SFCOffset = 18;
    int32_t m_EmbeddedSFC = 1;
    int32_t m_ReadableImage = 0;
    int32_t m_RealImage = 0;
    int32_t m_LocExp = 0;
    int32_t m_Unlab = 0;
    int32_t m_AriOpe = 0;
    int32_t m_BooOpe = 0;
    int32_t m_BooExp = 0;
    int32_t m_GloExp = 0;
    int32_t m_VarCpy = 0;
    int32_t m_UnCod = 0;
    int32_t m_MapFile = 0;
    int32_t m_DumpPOU = 0;
    int32_t m_DumpConfiguration = 0;
    int32_t m_DumpNetwork = 0;
    int32_t m_CompileIncrementally = 1;
    int32_t m_LinkIncrementally = 1;
    int32_t m_CheckArray = 0;
    int32_t m_ArrStr = 0;
    int32_t m_OnLineMemory = 32000;
    int32_t m_OnLineMemoryVariable = 2048;
    int32_t m_TypeEmbedSource = 2;
    int32_t m_FunctionInternalStateEnable = 1;
    int32_t m_FBDBehaviorMode = 0;
};
