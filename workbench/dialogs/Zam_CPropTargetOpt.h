#pragma once
// The target of a configuration and the memory size for temporary
// variables of that target, chosen from the configuration's "Hardware" tab
// or from a resource's "Target" tab. Both apply to every resource with the
// same target. The pages are written on OK (deferred): a target change is
// checked with the hooks module and the data server first, and when the
// database then refuses it nothing else is changed.
#include <cstdint>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Ruk_CTTarget;
class Zam_CConfiguration;
class Zam_CResource;

class Zam_CPropTargetChoice : public Zam_CPropertyPage {
    Q_OBJECT
public:
    // The newly selected target's reference, else the initial one's, else 0.
    int32_t GetSelectedTargetRef() const;
    // The target rows are the project's: read afresh, the choice made kept.
    void OnElementReplaced() override;

    void OnInitDialog() override;
    int OnKillActive() override;
    int CheckData() override;
    int SaveData() override;

    static constexpr int32_t kMinMemorySize = 1024;
    static constexpr int32_t kMaxMemorySize = 0x100000;

protected:
    explicit Zam_CPropTargetChoice(const QString& title);

    virtual Zam_CConfiguration* Configuration() = 0;
    // Whether the memory size and the target list may not be changed.
    virtual int IsMemoryLocked() = 0;
    virtual int IsListLocked() = 0;
    // The memory size shown first, once the initial target is known.
    virtual int32_t InitialMemory() = 0;
    // A configuration that refers to no target of the list.
    virtual void OnNoInitialTarget() {}
    // A target was selected (its description already shown or not).
    virtual void OnSelected(Ruk_CTTarget* target) { (void)target; }
    // After the page was written.
    virtual void AfterSave() {}
    // Whether a change of target is made in the database for a
    // configuration that has no row yet.
    virtual bool ModifiesUnstoredConfiguration() const { return true; }

    Ruk_CTTarget* InitialTarget();
    Zam_CProject* Project();
    void ShowDescription(const Ruk_CTTarget* target);

    QComboBox* m_pTargets = nullptr;
    QLabel* m_pDescription = nullptr;
    QLineEdit* m_pMemorySize = nullptr;
    QWidget* m_pExtra = nullptr;  // the place of a page's own controls
    Ruk_CTTarget* m_pNewTarget = nullptr;
    int32_t m_lNewTargetRef = 0;
    Ruk_CTTarget* m_pInitialTarget = nullptr;
    int m_bInitialFound = 0;

private:
    void OnTargetSelected(int index);

    int32_t m_lMemoryAtInit = 0;
    int32_t m_lMemoryAtLeave = 0;
    int32_t m_lMemory = 0;
    int m_nDeleteDeviceInstances = 0;
    int m_nKeepConnections = 1;
};

// Removes from the project's breakpoint table the step-debug breakpoints of
// the resource's ST, IL and LD programs that have no debug information.
void Zam_RemoveUndebuggedBreakpoints(Zam_CResource* resource);

// The resource's "Target" tab.
class Zam_CPropTargetOpt : public Zam_CPropTargetChoice {
    Q_OBJECT
public:
    explicit Zam_CPropTargetOpt(Zam_CProjectElement* element);

    // Whether the target of the configuration supports optimised code.
    int IsSelectedTargetOptCode();

protected:
    Zam_CConfiguration* Configuration() override;
    int IsMemoryLocked() override;
    int IsListLocked() override;
    int32_t InitialMemory() override;
    void OnSelected(Ruk_CTTarget* target) override;
    void AfterSave() override;

private:
    void UpdateOptCodeFlag(const Ruk_CTTarget* target);
    void RemoveUndebuggedBreakpoints();

    Zam_CResource* m_pResource = nullptr;
};

// The configuration's "Hardware" tab.
class Zam_CPropConfHardware : public Zam_CPropTargetChoice {
    Q_OBJECT
public:
    Zam_CPropConfHardware();
    void OnInitDialog() override;

protected:
    Zam_CConfiguration* Configuration() override;
    int IsMemoryLocked() override;
    int IsListLocked() override { return IsMemoryLocked(); }
    int32_t InitialMemory() override;
    void OnNoInitialTarget() override;
    void OnSelected(Ruk_CTTarget* target) override;
    bool ModifiesUnstoredConfiguration() const override { return false; }

private:
    QCheckBox* m_pAdvanced = nullptr;
};

// Whether a program of `language` is written as text (its debugging
// information is chosen on the target's options).
inline bool Zam_IsTextLanguage(int32_t language) { return language == 2 || language == 3 || language == 4; }
