#include "database/recordsets/targets/Ruk_CTTarget.h"

#include <memory>

#include "database/recordsets/base/Ruk_RowWrite.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "database/recordsets/cascade/Ruk_Cascade.h"

Ruk_CTTarget::Ruk_CTTarget(dao::Database* db, Ruk_IDataServerServices* server)
    : Ruk_CGrid(db, server) {
    requiresResultList_ = true;
}

void Ruk_CTTarget::DoFieldExchange(Ruk_CFieldExchange& fx) {
    fx.SetFieldType(Ruk_CFieldExchange::outputColumn);
    RUK_BIND_COLUMNS(fx, RUK_CTTARGET_COLUMNS);
    BindParameters(fx, 1);
    if (fx.GetOperation() == Ruk_CFieldExchange::Read) UpdateFeaturesFromRow();
}

void Ruk_CTTarget::UpdateFeaturesFromRow() {
    if (m_IsVelmora3 && m_Features.empty()) {
        m_TargetFeatures.SetAllDisabled();
        return;
    }
    // Each record starts from the full set, so that a record without text
    // does not inherit the features of the record read before it.
    m_TargetFeatures.SetDefaults();
    m_TargetFeatures.RestoreFromString(m_Features, Ruk_CTTargetFeatures::StyleOneLine);
}

void Ruk_CTTarget::WorkOnTheRecord(Ruk_CQueryParameter& qp) {
    if (!qp.m_pResultList) return;
    auto row = std::make_unique<Ruk_CTTarget>();
    row->CopyMembersFrom(*this);
    row->m_TargetFeatures = m_TargetFeatures;
    row->m_Name = plat::text::ToUpperAscii(row->m_Name);
    qp.m_pResultList->AddTail(std::move(row));
}

void Ruk_CTTarget::DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) {
    Ruk_Cascade::DeleteCodeForTarget(*this, m_RefTarget, qp, keepMainRecord);
    Ruk_Cascade::DeleteIODeviceFromTarget(*this, m_RefTarget, qp, keepMainRecord);
    Ruk_Cascade::DeleteResParaFromTarget(*this, m_RefTarget, qp, keepMainRecord);
    Ruk_Cascade::DeleteTargetPOUListFromTarget(*this, m_RefTarget, qp, keepMainRecord);
    Ruk_Cascade::DeleteNetworkListForTarget(*this, m_RefTarget, qp, keepMainRecord);
}

namespace {

// The record set takes the row's columns and writes the row's feature set
// into [Features].
void TakeRow(Ruk_CTTarget& rs, Ruk_CTTarget& row) {
    rs.CopyMembersFrom(row);
    rs.m_TargetFeatures = row.m_TargetFeatures;
    rs.m_TargetFeatures.SaveInString(rs.m_Features, Ruk_CTTargetFeatures::StyleOneLine);
}

}  // namespace

int Ruk_CTTarget::AddTarget(dao::Database* db, Ruk_CTTarget& row) {
    TakeRow(*this, row);
    m_RefTarget = 0;
    const int added = ruk_row::WriteBoundRow(*this, db, "Target", "", ruk_row::Mode::AddOnly, *this,
                                             &m_RefTarget, "RefTarget");
    // A row that was not added holds no key.
    row.m_RefTarget = added ? m_RefTarget : 0;
    return added ? 1 : 0;
}

int Ruk_CTTarget::PutTarget(dao::Database* db, Ruk_CTTarget& row) {
    TakeRow(*this, row);
    return ruk_row::WriteBoundRow(*this, db, "Target",
                                  ruk_row::KeyFilter("RefTarget", row.m_RefTarget),
                                  ruk_row::Mode::UpdateOnly, *this, &m_RefTarget, "RefTarget");
}
