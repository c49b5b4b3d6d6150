#pragma once
// "Select Blocks": the modal dialog of the block selector. The user finds a
// block by typing its name or picking it in the list filtered by group,
// chooses or names an instance of a function block, sets the number of
// inputs of an extensible operator, edits hidden parameter values and
// confirms. The object lives as long as its interface and keeps the
// catalogue between showings; its window is shown only during a showing.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "selectors/Tuvy/Tuvy_CCatalogue.h"

class DCR_CCtrInterface;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tuvy_CBlockListCtrl;
class Ruk_CObList;

class TUVY_API Tuvy_CDiaBlock : public QDialog {
public:
    Tuvy_CDiaBlock();
    ~Tuvy_CDiaBlock() override;

    Tuvy_CCatalogue& Catalogue() { return m_Catalogue; }
    // Runs one showing; IDOK (1) or IDCANCEL (2).
    int Show(std::string& name, const std::string& pouPath, Tuvy_CObBlock* startBlock, int showParameters);
    Tuvy_CObBlock* GetChosenBlock() const { return m_pChosen; }

    // The layout file: "Tuvy.ini" in the user settings folder.
    std::string LayoutFile() const;

    // Controls, for the callers' tests.
    QLineEdit* NameField() const { return m_pName; }
    Tuvy_CBlockListCtrl* BlockList() const { return m_pBlocks; }
    QListWidget* GroupBox() const { return m_pGroups; }
    QComboBox* InstanceBox() const { return m_pInstance; }
    QSpinBox* InputsField() const { return m_pInputs; }
    QPushButton* OkButton() const { return m_pOk; }
    QTabWidget* Tabs() const { return m_pTabs; }
    QTreeWidget* ParameterList() const { return m_pParams; }
    QLineEdit* ValueField() const { return m_pValue; }
    QLabel* TakesHint() const { return m_pTakes; }

    void accept() override;
    void reject() override;

private:
    void BuildControls();
    void Open();
    void SplitPath();
    void FillBlockList(const std::string& filter);
    void FillGroupBox(bool startNameGiven);
    void ShowDetails(int row);
    void ApplyOkRule();
    int FirstSelectedRow() const;
    void SelectRow(int row, bool scrollToTop);
    Tuvy_CObBlock* RowBlock(int row) const;
    Tuvy_CObBlock* HelpBlock() const;
    Tuvy_CObBlock* NamedBlock(const std::string& name) const;
    void ShowTakes(int row);
    void OnNameChanged(const QString& text);
    void OnRowClicked(QTreeWidgetItem* item);
    void OnSelectionChanged();
    void OnInstancePicked(int index);
    void OnInstanceTyped(const QString& text);
    void OnGroupPicked();
    void OnResourcePicked(int index);
    void OnHelp();
    void OnTabChanged(int tab);
    void ShowValue();
    void ApplyValue();
    bool CreateInstance(Tuvy_CObBlock& block, const std::string& name);
    void SaveLayout();
    void RestoreLayout();
    void EndShowing(int result);

    Tuvy_CCatalogue m_Catalogue;
    Tuvy_CObBlock* m_pChosen = nullptr;
    std::string m_strChosenName;
    std::string m_strPOUPath, m_strFolder, m_strProjectName, m_strConfName, m_strResName, m_strPOUName;
    Tuvy_CObBlock* m_pStartBlock = nullptr;
    int m_bShowParameters = 1;
    bool m_bInstanceState = false;
    int m_iInstanceRow = -1;
    int m_iParamRow = -1;
    bool m_bBusy = false;
    std::vector<Tuvy_ListRow> m_Rows;
    std::vector<std::string> m_ResourceNames;
    std::unique_ptr<Ruk_CObList> m_pResources;
    bool m_bSavedInputsEnabled[3] = {false, false, false};
    std::unique_ptr<DCR_CCtrInterface> m_pNameCheck;

    QLineEdit* m_pName = nullptr;
    QComboBox* m_pResource = nullptr;
    QPushButton* m_pHelp = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QWidget* m_pParamPage = nullptr;
    QListWidget* m_pGroups = nullptr;
    Tuvy_CBlockListCtrl* m_pBlocks = nullptr;
    QTreeWidget* m_pParams = nullptr;
    QLabel* m_pTakes = nullptr;
    QLabel* m_pInputsLabel = nullptr;
    QSpinBox* m_pInputs = nullptr;
    QLineEdit* m_pValue = nullptr;
    QLabel* m_pInstanceLabel = nullptr;
    QComboBox* m_pInstance = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
};
