#pragma once
// Zam_CDlgImportVmo3: the dialog in front of the generation-3 conversion.
// It takes its defaults from the converter's settings file "KOB.INI" (in the
// application data's bin folder), lets the user choose the old workbench's
// library folder, the project to convert, the identification of the library
// and project resources, the target with its version and byte order, writes
// the choices back and starts the conversion thread. Without the converter
// program the dialog says so and starts nothing.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "workbench/dialogs/Zam_CThreadImportVmo3.h"
#include "workbench/dialogs/Zam_ImportVmo3Options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Zam_CDlgImportVmo3 : public QDialog {
    Q_OBJECT
public:
    // The installation's folders the dialog works with, and whether a
    // project is open (and where).
    struct Folders {
        std::string bin;       // the programs (the converter, the target files)
        std::string settings;  // where "KOB.INI" is kept: the application data's bin
        std::string projects, library, templates;
        std::string openProject;  // the open project's folder, "" for none
    };
    // The folders of the running workbench.
    static Folders WorkbenchFolders();

    // Starts the conversion; false when it could not start.
    using Starter = std::function<bool(Zam_CThreadImportVmo3::Settings)>;
    // Chooses a folder ("" when the user cancelled): title, start folder.
    using FolderChooser = std::function<std::string(const std::string&, const std::string&)>;
    // The application's import command, run again (answer No to replacing
    // an existing project folder).
    using Reopen = std::function<void()>;

    explicit Zam_CDlgImportVmo3(Folders folders, QWidget* parent = nullptr);
    ~Zam_CDlgImportVmo3() override;

    void SetStarter(Starter starter) { m_start = std::move(starter); }
    void SetFolderChooser(FolderChooser chooser) { m_choose = std::move(chooser); }
    void SetReopen(Reopen reopen) { m_reopen = std::move(reopen); }

    // Writes the dialog's values to "KOB.INI"; true when every write
    // succeeded.
    bool SaveSettings();
    // Starts the conversion into `projectFolder`, made first with `create`.
    void StartConversion(const std::string& projectFolder, bool create);
    // The project resource name from the project path.
    void DeriveNames();

    const std::string& IniPath() const { return m_iniPath; }
    const std::string& ConverterPath() const { return m_converter; }

    void accept() override;

private:
    void OnOk();
    void ReadInitialSettings();
    // Adds the target options of the section in use (see the .cpp).
    void AddOptions(bool initialising);
    void AddComboItem(size_t option, bool select);
    void TakeOption(size_t option);
    void OnVersionChanged();
    void OnTargetChanged(int index);
    void OnBrowseLibrary();
    void OnBrowseProject();
    // The library folder and project path read again, unless edited.
    void RereadPaths();
    std::string ReadIni(const char* section, const char* key, const std::string& def) const;
    bool WriteIni(const char* section, const char* key, const std::string& value) const;
    void UpdateData(bool save);
    bool IsVersion3() const;

    Folders m_folders;
    Starter m_start;
    FolderChooser m_choose;
    Reopen m_reopen;
    std::string m_converter;

    std::string m_libComment = "Velmora 3 Library";
    std::string m_prjComment = "Velmora 3 Project";
    std::string m_libResourceName = "Vmo3Lib";
    std::string m_prjResourceName;
    int m_libResourceNumber = 1;
    int m_prjResourceNumber = 1;
    std::string m_targetName = "VELMORA3";
    std::string m_libFolder = "C:\\VMOWIN\\LIB\\";
    std::string m_projectPath;
    std::string m_optionsSection;
    std::string m_iniPath;
    bool m_vendorMode = false;
    bool m_initialising = true;
    std::vector<zam_import::TargetOption> m_options;
    std::string m_selLibTemplate, m_selPrjTemplate, m_selMvbOverride;
    bool m_libFolderEdited = false;
    bool m_projectPathEdited = false;
    bool m_moving = false;

    QLabel* m_notAvailable;
    QLineEdit* m_libCommentEdit;
    QLineEdit* m_prjCommentEdit;
    QLineEdit* m_libNameEdit;
    QLineEdit* m_prjNameEdit;
    QSpinBox* m_libNumber;
    QSpinBox* m_prjNumber;
    QComboBox* m_target;
    QLineEdit* m_libFolderEdit;
    QLineEdit* m_projectPathEdit;
    QRadioButton* m_version3;
    QRadioButton* m_version5;
    QRadioButton* m_intel;
    QRadioButton* m_motorola;
    QPushButton* m_ok;
};

class CZamApp;

// The application's import command of a generation-3 project: possible
// while nothing builds, nothing debugs, no conversion runs and the workbench
// is not locked. It closes the editors and the open project (asking to save
// it) and runs the dialog.
bool Zam_CanImportVmo3(CZamApp& app);
void Zam_ImportVmo3Command(CZamApp& app);
