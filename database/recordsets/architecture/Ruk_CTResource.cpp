#include "architecture/Ruk_CTResource.h"

#include <ctime>

#include "architecture/Ruk_ArchWrite.h"

namespace {
int32_t Now() { return static_cast<int32_t>(std::time(nullptr)); }
}  // namespace

Ruk_CTResource::Ruk_CTResource(dao::Database* db, Ruk_IDataServerServices* server) : Ruk_CGrid(db, server) {
    m_nFields = 15;
    m_bKeepMainRecord = 1;
}

void Ruk_CTResource::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    fx.Long("[RefResource]", m_RefResource);
    fx.Long("[RefConfiguration]", m_RefConfiguration);
    fx.Text("[Name]", m_Name);
    fx.Text("[Address]", m_Address);
    fx.Long("[ResourceNb]", m_ResourceNb);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Comment]", m_Comment);
    fx.Long("[LastModifDate]", m_LastModifDate);
    fx.Long("[NumVersionCompil]", m_NumVersionCompil);
    fx.Bool("[GenerateDebugInfo]", m_GenerateDebugInfo);
    fx.Text("[Password]", m_Password);
    fx.Bool("[ReadOnly]", m_ReadOnly);
    fx.Bool("[UseProjectPassword]", m_UseProjectPassword);
    fx.Text("[UserName]", m_UserName);
    fx.Text("[VSCStatus]", m_VSCStatus);
    BindParameters(fx, 1);
}

void Ruk_CTResource::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (IsFieldNull("[LastModifDate]")) m_LastModifDate = 0;
    auto row = std::make_unique<Ruk_CTResource>();
    row->CopyMembersFrom(*this);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTResource::DeleteTheDependingRecord(Ruk_CQueryParameter&, int) {
    // cascade: see the dictionary issue (in this order: the resource's POUs;
    // its resource links, only while the data server allows deleting bindings
    // with their depending data, a record set without a server counting as
    // allowed; its groups; its variables; its instances of resource-network,
    // connection and resource parameters; its type codes; its device
    // instances without updating their variables).
}

int Ruk_CTResource::AfterRecordSetOpen(Ruk_CQueryParameter& qp) { return qp.m_pResultList ? 1 : 0; }

int Ruk_CTResource::PutResource(dao::Database* db, Ruk_CTResource& row) {
    return ruk_arch::WriteRow(*this, db, "Resources", ruk_arch::KeyFilter("RefResource", row.m_RefResource),
                              ruk_arch::WriteMode::Put, [&](Ruk_CGrid& rs) {
                                  ruk_arch::WriteBoundColumns(rs, row);
                                  rs.SetFieldValue("[LastModifDate]", Now());
                              });
}

int Ruk_CTResource::AddResource(dao::Database* db, Ruk_CTResource& row) {
    const int result = ruk_arch::WriteRow(*this, db, "Resources", "", ruk_arch::WriteMode::Add, [&](Ruk_CGrid& rs) {
        ruk_arch::WriteBoundColumns(rs, row, "[RefResource]");
        rs.SetFieldValue("[LastModifDate]", Now());
    });
    if (result) row.m_RefResource = m_RefResource;
    return result;
}

int Ruk_CTResource::UpdateResourceModifDate(dao::Database* db, int32_t key, int32_t time) {
    return ruk_arch::WriteRow(*this, db, "Resources", ruk_arch::KeyFilter("RefResource", key),
                              ruk_arch::WriteMode::Put,
                              [&](Ruk_CGrid& rs) { rs.SetFieldValue("[LastModifDate]", time); });
}

int Ruk_CTResource::UpdateVSCStatus(dao::Database* db, int32_t key, std::string status) {
    return ruk_arch::WriteRow(*this, db, "Resources", ruk_arch::KeyFilter("RefResource", key),
                              ruk_arch::WriteMode::Put,
                              [&](Ruk_CGrid& rs) { rs.SetFieldValue("[VSCStatus]", status); });
}
