#pragma once
// The compiler options of a resource: a sheet opened from the resource's
// Code tab with three tabs, "General", "Optimizer" and "Link", that edit the
// compiler and linker switches of the resource's properties row. Each tab
// writes into the row the resource element holds when the sheet is
// accepted; the row reaches the database when the resource is saved.
#include "workbench/dialogs/Zam_CPropertySheet.h"

class QCheckBox;
class Ruk_CTResourceProperties;

class Zam_CPropGenCompiler : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CPropGenCompiler(Ruk_CTResourceProperties* row);

    void OnInitDialog() override;
    int OnApply() override;

    // The workbench setting that offers the internal state of functions is
    // read once a process; this makes the next page read it again.
    static void ForgetInternalStateOption();

private:
    void ShowMembers();
    void TakeMembers();

    Ruk_CTResourceProperties* m_pRow;
    int m_bReadableImage;
    int m_bRealImage;
    int m_bCheckArray;
    int m_bInternalState;
    int m_bFbdOrder;
    QCheckBox* m_pReadable = nullptr;
    QCheckBox* m_pReal = nullptr;
    QCheckBox* m_pCheckArray = nullptr;
    QCheckBox* m_pInternalState = nullptr;
    QCheckBox* m_pFbdOrder = nullptr;
};

class Zam_CPropOptimizer : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CPropOptimizer(Ruk_CTResourceProperties* row);

    void OnInitDialog() override;
    int OnApply() override;

private:
    void EnableOptTicCodes();
    void ShowMembers();
    void TakeMembers();
    int IsOptCodeSupported();

    // LocExp, Unlab, AriOpe, BooOpe, BooExp, GloExp, VarCpy, UnCod, ArrStr.
    int m_Flags[9];
    Ruk_CTResourceProperties* m_pRow;
    QCheckBox* m_pOptimize = nullptr;
    QCheckBox* m_pTicCodes = nullptr;
};

class Zam_CPropLink : public Zam_CPropertyPage {
    Q_OBJECT
public:
    explicit Zam_CPropLink(Ruk_CTResourceProperties* row);

    void OnInitDialog() override;
    int OnApply() override;

private:
    Ruk_CTResourceProperties* m_pRow;
    int m_Flags[4];
    QCheckBox* m_pBoxes[4] = {};
};

class Zam_CPropCompiler : public Zam_CPropertySheet {
    Q_OBJECT
public:
    // Opened from `owner`, a page of the resource's sheet.
    Zam_CPropCompiler(Ruk_CTResourceProperties* row, Zam_CPropertyPage* owner, const QString& caption);
    ~Zam_CPropCompiler() override;

    // The resource of the sheet this one was opened from.
    Zam_CProjectElement* GetElement() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Zam_CPropGenCompiler* m_pGeneral;
    Zam_CPropOptimizer* m_pOptimizer;
    Zam_CPropLink* m_pLink;
};

// Marks the sheet's resource dirty and the architecture document modified,
// after a compiler options page wrote into the row.
void Zam_MarkCompilerOptionsChanged(Zam_CPropertyPage& page);
