#pragma once
// Fum_CCreateBinding: the modal dialog "Binding" in which the user creates
// one binding of a resource link or edits an existing one: producing and
// consuming variable, network, consumption error behaviour, the binding's
// parameters and the consuming error variable. Its binding model does all
// database work.
//
// The caller constructs it, gives it the context with the Put operations,
// runs it (exec) and reads the public results afterwards: m_bChanged (edit
// mode: whether to refresh), m_lRefDataLink (the new or edited binding),
// m_lRefNet, m_lRefSymbolSrc and m_lRefSymbolDest. A new binding is
// written at OK, an edited one rewritten at OK when it was changed; a check
// that fails or a write the database refuses is reported and leaves the
// dialog open. The consuming error variable is stored as it is chosen.
//
// Entries of the combo boxes are identified by their text: the variables by
// their display text (Name, or Name@POU), the network and the error
// variable by their names.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CBinding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class FUM_API Fum_CCreateBinding : public QDialog {
public:
    explicit Fum_CCreateBinding(QWidget* parent = nullptr);
    ~Fum_CCreateBinding() override;

    // --- the context ---------------------------------------------------------------
    void PutDataServer(Ruk_CDataServer* server) { m_pBinding->PutDataServer(server); }
    void PutPrjNameAndRef(const std::string& name, int32_t key) {
        m_pBinding->PutPrjData(name, key);
    }
    void PutConfigSrcNameAndRef(const std::string& name, int32_t key) {
        m_pBinding->PutConfigSrcNameAndRef(name, key);
    }
    void PutConfigDestNameAndRef(const std::string& name, int32_t key) {
        m_pBinding->PutConfigDestNameAndRef(name, key);
    }
    void PutResSrcNameAndRef(const std::string& name, int32_t key) {
        m_pBinding->PutResSrcNameAndRef(name, key);
    }
    void PutResDestNameAndRef(const std::string& name, int32_t key) {
        m_pBinding->PutResDestNameAndRef(name, key);
    }
    void PutCreate(int create) { m_bCreate = create; }
    void PutDebug(int debug) { m_bDebug = debug; }
    // The binding to edit (not owned; read while the dialog opens).
    void PutExchangeData(Ruk_CTExchangeData* binding) { m_pExchangeData = binding; }
    Fum_CBinding& Binding() { return *m_pBinding; }

    // --- filling -------------------------------------------------------------------
    int CreateBinding();
    int EditBinding();
    int EditBindingSrc(Ruk_CTExchangeData* binding);
    int EditBindingDest(Ruk_CTExchangeData* binding);
    int EditBindingNet(Ruk_CTExchangeData* binding);
    int EditBindingConsError(Ruk_CTExchangeData* binding);
    int GetVarFromResSrc();
    int GetVarFromResDest();
    int GetConfigNetwork();

    // --- checks and commits ------------------------------------------------------
    // Whether the selected producing and consuming variables may be bound
    // with the chosen error variable and default value; each failed check is
    // shown.
    int CheckCompatibilityOfVar();
    int CheckDefaultValueFormat(int32_t typeKey);
    int CreateNewBinding();
    int ChangeBinding();
    int UpdateBinding();
    void OnOkNewBinding();
    void OnOkEditBinding();
    void OnOkEditChange();
    void OnReturnPressed();
    void ResetAll();

    // --- parameters and the consuming error variable ---------------------------
    void OnDblclkParamlist();
    int ParamReadOnly(int32_t network, const std::string& name);
    void UpdateParamBinding();
    void UpdateChangeParamBinding();
    int GetErrVarList() { return GetErrVarDestList(); }
    int GetErrVarDestList();
    void UpdateErrVarDestList(int32_t network);
    int EditBindingVarError(Ruk_CTExchangeData* binding);
    int EditBindingVarErrorDest(int32_t network);
    void OnSelchangeErrdest();

    // --- the controls (for the callers' and the tests' eyes) ------------------
    QComboBox* ProducerBox() const { return m_pVarSrc; }
    QComboBox* ConsumerBox() const { return m_pVarDest; }
    QComboBox* NetworkBox() const { return m_pNetwork; }
    QComboBox* ErrorVariableBox() const { return m_pErrDest; }
    QListWidget* ParameterList() const { return m_pParamList; }
    QRadioButton* LastValueButton() const { return m_pLastValue; }
    QRadioButton* DefaultValueButton() const { return m_pDefaultValue; }
    QLineEdit* DefaultValueField() const { return m_pDefaultEdit; }
    QPushButton* OkButton() const { return m_pOk; }
    QPushButton* CancelButton() const { return m_pCancel; }
    // The type, direction, comment and alias shown for the producing (0) or
    // consuming (1) variable.
    QLabel* InfoLabel(int side, int field) const { return m_pInfo[side][field]; }

    void reject() override;

    // --- state (the callers read the results after the dialog ended) ----------
    int m_bCreate = 0;
    int m_bDebug = 0;
    Fum_CBinding* m_pBinding;
    Ruk_CTExchangeData* m_pExchangeData = nullptr;
    int m_bChanged = 0;
    int m_bStatusOk = 1;
    int32_t m_lRefNet = -1;
    int32_t m_lRefDataLink = -1;
    int32_t m_lRefSymbolDest = -1;
    int32_t m_lRefSymbolSrc = -1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One of the three combo boxes whose text may be typed.
    struct Typed {
        QComboBox* box = nullptr;
        int typed = 0;
        int matched = 1;
    };
    void OnInitDialog();
    void OnSelchangeVarsrc();
    void OnSelchangeVardest();
    void OnSelchangeVariable(QComboBox* box, int side);
    void OnSelchangeNetwork();
    // OK clicked (`onOk`) or Enter pressed: Enter outside the OK button and
    // the default value field only matches a typed name.
    void OnOkPressed(bool onOk);
    void OnKillfocusDefaultvalue();
    // Matches the typed text of one combo box against its entries (ignoring
    // case) and runs its selection handler, or reports that nothing matched.
    void MatchTyped(Typed& typed);
    Typed* TypedOf(QObject* watched);
    // Greys the consuming variables that a binding from `producer` cannot
    // take (another type, string length or shape); they stay listed, so that
    // a typed name still finds its entry and says why it does not fit.
    void OfferFittingConsumers(const Fum_SVarData& producer);
    void ShowInfo(int side, const Fum_SVarData& data);
    void ClearInfo(int side);
    void SetErrorCaptions(const std::string& network);
    void FillParameterList(const std::vector<std::string>& lines);
    // The parameter lines of a stored binding (3004 when they cannot be read).
    void RefillParameters(int32_t network, int32_t binding);
    void _UpdateVarNetParam(int32_t network);
    void _UpdateParamCreateBinding(const std::string& name, const std::string& value);
    int32_t _FindRefNetWithName(const std::string& name);
    int32_t SelectedErrorVariable() const;
    // The candidate error variable of that name, or nullptr.
    const Ruk_CTSymbols* ErrorCandidate(const std::string& name) const;
    void _SetSizesOfCombo();

    QLabel* m_pResSrc;
    QLabel* m_pResDest;
    QComboBox* m_pVarSrc;
    QComboBox* m_pVarDest;
    QLabel* m_pInfo[2][4];
    QComboBox* m_pNetwork;
    QListWidget* m_pParamList;
    QRadioButton* m_pLastValue;
    QRadioButton* m_pDefaultValue;
    QLineEdit* m_pDefaultEdit;
    QLabel* m_pErrLink;
    QLabel* m_pErrNet;
    QComboBox* m_pErrDest;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;

    // Create mode: name, value and comment part of each parameter of the
    // chosen network.
    std::vector<std::string> m_lstDefaultParam;
    int m_bParamChanged = 0;
    Typed m_Src, m_Dest, m_Net;
    int m_bNetNotOffered = 0;
    int32_t m_lAppliedNet = -1;
    int32_t m_lAppliedDataLink = -1;
    int32_t m_lErrVarDest = -1;
    std::string m_strParamName, m_strParamValue;
    int m_bStoredLastValue = 0;
    int m_bCommitted = 0;
    bool m_bInitialised = false;
};

// "Binding Parameter": the value of one binding parameter. OK writes it to
// the stored binding after the model's read-only and format checks; a value
// the binding refuses keeps the dialog open. For a binding not written yet
// (key -1) nothing is stored, but a wrong format is still reported.
class FUM_API Fum_CBindingParameter : public QDialog {
public:
    explicit Fum_CBindingParameter(QWidget* parent = nullptr);
    void Start(Fum_CBinding* binding, const std::string& name, const std::string& value,
               int32_t network, int32_t bindingKey);
    const std::string& Name() const { return m_strName; }
    const std::string& Value() const { return m_strValue; }
    QLineEdit* ValueField() const { return m_pValue; }
    void accept() override;

private:
    QLabel* m_pName;
    QLineEdit* m_pValue;
    Fum_CBinding* m_pBinding = nullptr;
    std::string m_strName;
    std::string m_strValue;
    int32_t m_lRefNet = -1;
    int32_t m_lRefDataLink = -1;
};
