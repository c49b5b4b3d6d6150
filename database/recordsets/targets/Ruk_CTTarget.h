#pragma once
// Ruk_CTTarget: the record set of table "Target" (one row per kind of
// controller a configuration can be built for) and of the stored queries
// that return whole target rows ("Select a target", "Get target from POU",
// "Get target from resource"). Each row object carries, besides the 51
// columns, the feature set read from its [Features] text.
#include <cstdint>
#include <string>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/targets/Ruk_CTTargetFeatures.h"

class Ruk_CTTarget : public Ruk_CGrid {
public:
    RUK_DECLARE_RUNTIME_CLASS(Ruk_CTTarget)
    explicit Ruk_CTTarget(dao::Database* db = nullptr, Ruk_IDataServerServices* server = nullptr);

    // Binds the 51 columns and the first parameter; after a read the feature
    // set is taken from the row (see UpdateFeaturesFromRow).
    void DoFieldExchange(Ruk_CFieldExchange& fx) override;
    // Appends a copy of the record (columns and feature set) to the result
    // list; the copy's name is in upper case.
    void WorkOnTheRecord(Ruk_CQueryParameter& qp) override;
    // Deleting a target also deletes its code types, I/O devices, resource
    // parameters, POU list and network list.
    void DeleteTheDependingRecord(Ruk_CQueryParameter& qp, int keepMainRecord) override;

    // Adds `row` to "Target": every column but the key, and the row's feature
    // set written in one-line form into [Features] (the row's own [Features]
    // text is not used). The new key goes into the row. 1 on success.
    int AddTarget(dao::Database* db, Ruk_CTTarget& row);
    // Rewrites the record whose key is the row's RefTarget the same way.
    // 0 when no record has that key (nothing is written) or on failure.
    int PutTarget(dao::Database* db, Ruk_CTTarget& row);

    // The feature set of the row as stored: a generation-3 target without a
    // [Features] text has every feature disabled; otherwise the text is read
    // in one-line form, and a target without text keeps every feature.
    void UpdateFeaturesFromRow();

    int32_t m_RefTarget = 0;
    std::string m_Name;
    std::string m_TargetDescription;
    std::string m_CodeType;
    int32_t m_Model = 0;
    int32_t m_ByteOrder = 1;
    int32_t m_AlignNumber = 4;
    int32_t m_MaxBlockSize = 0;
    int32_t m_UINT16Size = 2;
    int32_t m_UINT32Size = 4;
    int32_t m_UCHARSize = 1;
    int32_t m_PointerSize = 4;
    int32_t m_FirstVa = 1024;
    int32_t m_Quantum = 1;
    std::string m_EolChar;
    int32_t m_OKReal = 1;
    int32_t m_OKString = 1;
    int32_t m_SM = 4096;
    int32_t m_T1 = 0;
    int32_t m_T2 = 0;
    int32_t m_T3 = 0;
    int32_t m_T4 = 0;
    int32_t m_T5 = 0;
    int32_t m_G1 = 0;
    int32_t m_G2 = 0;
    int32_t m_G3 = 0;
    int32_t m_G4 = 0;
    int32_t m_UserData = 0;
    std::string m_SingleTextLine;
    std::string m_Help;
    std::string m_Keyword;
    // Addresses of the kernel's system variables.
    int32_t m_SysVarCycleDate = 264;
    int32_t m_SysVarCycycTime = 268;
    int32_t m_SysVarCyCurrent = 272;
    int32_t m_SysVarCyMaximum = 276;
    int32_t m_SysVarCyOverFlow = 280;
    int32_t m_SysVarScanCnt = 284;
    int32_t m_SysVarCycleCnt = 288;
    int32_t m_SysVarResMode = 292;
    int32_t m_SysVarCCExec = 293;
    int32_t m_SysVarKVBPerr = 294;
    int32_t m_SysVarKVBCErr = 295;
    int32_t m_SysVarWNGNum = 296;
    int32_t m_SysVarWNGarg = 300;
    int32_t m_SysVarResName = 4;
    int32_t m_SysVarWNGCMPTNM = 304;
    int32_t m_SysVarWNGCMD = 315;
    int32_t m_StrictAlignt = 0;
    int32_t m_MaxParam = 128;
    int32_t m_IsVelmora3 = 0;
    std::string m_Features;
    // The row's feature set (every feature enabled in a new row object).
    Ruk_CTTargetFeatures m_TargetFeatures;
};
