#pragma once
// Zor_CExportedVarBinding: the dialog "External Binding" of one variable
// that a producer group exports: the resource's variable (one that no other
// entry of the group exports; an existing entry keeps its variable) and the
// values of the binding parameters of the group's network for it. It works
// on the producer group dialog's working lists and writes nothing to the
// database; OK merges its parameter values into those lists.
//
// Zor_CBindingParameter: the dialog "Binding Parameter" that changes one of
// those values; a value of the wrong format keeps it open.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/Fum/Fum_CCreateBinding.h"
#include "bindings/Zor/Zor_VariableInfo.h"
#include "database/recordsets/base/Ruk_Object.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class Ruk_CDataServer;

// The producer group dialog's working lists. Keys of 0 or below are
// temporary: the rows are not written yet.
struct Zor_ExportedVariable {
    int32_t key = 0;
    int32_t symbol = 0;  // 0 while no variable is chosen
    std::string name, type;
};
struct Zor_ExportedParameterValue {
    int32_t key = 0;
    int32_t variable = 0;
    int32_t parameter = 0;
    std::string value;
};
struct Zor_BindingParameterDefinition {
    int32_t key = 0, network = 0, format = 0, access = 0;
    std::string name, defaultValue, comment;
};
struct Zor_ProducerWorkingLists {
    Ruk_CObList types, pous, symbols;  // of the resource
    std::vector<Zor_ExportedVariable> variables;  // of the group
    std::vector<Zor_ExportedParameterValue> values;
    std::vector<Zor_BindingParameterDefinition> parameters;  // of every network
    int32_t nextParameterKey = 0;  // counts down
};

class Zor_CExportedVarBinding : public QDialog {
public:
    explicit Zor_CExportedVarBinding(QWidget* parent = nullptr);
    ~Zor_CExportedVarBinding() override;

    // Keeps the server and reads the project's name from it.
    void SetDataServer(Ruk_CDataServer* server);
    void SetGroup(int32_t groupKey, int32_t network, const std::string& comment);
    // The entry edited (`text` empty for a new one).
    void SetVariable(int32_t key, const std::string& text, const std::string& type);
    void SetReadOnly(int readOnly) { m_bReadOnly = readOnly; }
    // The working lists; the dialog's own parameter values start as a copy.
    void SetLists(Zor_ProducerWorkingLists* lists);

    int exec() override;
    // Fills the controls (done by exec; idempotent).
    void Start();

    // Stores one value for the edited entry: 0 when the parameter is unknown
    // or the value has the wrong format (after a message), 1 otherwise (a
    // read-only parameter is told and keeps its value).
    int SetParameterValue(const std::string& name, const std::string& value);
    // Opens the selected parameter line for change.
    void ChangeParameter();

    int IsChanged() const { return m_bChanged; }

    // --- for the callers' and the tests' eyes ---
    QComboBox* VariableBox() const { return m_pVariable; }
    QListWidget* ParameterList() const { return m_pParameters; }
    const Zor_InfoTexts& Info() const { return m_info; }
    QLabel* BindingFrom() const { return m_pFrom; }
    const std::vector<Zor_ExportedParameterValue>& OwnValues() const { return m_values; }

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnVariableChosen();
    void FillParameters();
    const Ruk_SymbolMembers* ChosenSymbol() const;
    const Zor_BindingParameterDefinition* FindDefinition(const std::string& name) const;
    Zor_ExportedParameterValue* OwnValue(int32_t parameter);

    QComboBox* m_pVariable;
    QListWidget* m_pParameters;
    QLabel* m_pFrom;
    Zor_InfoTexts m_info;

    Ruk_CDataServer* m_pDataServer = nullptr;
    std::string m_strProjectName;
    int32_t m_lGroupKey = 0, m_lNetwork = 0, m_lVariable = 0;
    std::string m_strComment, m_strVariableText, m_strTypeText;
    int m_bReadOnly = 0;
    int m_bChanged = 0;
    bool m_bStarted = false;
    Zor_ProducerWorkingLists* m_pLists = nullptr;
    std::vector<Zor_ExportedParameterValue> m_values;
};

// The value dialog of the binding dialog, storing into the owner's list.
class Zor_CBindingParameter : public Fum_CBindingParameter {
public:
    Zor_CBindingParameter(Zor_CExportedVarBinding* owner, const std::string& name, const std::string& value);
    QLineEdit* ValueEdit() const { return ValueField(); }

protected:
    void accept() override;

private:
    Zor_CExportedVarBinding* m_pOwner;
    std::string m_strName;
};
