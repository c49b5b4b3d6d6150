#pragma once
// The "Code Generation" tab of a program's sheet: debug information,
// symbol-monitoring information and the extra bytes each instance reserves
// for it. Written when the sheet is accepted; the resource's own
// debug-information flag follows its programs.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class Zam_CDocArchitecture;
class Zam_CProgram;

class Zam_CPropCodeGeneration : public Zam_CPropertyPage {
    Q_OBJECT
public:
    Zam_CPropCodeGeneration();

    void OnInitDialog() override;
    int OnApply() override;

    static constexpr int kMaxExtraBytes = 0x7FFF;

    // Whether the page lets the user change `program`'s debug-information
    // flag (its language, locks, target and the workbench's state).
    static int IsDebugInfoEditable(Zam_CProgram& program, int projectReadOnly, int busy);
    // Writes the flag as the page's OK does: the program and, when its
    // flag changes, the resource are marked changed, and the document
    // modified.
    static void SetDebugInfo(Zam_CProgram& program, int debugInfo, Zam_CDocArchitecture* document);

private:
    void UpdateControls();

    Zam_CProgram* m_pProgram = nullptr;
    QCheckBox* m_pDebugInfo = nullptr;
    QCheckBox* m_pSymbMon = nullptr;
    QLabel* m_pExtraLabel = nullptr;
    QSpinBox* m_pExtraBytes = nullptr;
};
