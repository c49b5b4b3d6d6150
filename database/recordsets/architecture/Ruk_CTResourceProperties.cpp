/*
 * Reads, copies and stores the option row that belongs to a resource. DoFieldExchange ties each
 * column to a member, Assign copies those members between objects, and WorkOnTheRecord uses it to
 * queue a copy of the current record. Both writers also go through Assign: they load the caller's
 * row into this object and then write this object's bound columns, so the object's former values
 * are replaced. The column list is kept by hand in the class, in DoFieldExchange and in Assign,
 * and the three have to stay in step.
 */
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"

#include "database/recordsets/base/Ruk_RowWrite.h"

Ruk_CTResourceProperties::Ruk_CTResourceProperties(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

// A new option needs a line here as well as a member and a line in Assign. If it is missing here
// it is not bound to its column; if it is missing in Assign, queued and written rows carry the
// target object's own value instead.
void Ruk_CTResourceProperties::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Bool("[Test]", m_Test);
    fx.Bool("[TrigCycles]", m_TrigCycles);
    fx.Long("[CyTiming]", m_CyTiming);
    fx.Bool("[DeErrors]", m_DeErrors);
    fx.Long("[NbStErrors]", m_NbStErrors);
    fx.Bool("[ExecMode]", m_ExecMode);
    fx.Text("[MemRetain]", m_MemRetain);
    fx.Bool("[EmbedTable]", m_EmbedTable);
    fx.Long("[TypeEmbedTable]", m_TypeEmbedTable);
    fx.Bool("[EmbedSource]", m_EmbedSource);
    fx.Bool("[SimulationCode]", m_SimulationCode);
    fx.Long("[SFCGain]", m_SFCGain);
    fx.Long("[SFCOffset]", m_SFCOffset);
    fx.Bool("[EmbeddedSFC]", m_EmbeddedSFC);
    fx.Bool("[ReadableImage]", m_ReadableImage);
    fx.Bool("[RealImage]", m_RealImage);
    fx.Bool("[LocExp]", m_LocExp);
    fx.Bool("[Unlab]", m_Unlab);
    fx.Bool("[AriOpe]", m_AriOpe);
    fx.Bool("[BooOpe]", m_BooOpe);
    fx.Bool("[BooExp]", m_BooExp);
    fx.Bool("[GloExp]", m_GloExp);
    fx.Bool("[VarCpy]", m_VarCpy);
    fx.Bool("[UnCod]", m_UnCod);
    fx.Bool("[MapFile]", m_MapFile);
    fx.Bool("[DumpPOU]", m_DumpPOU);
    fx.Bool("[DumpConfiguration]", m_DumpConfiguration);
    fx.Bool("[DumpNetwork]", m_DumpNetwork);
    fx.Bool("[CompileIncrementally]", m_CompileIncrementally);
    fx.Bool("[LinkIncrementally]", m_LinkIncrementally);
    fx.Bool("[CheckArray]", m_CheckArray);
    fx.Bool("[ArrStr]", m_ArrStr);
    fx.Long("[OnLineMemory]", m_OnLineMemory);
    // The 2048 matches the member's initial value and the replacement for NULL in WorkOnTheRecord;
    // change the three together.
    fx.Long("[OnLineMemoryVariable]", m_OnLineMemoryVariable, 2048);
    fx.Long("[TypeEmbedSource]", m_TypeEmbedSource);
    fx.Bool("[FunctionInternalStateEnable]", m_FunctionInternalStateEnable);
    fx.Long("[FBDBehaviorMode]", m_FBDBehaviorMode);
    BindParameters(fx, 1);
}

// Copies columns and leaves the base class part alone, so the target keeps its own database and
// server. The writers rely on this when they assign a row to the record set that is doing the
// writing.
void Ruk_CTResourceProperties::Assign(const Ruk_CTResourceProperties& other) {
    if (this == &other) return;
    m_RefResource = other.m_RefResource;
    m_Test = other.m_Test;
    m_TrigCycles = other.m_TrigCycles;
    m_CyTiming = other.m_CyTiming;
    m_DeErrors = other.m_DeErrors;
    m_NbStErrors = other.m_NbStErrors;
    m_ExecMode = other.m_ExecMode;
    m_MemRetain = other.m_MemRetain;
    m_EmbedTable = other.m_EmbedTable;
    m_TypeEmbedTable = other.m_TypeEmbedTable;
    m_EmbedSource = other.m_EmbedSource;
    m_SimulationCode = other.m_SimulationCode;
    m_SFCGain = other.m_SFCGain;
    m_SFCOffset = other.m_SFCOffset;
    m_EmbeddedSFC = other.m_EmbeddedSFC;
    m_ReadableImage = other.m_ReadableImage;
    m_RealImage = other.m_RealImage;
    m_LocExp = other.m_LocExp;
    m_Unlab = other.m_Unlab;
    m_AriOpe = other.m_AriOpe;
    m_BooOpe = other.m_BooOpe;
    m_BooExp = other.m_BooExp;
    m_GloExp = other.m_GloExp;
    m_VarCpy = other.m_VarCpy;
    m_UnCod = other.m_UnCod;
    m_MapFile = other.m_MapFile;
    m_DumpPOU = other.m_DumpPOU;
    m_DumpConfiguration = other.m_DumpConfiguration;
    m_DumpNetwork = other.m_DumpNetwork;
    m_CompileIncrementally = other.m_CompileIncrementally;
    m_LinkIncrementally = other.m_LinkIncrementally;
    m_CheckArray = other.m_CheckArray;
    m_ArrStr = other.m_ArrStr;
    m_OnLineMemory = other.m_OnLineMemory;
    m_OnLineMemoryVariable = other.m_OnLineMemoryVariable;
    m_TypeEmbedSource = other.m_TypeEmbedSource;
    m_FunctionInternalStateEnable = other.m_FunctionInternalStateEnable;
    m_FBDBehaviorMode = other.m_FBDBehaviorMode;
}

void Ruk_CTResourceProperties::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    // Both replacements are made in the members before the copy, so the queued row has them too.
    if (IsFieldNull("[FBDBehaviorMode]")) m_FBDBehaviorMode = 0;
    // NULL alone is replaced; a stored 0 stays 0.
    if (IsFieldNull("[OnLineMemoryVariable]")) m_OnLineMemoryVariable = 2048;
    auto row = std::make_unique<Ruk_CTResourceProperties>();
    row->Assign(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

int Ruk_CTResourceProperties::PutResourceProperties(dao::Database* db, Ruk_CTResourceProperties& row) {
    // The filter takes its key from `row`, not from this object, whose members may still describe
    // another resource at this point.
    return ruk_row::WriteRow(*this, db,
                             {.table = "Resource properties",
                              .filter = ruk_row::KeyFilter("RefResource", row.m_RefResource),
                              .mode = ruk_row::Mode::UpdateOnly},
                             [&](dao::Recordset& rs, bool) {
                                 // The bound columns are written from this object, so the caller's
                                 // values have to be loaded first; without this line the object's
                                 // earlier record would be stored.
                                 Assign(row);
                                 ruk_row::WriteBoundColumns(rs, *this);
                             })
        .result;
}

int Ruk_CTResourceProperties::AddResourceProperties(dao::Database* db, Ruk_CTResourceProperties& row) {
    // The row is keyed by its resource, which the database keeps as given.
    const ruk_row::Outcome out =
        ruk_row::WriteRow(*this, db,
                          {.table = "Resource properties",
                           .mode = ruk_row::Mode::AddOnly,
                           .keyColumn = "RefResource",
                           .strictReadBack = true},
                          [&](dao::Recordset& rs, bool) {
                              Assign(row);
                              // No key column is named here, unlike in
                              // Ruk_CTResource::AddResource: "[RefResource]" comes from the caller
                              // and has to be stored with the options.
                              ruk_row::WriteBoundColumns(rs, *this);
                          });
    // Both objects take the key that was read back, and only after success; on failure `row` keeps
    // the key the caller gave it.
    if (out.result) row.m_RefResource = m_RefResource = out.key;
    return out.result;
}
