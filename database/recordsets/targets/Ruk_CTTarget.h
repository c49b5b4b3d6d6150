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
#include "database/recordsets/base/Ruk_Columns.h"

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

#define RUK_CTTARGET_COLUMNS(COLUMN)                            \
    COLUMN(Long, m_RefTarget, "[RefTarget]")                    \
    COLUMN(Text, m_Name, "[Name]")                              \
    COLUMN(Text, m_TargetDescription, "[TargetDescription]")    \
    COLUMN(Text, m_CodeType, "[CodeType]")                      \
    COLUMN(Long, m_Model, "[Model]")                            \
    COLUMN(Long, m_ByteOrder, "[ByteOrder]", 1)                 \
    COLUMN(Long, m_AlignNumber, "[AlignNumber]", 4)             \
    COLUMN(Long, m_MaxBlockSize, "[MaxBlockSize]")              \
    COLUMN(Long, m_UINT16Size, "[UINT16Size]", 2)               \
    COLUMN(Long, m_UINT32Size, "[UINT32Size]", 4)               \
    COLUMN(Long, m_UCHARSize, "[UCHARSize]", 1)                 \
    COLUMN(Long, m_PointerSize, "[PointerSize]", 4)             \
    COLUMN(Long, m_FirstVa, "[FirstVa]", 1024)                  \
    COLUMN(Long, m_Quantum, "[Quantum]", 1)                     \
    COLUMN(Text, m_EolChar, "[EolChar]")                        \
    COLUMN(Bool, m_OKReal, "[OKReal]", 1)                       \
    COLUMN(Bool, m_OKString, "[OKString]", 1)                   \
    COLUMN(Long, m_SM, "[SM]", 4096)                            \
    COLUMN(Long, m_T1, "[T1]")                                  \
    COLUMN(Long, m_T2, "[T2]")                                  \
    COLUMN(Long, m_T3, "[T3]")                                  \
    COLUMN(Long, m_T4, "[T4]")                                  \
    COLUMN(Long, m_T5, "[T5]")                                  \
    COLUMN(Long, m_G1, "[G1]")                                  \
    COLUMN(Long, m_G2, "[G2]")                                  \
    COLUMN(Long, m_G3, "[G3]")                                  \
    COLUMN(Long, m_G4, "[G4]")                                  \
    COLUMN(Bool, m_UserData, "[UserData]")                      \
    COLUMN(Text, m_SingleTextLine, "[SingleTextLine]")          \
    COLUMN(Text, m_Help, "[Help]")                              \
    COLUMN(Text, m_Keyword, "[Keyword]")                        \
    /* Addresses of the kernel's system variables. */           \
    COLUMN(Long, m_SysVarCycleDate, "[SysVarCycleDate]", 264)   \
    COLUMN(Long, m_SysVarCycycTime, "[SysVarCycycTime]", 268)   \
    COLUMN(Long, m_SysVarCyCurrent, "[SysVarCyCurrent]", 272)   \
    COLUMN(Long, m_SysVarCyMaximum, "[SysVarCyMaximum]", 276)   \
    COLUMN(Long, m_SysVarCyOverFlow, "[SysVarCyOverFlow]", 280) \
    COLUMN(Long, m_SysVarScanCnt, "[SysVarScanCnt]", 284)       \
    COLUMN(Long, m_SysVarCycleCnt, "[SysVarCycleCnt]", 288)     \
    COLUMN(Long, m_SysVarResMode, "[SysVarResMode]", 292)       \
    COLUMN(Long, m_SysVarCCExec, "[SysVarCCExec]", 293)         \
    COLUMN(Long, m_SysVarKVBPerr, "[SysVarKVBPerr]", 294)       \
    COLUMN(Long, m_SysVarKVBCErr, "[SysVarKVBCErr]", 295)       \
    COLUMN(Long, m_SysVarWNGNum, "[SysVarWNGNum]", 296)         \
    COLUMN(Long, m_SysVarWNGarg, "[SysVarWNGarg]", 300)         \
    COLUMN(Long, m_SysVarResName, "[SysVarResName]", 4)         \
    COLUMN(Long, m_SysVarWNGCMPTNM, "[SysVarWNGCMPTNM]", 304)   \
    COLUMN(Long, m_SysVarWNGCMD, "[SysVarWNGCMD]", 315)         \
    COLUMN(Bool, m_StrictAlignt, "[StrictAlignt]")              \
    COLUMN(Long, m_MaxParam, "[MaxParam]", 128)                 \
    COLUMN(Bool, m_IsVelmora3, "[IsVelmora3]")                  \
    COLUMN(Text, m_Features, "[Features]")
    RUK_COLUMN_MEMBERS(RUK_CTTARGET_COLUMNS)
    // The row's feature set (every feature enabled in a new row object).
    Ruk_CTTargetFeatures m_TargetFeatures;
};
