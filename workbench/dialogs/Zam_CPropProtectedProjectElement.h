#pragma once
// The "Security" pages of the project, of a resource and of a program: the
// element's own password (old, new and confirmation) or the use of its
// protected parent's password, and for the project and a resource the
// "Read Only" flag. They check when left and write when the sheet is
// accepted; the model keeps only the stored form of a password.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class Zam_CProtectedElement;

class Zam_CPropProtectedProjectElement : public Zam_CPropertyPage {
    Q_OBJECT
public:
    enum Kind { kProject, kResource, kProgram };
    explicit Zam_CPropProtectedProjectElement(Kind kind);

    void OnInitDialog() override;
    int OnSetActive() override;
    int OnKillActive() override;
    int OnApplyCheck() override;
    int OnApply() override;

    // Every character of the new password is an ASCII letter or digit.
    int IsAlphanumeric() const;

protected:
    void UpdatePasswordControls();
    void UpdateReadOnlyControl();
    // Checks the change the controls describe; applies it when `apply`.
    int CheckPasswordChange(Zam_CProtectedElement* element, int& changed, int apply);
    // Whether the controls ask to change the element's protection (a
    // password typed, the parent's password or the read-only choice
    // changed): only such a change waits for the editors to close.
    bool ChangesProtection(const Zam_CProtectedElement& element) const;
    Zam_CProtectedElement* Protected();

    Kind m_nKind;
    QLineEdit* m_pNew = nullptr;
    QLineEdit* m_pOld = nullptr;
    QLineEdit* m_pConfirm = nullptr;
    QCheckBox* m_pReadOnly = nullptr;   // project and resource
    QCheckBox* m_pUseParent = nullptr;  // resource and program
    QLabel* m_pConfirmLabel = nullptr;
    QLabel* m_pParentLabel = nullptr;
    QLineEdit* m_pLockedBy = nullptr;   // resource
    int m_bDictionaryOpen = 0;
    int m_bActivated = 0;
    int m_bNewPasswordLocked = 0;
};

class Zam_CPropProjectSecurity : public Zam_CPropProtectedProjectElement {
    Q_OBJECT
public:
    Zam_CPropProjectSecurity() : Zam_CPropProtectedProjectElement(kProject) {}
};

class Zam_CPropResourceSecurity : public Zam_CPropProtectedProjectElement {
    Q_OBJECT
public:
    Zam_CPropResourceSecurity() : Zam_CPropProtectedProjectElement(kResource) {}
    int OnSetActive() override;
};

class Zam_CPropProgramSecurity : public Zam_CPropProtectedProjectElement {
    Q_OBJECT
public:
    Zam_CPropProgramSecurity() : Zam_CPropProtectedProjectElement(kProgram) {}
};
