#pragma once
// Zor_CProducerBindingList: the dialog "Producer Binding List" of one group
// that a resource exports to other projects: its group number, comment and
// network and the resource's variables it carries, each with the values of
// the network's binding parameters. The dialog works on a copy read at
// opening; Save writes the differences in one transaction, and a refused
// write is reported with the dialog left open and nothing kept. A variable
// is chosen, and its parameter values set, in Zor_CExportedVarBinding.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/Zor/Zor_CExportedVarBinding.h"

class CGridCtrl;
class CPaneCaptionBar;
class QComboBox;
class QLabel;
class QLineEdit;
class Ruk_CDataServer;

class Zor_CProducerBindingList : public QDialog {
public:
    enum : int { CmdNewVariable = 414, CmdEditVariable = 415, CmdDeleteVariable = 416, CmdHelp = 401 };

    using Variable = Zor_ExportedVariable;
    using ParameterValue = Zor_ExportedParameterValue;

    Zor_CProducerBindingList(QWidget* parent, Ruk_CDataServer* server, int32_t resource, int32_t groupNumber,
                             const std::string& comment, int32_t groupKey, int readOnly);
    ~Zor_CProducerBindingList() override;

    // Writes the group; false (and the dialog stays open) when the number is
    // out of range or taken, or the database refuses a write.
    bool Save();
    void ChangeNetwork(int index);
    void DeleteVariable();
    // Opens Zor_CExportedVarBinding on a new variable or the current row's.
    void EditVariable(bool create);

    // --- for the callers' and the tests' eyes ---
    QLineEdit* GroupNumberEdit() const { return m_pNumber; }
    QLineEdit* CommentEdit() const { return m_pComment; }
    QComboBox* NetworkBox() const { return m_pNetwork; }
    CGridCtrl* Grid() const { return m_pGrid; }
    CPaneCaptionBar* CaptionBar() const { return m_pCaption; }
    QLabel* Status() const { return m_pStatus; }
    const std::vector<Variable>& Variables() const { return m_lists.variables; }
    const std::vector<ParameterValue>& ParameterValues() const { return m_lists.values; }
    int32_t GroupKey() const { return m_lGroupKey; }
    int IsModified() const { return m_bModified; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;

private:
    void Load();
    void FillGrid();
    void UpdateButtons();
    bool IsRealRow() const;
    std::string NetworkName(int32_t network) const;
    void DescribeVariables();

    QLineEdit* m_pNumber;
    QLineEdit* m_pComment;
    QComboBox* m_pNetwork;
    CPaneCaptionBar* m_pCaption;
    CGridCtrl* m_pGrid;
    QLabel* m_pStatus;

    Ruk_CDataServer* m_pDataServer;
    int32_t m_lResource;
    int32_t m_lGroupNumber;
    int32_t m_lGroupKey;
    int32_t m_lNetwork = 0;
    int m_bReadOnly;
    int m_bModified = 0;
    bool m_bClosing = false;
    // The opening state of an existing group: number, network and comment.
    bool m_bHasOpening = false;
    int32_t m_lOpeningNumber = 0, m_lOpeningNetwork = 0;
    std::string m_strOpeningComment;

    struct Network {
        int32_t key = 0;
        std::string name;
    };
    std::vector<Network> m_networks;      // every network of the project
    std::vector<int32_t> m_groupNumbers;  // of the other exported groups of the project
    Zor_ProducerWorkingLists m_lists;
    int32_t m_lNextVariableKey = 0;  // counts down
};
