#pragma once
// Fum_CBindingList: the dialog "Binding List" of one resource link: a line
// per binding (producing variable, consuming variable, network, status) and
// the parameters of the selected binding below. New, Edit and Delete go
// through the binding dialog and the confirmation "Delete binding"; Print
// opens the print dialog of the project. The dialog's binding model connects
// a database server of its own from the two resource folders and
// disconnects it when Close ends the dialog.
//
// Fum_CConfirmDel: "Are you sure you want to delete current binding?"; Yes
// deletes the binding through the model (3009 when that fails) and ends
// with OK, No with Cancel.
#include <QDialog>
#include <cstdint>
#include <string>

#include "bindings/Fum/Fum_CBinding.h"

class QLabel;
class QListWidget;
class QPushButton;

class FUM_API Fum_CBindingList : public QDialog {
public:
    // The result when the model cannot connect (the dialog's own number).
    static constexpr int kConnectionFailed = 3045;

    Fum_CBindingList(int readOnly, QWidget* parent = nullptr);
    ~Fum_CBindingList() override;

    void PutResNameFrom(const std::string& folder) { m_strResFrom = folder; }
    void PutResNameTo(const std::string& folder) { m_strResTo = folder; }
    void InitResourceName();
    void UpdateBinding();
    void UpChangeBinding(int position);
    // A column of a binding line made to fit: two tabs after a text of fewer
    // than 21 characters, one after 21 to 30, a longer one cut to 30
    // followed by "..." and a tab.
    static void _FormatVariableDisplay(std::string& text);

    Fum_CBinding& Binding() { return m_binding; }
    QListWidget* BindingList() const { return m_pBindings; }
    QListWidget* ParameterList() const { return m_pParameters; }
    QPushButton* NewButton() const { return m_pNew; }
    QPushButton* EditButton() const { return m_pEdit; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    QPushButton* CloseButton() const { return m_pClose; }
    QPushButton* PrintButton() const { return m_pPrint; }
    QPushButton* HelpButton() const { return m_pHelp; }

    // Opens the dialog (connects, fills); false when it ended at once.
    bool OnInitDialog();
    void OnNewbinding();
    void OnEditbinding();
    void OnDeletebinding();
    void OnSelchangeExistBinding();
    void OnEnd();
    void OnFumPrint();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The line of a binding; false when its texts cannot be read.
    bool BindingLine(const Ruk_CTExchangeData& row, std::string& line, std::string& status);
    void AddBindingLines();
    void FillParameters(int position);
    void SelectByPrefix(const std::string& producerColumn);
    void PrepareDialog(class Fum_CCreateBinding& dialog, int create);
    const Ruk_CTExchangeData* BindingAt(int position) const;

    QPushButton* m_pDelete;
    QPushButton* m_pNew;
    QPushButton* m_pEdit;
    QPushButton* m_pClose;
    QPushButton* m_pPrint;
    QPushButton* m_pHelp;
    QListWidget* m_pParameters;
    QListWidget* m_pBindings;
    QLabel* m_pResTo;
    QLabel* m_pResFrom;
    Fum_CBinding m_binding;
    int m_bReadOnly;
    std::string m_strResTo;
    std::string m_strResFrom;
    bool m_bInitialised = false;
};

class FUM_API Fum_CConfirmDel : public QDialog {
public:
    explicit Fum_CConfirmDel(QWidget* parent = nullptr);
    Fum_CBinding* m_pBinding = nullptr;
    int32_t m_lRefDataLink = -1;
    QPushButton* YesButton() const { return m_pYes; }
    QPushButton* NoButton() const { return m_pNo; }

private:
    void OnYes();
    QPushButton* m_pYes;
    QPushButton* m_pNo;
};
