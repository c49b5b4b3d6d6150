// Pending references: elements whose type was not written yet when they
// were read are written once the whole document (or the nested group of
// documents) is in the database.
#include "database/recordsets/grids/Ruk_CFbParam.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Caches.h"

#include <unordered_map>
#include <unordered_set>

// Moves the waiting entries of a nested document behind those of this one, list by list and in
// their order, so that they are resolved together later. The nested document ends with empty lists
// and cannot write the same entries a second time.
void Quenxml_CWBTree::TakePendingOf(Quenxml_CWBTree& nested) {
    // An IEC 61499 program written by a nested document was written by this one too.
    if (nested.m_bIEC61499) m_bIEC61499 = 1;
    for (auto& entry : nested.m_PendingBindings) m_PendingBindings.push_back(std::move(entry));
    // The loop has left only moved-from entries behind; they must go before anything walks the
    // nested list again. The same holds for each list below.
    nested.m_PendingBindings.clear();
    for (auto& entry : nested.m_PendingBindingErrors) m_PendingBindingErrors.push_back(std::move(entry));
    nested.m_PendingBindingErrors.clear();
    for (auto& entry : nested.m_PendingSymbols) m_PendingSymbols.push_back(std::move(entry));
    nested.m_PendingSymbols.clear();
    for (auto& entry : nested.m_PendingFFBParams) m_PendingFFBParams.push_back(std::move(entry));
    nested.m_PendingFFBParams.clear();
    for (auto& entry : nested.m_PendingFields) m_PendingFields.push_back(std::move(entry));
    nested.m_PendingFields.clear();
    for (auto& entry : nested.m_PendingArrayBaseTypes) m_PendingArrayBaseTypes.push_back(std::move(entry));
    nested.m_PendingArrayBaseTypes.clear();
    for (auto& entry : nested.m_PendingNetworkDataServers) m_PendingNetworkDataServers.push_back(std::move(entry));
    nested.m_PendingNetworkDataServers.clear();
}

// The remote configuration is kept by name, since it may not be in the database yet. The name is
// looked up only when the entry is written.
void Quenxml_CWBTree::AddPendingNetworkDataServer(int32_t config, const std::string& remoteConfig,
                                                  int32_t zamNetwork) {
    auto entry = std::make_unique<structNetworkDataServer>();
    entry->m_lConfig = config;
    entry->m_strRemoteConfig = remoteConfig;
    entry->m_lZamNetwork = zamNetwork;
    m_PendingNetworkDataServers.push_back(std::move(entry));
}

// The result tells the caller what to do with the entry: 0 means that the remote configuration is
// still unknown and the entry has to wait, 1 that it is done with.
int Quenxml_CWBTree::AddNetworkDataServer(const structNetworkDataServer& entry) {
    const int32_t remote = FindRefConfig(entry.m_strRemoteConfig, 1);
    if (remote == 0) {
        // The data server is named by the configuration that holds it.
        TraceErr("Warning: Remote Configuration '" + entry.m_strRemoteConfig + "' for Network DataServer '" +
                 GetConfigName(entry.m_lConfig) + "' could not be found in the current project.");
        return 0;
    }
    if (dao::Database* db = GetDaoDatabase())
        db->Execute("INSERT INTO [SarnelNetworkDataServer] ([RefConfiguration], [RefConfRemote], [RefZamNetwork]) "
                    "VALUES (:Config, :Remote, :Network)",
                    {{"Config", entry.m_lConfig}, {"Remote", remote}, {"Network", entry.m_lZamNetwork}});
    return 1;
}

int Quenxml_CWBTree::UpdatePendingNetworkDataServers() {
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns. An
    // entry whose remote configuration is missing stays in the list, and is tried and reported
    // again on the next call.
    for (auto at = m_PendingNetworkDataServers.begin(); at != m_PendingNetworkDataServers.end();)
        at = AddNetworkDataServer(**at) ? m_PendingNetworkDataServers.erase(at) : at + 1;
    return 1;
}

// Each triple is start, end and order. The parameter's row must have its key by now, as the
// dimensions refer to it.
void Quenxml_CWBTree::AddParameterDimensions(int32_t parameter,
                                             const std::vector<std::array<int32_t, 3>>& dimensions) {
    if (!m_pDataServer) return;
    for (const auto& [start, end, order] : dimensions) {
        // A triple is left out only when both bounds are zero: {0, 0, 2} writes nothing, while {0,
        // 5, 1} becomes a row.
        if (start == 0 && end == 0) continue;
        Ruk_CTFFBParameterDimension dimension;
        dimension.m_RefParameter = parameter;
        dimension.m_Start = start;
        dimension.m_End = end;
        dimension.m_Order = order;
        m_pDataServer->DsAddParameterDimension(dimension);
    }
}

int Quenxml_CWBTree::UpdatePendingSymbols() {
    // Written once more without deferring: a type still missing is
    // reported then; the entries go whatever the result.
    auto entries = std::move(m_PendingSymbols);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. Working on the
    // local list also means that an entry added to the member during the loop cannot disturb it.
    m_PendingSymbols.clear();
    for (auto& entry : entries)
        WriteSymbolToDatabase(entry->m_pElement.get(), entry->m_lConfig, entry->m_lResource, entry->m_lPOU, 0, 0, 0);
    return 1;
}

// Defined here, where Ruk_CFbParam is a complete type; a std::unique_ptr to a type that is only
// declared could not be destroyed.
structPendingFFBParam::~structPendingFFBParam() = default;

// Gives each waiting parameter a single attempt: the list is taken over first, and an entry whose
// type is not found is reported and dropped, unlike the fields and array base types below, which
// go on waiting.
int Quenxml_CWBTree::UpdatePendingFFBParam() {
    auto entries = std::move(m_PendingFFBParams);
    m_PendingFFBParams.clear();
    for (auto& entry : entries) {
        Ruk_CFbParam& row = *entry->m_pRow;
        int32_t type = 0;
        // The instance kind chooses where the name is looked up: 1 among the types, 2 among the
        // POUs visible from the entry's resource. Any other value leaves the type at 0 and ends in
        // the warning.
        if (row.m_RefParamInstance == 1) type = FindRefType(entry->m_strTypeName);
        if (row.m_RefParamInstance == 2) type = FindRefPOU(entry->m_strTypeName, entry->m_lResource);
        if (type == 0 || !m_pDataServer) {
            TraceErr("Warning: Type '" + entry->m_strTypeName + "' for Parameter '" + row.m_Name +
                     "' was not found in this project.");
            continue;
        }
        row.m_RefDefType = type;
        // The dimensions follow only when the row was written, and m_RefParameter is read after
        // that write.
        if (m_pDataServer->DsAddOrUpdateParameters(row)) AddParameterDimensions(row.m_RefParameter, entry->m_Dimensions);
    }
    return 1;
}

// Writes the fields whose type can be found by now. Entries without a type are kept in their order
// for a later call and no warning is traced for them.
int Quenxml_CWBTree::UpdatePendingStructureFields() {
    // The keys of the fields each structure has, read once a structure:
    // writing a pending field puts a row that is there already, so the
    // keys stay as read.
    std::unordered_map<int32_t, std::unordered_set<int32_t>> keysOfStructure;
    std::vector<std::unique_ptr<structPendingType>> waiting;
    for (std::unique_ptr<structPendingType>& pending : m_PendingFields) {
        const structPendingType& entry = *pending;
        const int32_t type = FindRefType(entry.m_strTypeName);
        if (type == 0 || !m_pDataServer) {
            // The entry moves to the waiting list, which leaves an empty pointer in the old one;
            // nothing may use it after this.
            waiting.push_back(std::move(pending));
            continue;
        }
        // A structure written again since (by a later document of the same
        // import) has its fields anew: the pending row is gone, and adding
        // it once more would give the structure the field twice.
        auto [keys, first] = keysOfStructure.try_emplace(entry.m_lStructure);
        // True only for the first pending field of a structure, so ten fields of one structure
        // cost one read. If that read fails the key set stays empty, and the test below passes
        // over the structure's entries.
        if (first) {
            Ruk_CObList fields;
            if (m_pDataServer->DsGetFieldsOfStructure(fields, entry.m_lStructure))
                for (const Ruk_CTFields* field : fields.OfType<Ruk_CTFields>()) keys->second.insert(field->m_RefField);
        }
        if (!keys->second.count(entry.m_lKey)) continue;
        Ruk_CTFields row;
        row.m_Name = entry.m_strName;
        row.m_RefDefType = entry.m_lStructure;
        // The two references are easily mixed up: m_RefDefType is the structure that holds the
        // field, m_RefDefType1 the type of the field itself.
        row.m_RefDefType1 = type;
        row.m_StringSize = entry.m_lStringSize;
        row.m_SingleTextLine = entry.m_strComment;
        row.m_Order = entry.m_lOrder;
        // The key recorded earlier makes the write replace the existing row.
        row.m_RefField = entry.m_lKey;
        row.m_RefLibrary = entry.m_lRefLibrary;
        m_pDataServer->DsAddOrPutField(row);
    }
    // Only the entries still without a type remain; those written or passed over are freed here.
    m_PendingFields = std::move(waiting);
    return 1;
}

// Walks by index because entries are erased on the way. If the second of three is resolved, the
// third slides to index 1 and is examined next, so the index advances only past an entry that
// stays.
int Quenxml_CWBTree::UpdatePendingArrayBaseType() {
    for (size_t i = 0; i < m_PendingArrayBaseTypes.size();) {
        const structPendingType& entry = *m_PendingArrayBaseTypes[i];
        const int32_t type = FindRefType(entry.m_strTypeName);
        if (type == 0 || !m_pDataServer) {
            ++i;
            continue;
        }
        Ruk_CTDefinitionType row;
        row.m_Name = entry.m_strName;
        row.m_SingleTextLine = entry.m_strComment;
        row.m_RefDataType = 4;
        // Here m_RefDefType is the array type's own key and m_RefDefType1 its base type, whereas
        // in a field row the first one names the owning structure.
        row.m_RefDefType = entry.m_lKey;
        row.m_StringSize = entry.m_lStringSize;
        row.m_Order = entry.m_lOrder;
        row.m_RefLibrary = entry.m_lRefLibrary;
        row.m_RefTypeAccess = 1;
        row.m_RefDefType1 = type;
        // The cache takes the row only after the database has accepted it, so it does not hold a
        // type that was refused.
        if (m_pDataServer->DsAddOrPutDefinitionType(row)) quenxml_caches::Caches().PutType(row);
        // Has to come last: this frees the object that entry refers to. The entry goes whether or
        // not the write succeeded.
        m_PendingArrayBaseTypes.erase(m_PendingArrayBaseTypes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return 1;
}
