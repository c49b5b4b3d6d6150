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
    fx.Long("[RefTarget]", m_RefTarget);
    fx.Text("[Name]", m_Name);
    fx.Text("[TargetDescription]", m_TargetDescription);
    fx.Text("[CodeType]", m_CodeType);
    fx.Long("[Model]", m_Model);
    fx.Long("[ByteOrder]", m_ByteOrder);
    fx.Long("[AlignNumber]", m_AlignNumber);
    fx.Long("[MaxBlockSize]", m_MaxBlockSize);
    fx.Long("[UINT16Size]", m_UINT16Size);
    fx.Long("[UINT32Size]", m_UINT32Size);
    fx.Long("[UCHARSize]", m_UCHARSize);
    fx.Long("[PointerSize]", m_PointerSize);
    fx.Long("[FirstVa]", m_FirstVa);
    fx.Long("[Quantum]", m_Quantum);
    fx.Text("[EolChar]", m_EolChar);
    fx.Bool("[OKReal]", m_OKReal);
    fx.Bool("[OKString]", m_OKString);
    fx.Long("[SM]", m_SM);
    fx.Long("[T1]", m_T1);
    fx.Long("[T2]", m_T2);
    fx.Long("[T3]", m_T3);
    fx.Long("[T4]", m_T4);
    fx.Long("[T5]", m_T5);
    fx.Long("[G1]", m_G1);
    fx.Long("[G2]", m_G2);
    fx.Long("[G3]", m_G3);
    fx.Long("[G4]", m_G4);
    fx.Bool("[UserData]", m_UserData);
    fx.Text("[SingleTextLine]", m_SingleTextLine);
    fx.Text("[Help]", m_Help);
    fx.Text("[Keyword]", m_Keyword);
    fx.Long("[SysVarCycleDate]", m_SysVarCycleDate);
    fx.Long("[SysVarCycycTime]", m_SysVarCycycTime);
    fx.Long("[SysVarCyCurrent]", m_SysVarCyCurrent);
    fx.Long("[SysVarCyMaximum]", m_SysVarCyMaximum);
    fx.Long("[SysVarCyOverFlow]", m_SysVarCyOverFlow);
    fx.Long("[SysVarScanCnt]", m_SysVarScanCnt);
    fx.Long("[SysVarCycleCnt]", m_SysVarCycleCnt);
    fx.Long("[SysVarResMode]", m_SysVarResMode);
    fx.Long("[SysVarCCExec]", m_SysVarCCExec);
    fx.Long("[SysVarKVBPerr]", m_SysVarKVBPerr);
    fx.Long("[SysVarKVBCErr]", m_SysVarKVBCErr);
    fx.Long("[SysVarWNGNum]", m_SysVarWNGNum);
    fx.Long("[SysVarWNGarg]", m_SysVarWNGarg);
    fx.Long("[SysVarResName]", m_SysVarResName);
    fx.Long("[SysVarWNGCMPTNM]", m_SysVarWNGCMPTNM);
    fx.Long("[SysVarWNGCMD]", m_SysVarWNGCMD);
    fx.Bool("[StrictAlignt]", m_StrictAlignt);
    fx.Long("[MaxParam]", m_MaxParam);
    fx.Bool("[IsVelmora3]", m_IsVelmora3);
    fx.Text("[Features]", m_Features);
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
    if (!ruk_row::WriteBoundRow(*this, db, "Target", "", ruk_row::Mode::AddOnly, *this,
                                &m_RefTarget, "RefTarget"))
        return 0;
    row.m_RefTarget = m_RefTarget;
    return 1;
}

int Ruk_CTTarget::PutTarget(dao::Database* db, Ruk_CTTarget& row) {
    TakeRow(*this, row);
    return ruk_row::WriteBoundRow(*this, db, "Target",
                                  ruk_row::KeyFilter("RefTarget", row.m_RefTarget),
                                  ruk_row::Mode::UpdateOnly, *this, &m_RefTarget, "RefTarget");
}
