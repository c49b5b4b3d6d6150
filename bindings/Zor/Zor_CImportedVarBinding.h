#pragma once
// Zor_CImportedVarBinding: the dialog "External binding" of one variable of
// a consumer group: the exported variable of the producer group that is
// received (one that no other entry of the group receives), the variable
// of the consuming resource that receives it (only those the type checker
// accepts for it, and none that is bound, exported or reports errors
// already), and whether a failed binding keeps the last value or takes a
// default value. It edits one row of the consumer group dialog's list and
// writes nothing to the database.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "bindings/Zor/Zor_VariableInfo.h"
#include "database/recordsets/base/Ruk_Object.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class Ruk_CDataServer;
class Ruk_CTImportedBindingVars;
class Ruk_CTSymbols;
class Zor_CExternalProject;
class Zor_CTypeChecker;

class Zor_CImportedVarBinding : public QDialog {
public:
    Zor_CImportedVarBinding(QWidget* parent, Ruk_CDataServer* server, Zor_CExternalProject* producer,
                            int32_t consumerResource);
    ~Zor_CImportedVarBinding() override;

    // The producer group: its id, the producer's resource number, the
    // imported group's key and its comment.
    void SetGroup(int32_t groupId, int32_t resourceNumber, int32_t groupKey, const std::string& comment);
    // The edited row of `rows` (by key) and its texts.
    void SetVariable(int32_t key, Ruk_CObList* rows, const std::string& producing, const std::string& consuming);
    // The group's error variable as stored and as chosen in the group dialog.
    void SetErrorSymbols(int32_t stored, int32_t chosen);
    void SetReadOnly(int readOnly) { m_bReadOnly = readOnly; }

    int exec() override;
    // Fills the controls (done by exec; idempotent).
    void Start();

    // --- for the callers' and the tests' eyes ---
    QComboBox* ProducingBox() const { return m_pProducing; }
    QComboBox* ConsumingBox() const { return m_pConsuming; }
    QRadioButton* LastValueButton() const { return m_pLastValue; }
    QRadioButton* DefaultValueButton() const { return m_pDefaultValue; }
    QLineEdit* DefaultValueEdit() const { return m_pDefault; }
    QListWidget* ParameterList() const { return m_pParameters; }
    QLabel* NetworkText() const { return m_pNetwork; }
    QLabel* ResourceText() const { return m_pResource; }
    const Zor_InfoTexts& ProducingInfo() const { return m_producingInfo; }
    const Zor_InfoTexts& ConsumingInfo() const { return m_consumingInfo; }

protected:
    void accept() override;

private:
    Ruk_CTImportedBindingVars* Row() const;
    const Ruk_CTSymbols* ChosenProducing() const;
    const Ruk_CTSymbols* ChosenConsuming() const;
    int32_t ProducerGroupKey() const;
    int32_t ProducerNetwork() const;
    void OnProducingChosen();
    void OnConsumingChosen();
    void FillProducing();
    void FillConsuming();
    void FillParameters();
    void ShowConsuming(const Ruk_CTSymbols* symbol);

    QComboBox* m_pProducing;
    QComboBox* m_pConsuming;
    QRadioButton* m_pLastValue;
    QRadioButton* m_pDefaultValue;
    QLineEdit* m_pDefault;
    QListWidget* m_pParameters;
    QLabel* m_pFrom;
    QLabel* m_pResource;
    QLabel* m_pNetwork;
    Zor_InfoTexts m_producingInfo, m_consumingInfo;

    Ruk_CDataServer* m_pDataServer;
    Zor_CExternalProject* m_pProducer;
    std::unique_ptr<Zor_CTypeChecker> m_pChecker;
    std::string m_strProjectName;
    int32_t m_nConsumerResource;
    int32_t m_nGroupId = 0, m_nResourceNumber = 0, m_nGroupKey = 0, m_nVariable = 0;
    int32_t m_nStoredErrorSymbol = -1, m_nChosenErrorSymbol = -1;
    std::string m_strComment, m_strProducing, m_strConsuming;
    Ruk_CObList* m_pRows = nullptr;
    int m_bReadOnly = 0;
    bool m_bStarted = false;
    bool m_bSymbolsRead = false;

    Ruk_CObList m_exported, m_errorSymbols, m_pous, m_types, m_symbols;
};
