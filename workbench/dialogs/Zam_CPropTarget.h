#pragma once
// The "Code" tab of a resource's sheet: what the build produces for the
// resource (the code type among those of the configuration's target, debug
// information, code for simulation, the embedded symbol table and zipped
// sources with their scope). The page works on its own copies of the
// programs' debug flags and writes everything on OK; opening it changes
// nothing.
#include <QPointer>
#include <vector>

#include "workbench/dialogs/Zam_CDlgResourceOptions.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class Zam_CPropCompiler;
class Zam_CResource;

class Zam_CPropTarget : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CPropTarget(Zam_CProjectElement* element);

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnApply() override;
    int SaveData() override;

    int HasDebugInfoProgram() const;
    int HasDebuggablePrograms() const { return m_Copies.empty() ? 0 : 1; }
    int IsTicCodeChecked() const;

private:
    void SetDebugInfoOfCopies(int value);
    void DisableDebugInfo();
    void OnCodeChanged(QListWidgetItem* item);
    void RemoveUndebuggedBreakpoints();
    void OnCompilerOptions();
    void OnDebugPrograms();
    int IsPageLocked();
    int ImportUploadFromTarget() const;

    Zam_CResource* m_pResource = nullptr;
    QListWidget* m_pCodes = nullptr;
    QCheckBox* m_pDebugInfo = nullptr;
    QPushButton* m_pDebugPrograms = nullptr;
    QCheckBox* m_pSimulation = nullptr;
    QCheckBox* m_pEmbedTable = nullptr;
    QCheckBox* m_pEmbedSource = nullptr;
    QComboBox* m_pScope = nullptr;
    QPushButton* m_pCompilerOptions = nullptr;
    // The compiler options sheet shown last (a window of this sheet).
    QPointer<Zam_CPropCompiler> m_pCompilerSheet;
    std::vector<Zam_SDebugInfoProgram> m_Copies;
    std::vector<uint16_t> m_SelectedCodes;
    int m_nSelectedScope = -1;
    int m_bDebugInfo = 0;
    bool m_bFilling = false;
};
