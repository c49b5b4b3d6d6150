#pragma once
// Zor_CConsumerBindingList: the dialog "Consumer Binding List" of one group
// that a resource imports from an exported group of another project: the
// producer project (stored as "..\NAME" beside the current project, else its
// full path, upper case), the producer's resource number and group id, and
// the imported variables of the group. A producer of another database
// version is refused. The group row and the removal of variables are
// written on save, then the group's consumer error variable (a DINT of the
// resource that nothing else uses). A variable is chosen in
// Zor_CImportedVarBinding.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/Zor/Zor_CExternalProject.h"
#include "database/recordsets/base/Ruk_Object.h"

class CGridCtrl;
class CPaneCaptionBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Ruk_CDataServer;

class Zor_CConsumerBindingList : public QDialog {
public:
    enum : int {
        CmdNewVariable = 411,
        CmdEditVariable = 412,
        CmdDeleteVariable = 413,
        CmdHelp = 401
    };
    static constexpr int kInvalidImage = 9;

    struct Item {
        int32_t key = 0;
        std::string producing, consuming, type, network;
        int error = 0;
    };

    Zor_CConsumerBindingList(QWidget* parent, const std::string& currentFolder,
                             const std::string& producerPath, Zor_ExternalProjectCache* cache,
                             Ruk_CDataServer* server, int32_t consumerResource, int32_t groupId,
                             int32_t resourceNumber, int32_t groupKey, int groupInvalid,
                             int readOnly);
    ~Zor_CConsumerBindingList() override;

    // The producer project folder as the user chose it: refused (text 3361)
    // when its name is that of the current project's folder.
    bool ChooseProducerFolder(const std::string& folder);
    // Writes the group and its variables; 0 (the dialog stays open) without
    // a group id or when the database refuses a write.
    int SaveGroup();
    void DeleteVariable();
    // Opens Zor_CImportedVarBinding on a new variable or the current row's.
    void EditVariable(bool create);
    // Writes the group's consumer error variable chosen in its combo box.
    void SaveErrorVariable();

    // --- for the callers' and the tests' eyes ---
    QLineEdit* ProjectEdit() const { return m_pProject; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QComboBox* ResourceBox() const { return m_pResource; }
    QComboBox* GroupBox() const { return m_pGroup; }
    QLineEdit* CommentEdit() const { return m_pComment; }
    CGridCtrl* Grid() const { return m_pGrid; }
    CPaneCaptionBar* CaptionBar() const { return m_pCaption; }
    QComboBox* ErrorVariableBox() const { return m_pErrorVariable; }
    int32_t ErrorSymbol() const { return m_nErrorSymbol; }
    QLabel* Description() const { return m_pDescription; }
    QLabel* Network() const { return m_pNetwork; }
    QLabel* Status() const { return m_pStatus; }
    const std::string& ProducerPath() const { return m_strProducerPath; }
    const std::vector<Item>& Items() const { return m_items; }
    int32_t GroupKey() const { return m_nGroupKey; }
    int GroupInvalid() const { return m_bGroupInvalid; }
    const std::string& LastMessage() const { return m_strLastMessage; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;

private:
    void OnBrowse();
    void OpenProducer();
    void OnResourceNumber();
    void OnGroup();
    void UpdateTexts();
    void FillErrorVariables();
    void BuildItems();
    void FillGrid();
    void UpdateButtons();
    bool IsVariableRow() const;
    void Message(const std::string& text);
    const Ruk_CTExportedBindingGroups* MatchingGroup() const;

    QLineEdit* m_pProject;
    QPushButton* m_pBrowse;
    QComboBox* m_pResource;
    QComboBox* m_pGroup;
    QLineEdit* m_pComment;
    QComboBox* m_pErrorVariable;
    CPaneCaptionBar* m_pCaption;
    CGridCtrl* m_pGrid;
    QLabel* m_pDescription;
    QLabel* m_pNetwork;
    QLabel* m_pStatus;

    std::string m_strCurrentFolder;
    std::string m_strProducerPath;
    std::string m_strDbVersion;
    std::string m_strLastMessage;
    Zor_ExternalProjectCache* m_pProjectCache;
    Ruk_CDataServer* m_pDataServer;
    Zor_CExternalProject* m_pProducer = nullptr;
    int32_t m_nConsumerResource;
    int32_t m_nGroupId;
    int32_t m_nResourceNumber;
    int32_t m_nGroupKey;
    int32_t m_nErrorSymbol = -1;
    int32_t m_nNextVarKey = 0;  // temporary keys of new variables count down
    int m_bGroupInvalid;
    int m_bReadOnly;
    bool m_bModified = false;
    bool m_bPathModified = false;
    bool m_bInitialised = false;
    bool m_bClosing = false;
    // The edited group's row as it was at opening (none for a new group).
    bool m_bHasGroupAtStart = false;
    int32_t m_nStartGroupId = 0, m_nStartResourceNumber = 0;
    std::string m_strStartPath;

    struct Variable {
        std::string name;
        int32_t pou = 0;
        int32_t scope = 0;
    };
    Ruk_CObList m_groups;             // the imported groups of the project
    Ruk_CObList m_variables;          // the imported variables of the project
    Ruk_CObList m_consumerVariables;  // of the consumer resource
    Ruk_CObList m_pous;
    std::vector<int32_t> m_resourceNumbers;  // of this project's resources
    std::vector<Item> m_items;
};
