#pragma once
// The "Target" tab of a resource's sheet: the target of the configuration
// that holds the resource and the memory size for temporary variables of
// that target. Both apply to every resource with the same target. The page
// is written on OK (deferred): a target change is checked with the hooks
// module and the data server first, and when the database refuses it
// nothing else is changed.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class Ruk_CTTarget;
class Zam_CConfiguration;
class Zam_CResource;

class Zam_CPropTargetOpt : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CPropTargetOpt(Zam_CProjectElement* element);

    // Whether the target of the configuration supports optimised code.
    int IsSelectedTargetOptCode() const;
    // The newly selected target's reference, else the initial one's, else 0.
    int32_t GetSelectedTargetRef() const;

    void OnInitDialog() override;
    int OnKillActive() override;
    int CheckData() override;
    int SaveData() override;

    static constexpr int32_t kMinMemorySize = 1024;
    static constexpr int32_t kMaxMemorySize = 0x100000;

private:
    void OnTargetSelected(int index);
    void UpdateOptCodeFlag(const Ruk_CTTarget* target);
    void RemoveUndebuggedBreakpoints();
    Zam_CConfiguration* Configuration() const;
    int IsPageLocked();

    Zam_CResource* m_pResource = nullptr;
    QComboBox* m_pTargets = nullptr;
    QLabel* m_pDescription = nullptr;
    QLineEdit* m_pMemorySize = nullptr;
    Ruk_CTTarget* m_pNewTarget = nullptr;
    Ruk_CTTarget* m_pInitialTarget = nullptr;
    int32_t m_lMemoryAtInit = 0;
    int32_t m_lMemoryAtLeave = 0;
    int32_t m_lMemory = 0;
    int m_nDeleteDeviceInstances = 0;
    int m_nKeepConnections = 1;
};
