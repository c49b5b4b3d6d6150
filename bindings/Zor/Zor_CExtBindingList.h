#pragma once
// Zor_CExtBindingList: the dialog "Resource External Bindings" of one
// resource. On the left the groups the resource imports from producer groups
// of other projects (each checked against its producer project: a project
// that cannot be opened, a producer group that is not there or a producing
// resource number that clashes marks the row), on the right the groups it
// exports. Groups are deleted here and created and edited in their own
// dialogs. Closing with the close box writes the window's settings
// ("zor.ini" of the project folder, section "EXT_BINDING").
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/Zor/Zor_CExternalProject.h"
#include "database/recordsets/base/Ruk_Object.h"

class CGridCtrl;
class CPaneCaptionBar;
class QLabel;
class Ruk_CDataServer;

class Zor_CExtBindingList : public QDialog {
public:
    enum : int {
        CmdNewConsumer = 405,
        CmdEditConsumer = 406,
        CmdDeleteConsumer = 407,
        CmdNewProducer = 408,
        CmdEditProducer = 409,
        CmdDeleteProducer = 410,
        CmdHelpConsumer = 417,
        CmdHelpProducer = 418
    };
    // The image of an imported group in error.
    static constexpr int kInvalidImage = 9;

    struct ImportedGroup {
        std::string comment, projectPath, group, resourceNumber;
        int32_t key = 0;
        int32_t resource = 0;
        int invalid = 0;
    };
    struct ExportedGroup {
        std::string comment, group;
        int32_t key = 0;
        int32_t resource = 0;
    };

    explicit Zor_CExtBindingList(QWidget* parent = nullptr);
    ~Zor_CExtBindingList() override;

    // Keeps the context and reads the project's resources; 0 without a
    // server.
    int Init(const std::string& database, int32_t resource, const std::string& resourceFolder,
             Ruk_CDataServer* server, int readOnly);

    // --- for the callers' and the tests' eyes ---
    CGridCtrl* Consumers() const { return m_pConsumers; }
    CGridCtrl* Producers() const { return m_pProducers; }
    CPaneCaptionBar* ConsumerBar() const { return m_pConsumerBar; }
    CPaneCaptionBar* ProducerBar() const { return m_pProducerBar; }
    QLabel* Status() const { return m_pStatus; }
    const std::vector<ImportedGroup>& ImportedGroups() const { return m_imported; }
    const std::vector<ExportedGroup>& ExportedGroups() const { return m_exported; }
    const std::string& IniPath() const { return m_strIniPath; }
    const std::string& LastMessage() const { return m_strLastMessage; }
    void UpdateButtons();
    // Ends the run as OK would, without writing the settings; a group
    // dialog (and whatever it shows) running over this one ends first, as
    // cancelled.
    void Stop();
    // The smallest group number from 1 up that no exported group of the
    // project uses.
    int32_t NextProducerGroupNumber() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void LoadConsumerGroups(bool showMessages);
    void LoadProducerGroups();
    void FillConsumers();
    void FillProducers();
    void ReadSettings();
    void WriteSettings();
    void Layout();
    void OnCommand(int id);
    void OnDelete();
    void OpenProducerGroup(bool create);
    void OpenConsumerGroup(bool create);
    bool IsRealRow(const CGridCtrl* grid) const;
    bool ResourceNumberClashes(const ImportedGroup& group, const std::vector<Ruk_CObject*>& imported) const;

    CGridCtrl* m_pConsumers;
    CGridCtrl* m_pProducers;
    CPaneCaptionBar* m_pConsumerBar;
    CPaneCaptionBar* m_pProducerBar;
    QLabel* m_pConsumerBox;
    QLabel* m_pProducerBox;
    QLabel* m_pStatus;
    CGridCtrl* m_pActive = nullptr;

    Ruk_CDataServer* m_pDataServer = nullptr;
    int32_t m_lResource = -1;
    int m_bReadOnly = 0;
    bool m_bHasProject = false;
    std::string m_strDbVersion;
    std::string m_strProjectFolder;
    std::string m_strIniPath;
    std::string m_strResourceFolder;
    std::string m_strLastMessage;
    std::vector<int32_t> m_resourceNumbers;  // of this project's resources
    Zor_ExternalProjectCache m_projects;
    std::vector<ImportedGroup> m_imported;
    std::vector<ExportedGroup> m_exported;
    int m_widths[6] = {};  // the column widths read from the settings
    bool m_bStarted = false;
    bool m_bLayoutReady = false;
    bool m_bStopped = false;  // ended from outside: the settings stay as they were
};
