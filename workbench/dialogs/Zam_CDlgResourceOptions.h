#pragma once
// The dialogs opened from a resource's tabs for options that do not fit on
// the tabs: the SFC limits and the memory kept for on-line changes
// ("Advanced" of the Settings tab), the kind of embedded symbol table
// ("Options" of the Code tab) and which programs get debug information
// ("..." of the Code tab). The first two write into the resource's
// properties row, the last into the Code tab's copies of the programs'
// flags; the sheet saves them.
#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class Ruk_CTResourceProperties;
class Zam_CPropertyPage;

// Whether the dialogs opened from `page` show their values read-only.
int Zam_IsResourceOptionLocked(Zam_CPropertyPage& page);

class Zam_CDlgAdvancedSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kDefaultGain = 8;
    static constexpr int32_t kDefaultOffset = 18;

    Zam_CDlgAdvancedSettings(Ruk_CTResourceProperties* row, Zam_CPropertyPage* page);

    void accept() override;

private:
    // Puts the row's factors back and shows every value again.
    void RestoreFactors();

    Ruk_CTResourceProperties* m_properties;
    Zam_CPropertyPage* m_pPage;
    int32_t m_gain;
    int32_t m_offset;
    int32_t m_codeSize;
    int32_t m_userVarSize;
    QSpinBox* m_pGain = nullptr;
    QSpinBox* m_pOffset = nullptr;
    QLineEdit* m_pCodeSize = nullptr;
    QLineEdit* m_pUserVarSize = nullptr;
};

class Zam_CDlgSymbol : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgSymbol(Ruk_CTResourceProperties* row, Zam_CPropertyPage* page);

    void accept() override;

private:
    Ruk_CTResourceProperties* m_properties;
    Zam_CPropertyPage* m_pPage;
    int m_kind = -1;
    QRadioButton* m_pReduced = nullptr;
    QRadioButton* m_pComplete = nullptr;
};

// One program offered in the debug information dialog.
struct Zam_SDebugInfoProgram {
    int32_t reference;
    std::string name;
    int debugInfo;
};

class Zam_CDlgDebugInfoPOUList : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgDebugInfoPOUList(std::vector<Zam_SDebugInfoProgram>& programs, QWidget* parent);

    void accept() override;

private:
    void CheckAll(bool checked);
    void ToggleSelected();

    std::vector<Zam_SDebugInfoProgram>& m_programs;
    QListWidget* m_pList = nullptr;
};
