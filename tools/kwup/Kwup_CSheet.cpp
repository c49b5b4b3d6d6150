// The import wizard's sheet and its pages.
#include "tools/kwup/Kwup_CSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>
#include <QXmlStreamReader>
#include <filesystem>

#include "platform/usermsg/UserMessages.h"
#include "tools/kwup/Kwup_Import.h"
#include "tools/kwup/Kwup_Names.h"

namespace {

namespace usermsg = plat::usermsg;
constexpr const char* kCaption = "Import Exchange File";

int Ask(const std::string& text, uint32_t flags) { return usermsg::MessageBox(text, kCaption, flags); }

std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// The element kinds by the root tag of an exchange file's info document.
int KindOfTag(const std::string& tag) {
    static const char* const kTags[] = {"project", "configuration", "resource", "pou"};
    for (int i = 0; i < 4; ++i)
        if (tag == kTags[i]) return i;
    static const char* const kParts[] = {"resourceProperties", "deviceInstances", "wiredVars",
                                         "externalBindings",   "globalVariables", "definedWords"};
    for (int i = 0; i < 6; ++i)
        if (tag == kParts[i]) return 5 + i;
    return -1;
}

class PageBase : public QWizardPage {
public:
    explicit PageBase(Kwup_CSheet& sheet, const QString& title) : sheet_(sheet), layout_(new QVBoxLayout(this)) {
        setTitle(title);
    }

protected:
    template <class W>
    W* Add(W* widget, const char* name) {
        widget->setObjectName(name);
        layout_->addWidget(widget);
        return widget;
    }
    Kwup_CSheet& sheet_;
    QVBoxLayout* layout_;
};

// Page 0: a file from a folder, or an upload from a target.
class SourcePage : public PageBase {
public:
    explicit SourcePage(Kwup_CSheet& sheet) : PageBase(sheet, "Select the source of the exchange file") {
        fromFile_ = Add(new QRadioButton("Import from a &file"), "KwupFromFile");
        auto* target = Add(new QRadioButton("Upload from &target"), "KwupFromTarget");
        fromFile_->setChecked(true);
        // The upload layer of the targets is not part of this build.
        target->setEnabled(false);
        Add(new QLabel("Upload from a target is not available: the upload layer is not built."), "KwupTargetStatus");
    }

private:
    QRadioButton* fromFile_;
};

// Page 1: the file to import.
class FilePage : public PageBase {
public:
    explicit FilePage(Kwup_CSheet& sheet) : PageBase(sheet, "Select the exchange file") {
        edit_ = Add(new QLineEdit, "KwupFileEdit");
        connect(edit_, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
    }
    void initializePage() override {
        if (edit_->text().isEmpty()) edit_->setText(QString::fromStdString(sheet_.m_args.projectFolder + "/"));
    }
    bool isComplete() const override {
        const QFileInfo info(edit_->text());
        const QString suffix = info.suffix().toLower();
        return info.isFile() && (suffix == "pxf" || suffix == "rxf");
    }
    bool validatePage() override {
        sheet_.m_job.file = edit_->text().toStdString();
        sheet_.m_job.exchangeFile = QFileInfo(edit_->text()).suffix().toLower() == "pxf";
        if (!sheet_.m_job.exchangeFile) return true;
        std::string why;
        if (sheet_.ReadExchangeFile(&why)) return true;
        Ask(why, usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }

private:
    QLineEdit* edit_;
};

// Page 4: what the exchange file holds and where it goes.
class TreePage : public PageBase {
public:
    explicit TreePage(Kwup_CSheet& sheet) : PageBase(sheet, "Exchange file content") {
        element_ = Add(new QLabel, "KwupElement");
        destination_ = Add(new QComboBox, "KwupDestination");
    }
    void initializePage() override {
        const auto& job = sheet_.m_job;
        static const char* const kKinds[] = {"Project",   "Configuration", "Resource",     "POU",
                                             "",          "Properties",    "Devices",      "Wirings",
                                             "Bindings",  "Globals",       "Defined words"};
        element_->setText(QString("%1 '%2'").arg(kKinds[job.elementKind],
                                                 QString::fromStdString(job.names.empty() ? "" : job.names.back())));
        destination_->clear();
        const bool intoResource = job.elementKind == 3 || (job.elementKind >= 5 && job.elementKind <= 9);
        const auto& list = intoResource ? sheet_.m_args.resources : sheet_.m_args.configurations;
        for (const std::string& entry : list) destination_->addItem(QString::fromStdString(entry));
        destination_->setVisible(job.elementKind >= 2 && job.elementKind != 10);
    }
    bool validatePage() override {
        auto& job = sheet_.m_job;
        if (destination_->isVisible()) {
            if (destination_->currentIndex() < 0) {
                Ask("Please select where the element is imported.", usermsg::MB_OK);
                return false;
            }
            job.destination = destination_->currentText().toStdString();
        }
        if (job.elementKind != 0) return true;
        const int answer =
            Ask("The exchange file you selected is a Project import. \nIf you import the whole project, it will "
                "overwrite all current data.\n\nDo you want to make a backup of the current project before "
                "proceeding?",
                usermsg::MB_YESNOCANCEL | usermsg::MB_ICONQUESTION);
        if (answer == usermsg::IDCANCEL) return false;
        if (answer != usermsg::IDYES) return true;
        return Backup();
    }

private:
    // The backup name dialog; a refused name or a failed copy stops here.
    bool Backup() {
        const std::string project = sheet_.m_args.projectFolder;
        const std::string folder = Folder(project);
        QDialog dialog(this);
        dialog.setObjectName("KwupBackupName");
        dialog.setWindowTitle("Backup Project Name");
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel("Enter a name for the backup project:"));
        auto* edit = new QLineEdit;
        edit->setObjectName("KwupBackupNameEdit");
        layout->addWidget(edit);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
            const std::string refused = Kwup_CheckBackupName(folder, edit->text().toStdString());
            if (refused.empty()) return dialog.accept();
            Ask(refused, usermsg::MB_OK | usermsg::MB_ICONERROR);
            edit->setFocus();
        });
        if (dialog.exec() != QDialog::Accepted) return false;
        std::string why;
        if (Kwup_BackupProject(project, folder, edit->text().toStdString(), &why)) return true;
        Ask(why + "\nNothing is imported.", usermsg::MB_OK | usermsg::MB_ICONERROR);
        return false;
    }
    QLabel* element_;
    QComboBox* destination_;
};

// Page 5: the configuration a resource file is imported into.
class ConfigPage : public PageBase {
public:
    explicit ConfigPage(Kwup_CSheet& sheet) : PageBase(sheet, "Select the configuration") {
        list_ = Add(new QListWidget, "KwupConfigList");
    }
    void initializePage() override {
        list_->clear();
        for (const auto& c : sheet_.m_args.connections)
            list_->addItem(QString::fromStdString(c.GetName() + "  " + c.GetComment()));
        if (list_->count()) list_->setCurrentRow(0);
    }
    bool validatePage() override {
        const int row = list_->currentRow();
        if (row < 0) {
            Ask("Please select a configuration.", usermsg::MB_OK);
            return false;
        }
        sheet_.m_selectedConnection = &sheet_.m_args.connections[static_cast<size_t>(row)];
        sheet_.m_job.connection = sheet_.m_selectedConnection->GetName();
        return true;
    }

private:
    QListWidget* list_;
};

// Page 6: the name under which the element enters the project.
class NamePage : public PageBase {
public:
    explicit NamePage(Kwup_CSheet& sheet) : PageBase(sheet, "Import resource") {
        name_ = Add(new QLineEdit, "KwupNameEdit");
        number_ = Add(new QLineEdit, "KwupNumberEdit");
        replace_ = Add(new QRadioButton("Replace existing POU"), "KwupReplace");
        rename_ = Add(new QRadioButton("Rename imported POU (same as a POU copy)"), "KwupRename");
        backup_ = Add(new QCheckBox("&Create a backup copy of the project before importing element"), "KwupBackup");
        replace_->setChecked(true);
    }
    void initializePage() override {
        auto& job = sheet_.m_job;
        const bool pous = job.exchangeFile && job.elementKind == 3;
        replace_->setVisible(pous);
        rename_->setVisible(pous);
        name_->setVisible(!pous);
        number_->setVisible(!job.exchangeFile);
        if (job.exchangeFile) {
            if (!job.names.empty()) name_->setText(QString::fromStdString(job.names.back()));
            return;
        }
        std::string name = "Resource1";
        int32_t number = 1;
        sheet_.ReadResourceInfo(&name, &number);
        name_->setText(QString::fromStdString(name));
        number_->setText(QString::number(number));
    }
    bool validatePage() override {
        auto& job = sheet_.m_job;
        job.backupFirst = backup_->isChecked();
        job.overwrite.clear();
        const std::string name = name_->text().toStdString();
        if (!job.exchangeFile) {
            bool ok = false;
            const int number = number_->text().toInt(&ok);
            if (name.empty() || !(name[0] == '_' || std::isalpha(static_cast<unsigned char>(name[0]))) || !ok ||
                number < 1) {
                Ask("Please enter valid name and number for the imported resource.", usermsg::MB_OK);
                return false;
            }
            job.resourceName = name;
            job.resourceNumber = number;
            return true;
        }
        if (job.elementKind == 3) {
            if (job.destination.empty()) return false;
            job.overwrite = Kwup_NamePous(rename_->isChecked(), job.destination, job.names, sheet_.m_args.pous);
            return true;
        }
        if (name.empty()) {
            Ask("Please enter valid name and number for the imported resource.", usermsg::MB_OK);
            return false;
        }
        job.names = {name};
        const bool exists = Kwup_ElementExists(job.elementKind, name, job.destination, sheet_.m_args.configurations,
                                               sheet_.m_args.resources);
        job.overwrite = {exists ? "TRUE" : "FALSE"};
        if (!exists) return true;
        return Ask("The name you have selected already exists in this project.\n\nDo you want to overwrite the "
                   "element?",
                   usermsg::MB_YESNO | usermsg::MB_ICONQUESTION) == usermsg::IDYES;
    }

private:
    QLineEdit *name_, *number_;
    QRadioButton *replace_, *rename_;
    QCheckBox* backup_;
};

class ImportPage;
ImportPage* g_current = nullptr;

// Page 7: the import, run once the page shows.
class ImportPage : public PageBase {
public:
    explicit ImportPage(Kwup_CSheet& sheet) : PageBase(sheet, "Import Exchange File.") {
        log_ = Add(new QPlainTextEdit, "KwupLog");
        log_->setReadOnly(true);
        setFinalPage(true);
    }
    ~ImportPage() override {
        if (g_current == this) g_current = nullptr;
    }
    void initializePage() override {
        log_->clear();
        done_ = false;
        QTimer::singleShot(0, this, [this] { Run(); });
    }
    bool isComplete() const override { return done_; }
    void Append(const std::string& line) { log_->appendPlainText(QString::fromStdString(line)); }
    static void JalLog(const char* text, int32_t) {
        if (g_current && text) g_current->Append(text);
    }

private:
    void Run() {
        g_current = this;
        auto& job = sheet_.m_job;
        if (!sheet_.Jal()) {
            Append("The import and export library cannot be loaded: nothing is imported.");
        } else {
            job.projectFolder = sheet_.m_args.projectFolder;
            job.settingsFolder = sheet_.m_args.settingsFolder;
            job.configurations = &sheet_.m_refConfigurations;
            job.resources = &sheet_.m_refResources;
            job.pous = &sheet_.m_refPous;
            const Kwup_CImportResult result =
                Kwup_RunImport(sheet_.JalEntries(), job, [this](const std::string& line) { Append(line); }, &JalLog);
            sheet_.m_importSucceeded = result.Succeeded();
            sheet_.m_reselect = result.Reselect();
            sheet_.m_noImportRan = false;
        }
        done_ = true;
        emit completeChanged();
        sheet_.button(QWizard::BackButton)->setEnabled(false);
        sheet_.button(QWizard::CancelButton)->setEnabled(false);
        if (sheet_.m_startedWithFile && sheet_.m_importSucceeded) sheet_.accept();
    }
    QPlainTextEdit* log_;
    bool done_ = false;
};

}  // namespace

Kwup_CSheet::Kwup_CSheet(const std::string& arguments, bool uploadAllowed, intptr_t progressWindow, QWidget* parent)
    : QWizard(parent), m_args(Kwup_ReadArguments(arguments)), m_uploadAllowed(uploadAllowed) {
    setObjectName("KwupSheet");
    setWindowTitle(kCaption);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::HaveHelpButton, false);
    m_refConfigurations = m_args.configurations;
    m_refResources = m_args.resources;
    m_refPous = m_args.pous;
    m_job.window = progressWindow;
    setPage(SelectSource, new SourcePage(*this));
    setPage(SelectFile, new FilePage(*this));
    setPage(XmlTree, new TreePage(*this));
    setPage(SelectConfig, new ConfigPage(*this));
    setPage(NameResource, new NamePage(*this));
    setPage(ImportResource, new ImportPage(*this));
    setStartId(SelectSource);
}

Kwup_CSheet::~Kwup_CSheet() {
    // The unpacked documents go with the wizard.
    if (!m_args.temporaryFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(m_args.temporaryFolder) / "JalIMFiles", ec);
    }
}

int Kwup_CSheet::nextId() const {
    switch (currentId()) {
        case SelectSource:
            return SelectFile;
        case SelectFile:
            return m_job.exchangeFile ? XmlTree : SelectConfig;
        case XmlTree:
            return m_job.elementKind == 0 || m_job.elementKind >= 5 ? ImportResource : NameResource;
        case SelectConfig:
        case NameResource:
            return currentId() == SelectConfig ? NameResource : ImportResource;
        default:
            return -1;
    }
}

const plat::modules::Module* Kwup_CSheet::Jal() {
    if (!m_jalTried) m_jal = plat::modules::Module::Load("Jal");
    m_jalTried = true;
    return m_jal.get();
}

Kwup_SJalEntries Kwup_CSheet::JalEntries() {
    Kwup_SJalEntries e;
    if (const auto* jal = Jal()) {
        e.importResourceWithName = jal->Entry<decltype(e.importResourceWithName)>("Jal_ImportResourceWithName");
        e.importProject = jal->Entry<decltype(e.importProject)>("Jal_ImportXMLProject");
        e.importConfig = jal->Entry<decltype(e.importConfig)>("Jal_ImportXMLConfig");
        e.importResource = jal->Entry<decltype(e.importResource)>("Jal_ImportXMLResource");
        e.importPou = jal->Entry<decltype(e.importPou)>("Jal_ImportXMLPOU");
        e.importSubData = jal->Entry<decltype(e.importSubData)>("Jal_ImportXMLResourceSubData");
    }
    return e;
}

bool Kwup_CSheet::ReadResourceInfo(std::string* name, int32_t* number) {
    using InfoFn = int32_t (*)(const char*, char*, int32_t*);
    const auto* jal = Jal();
    auto info = jal ? jal->Entry<InfoFn>("Jal_GetImportResourceInfo") : nullptr;
    char buffer[512] = {};
    int32_t value = 0;
    if (!info || !info(m_job.file.c_str(), buffer, &value)) return false;
    *name = buffer;
    *number = value;
    return true;
}

bool Kwup_CSheet::ReadExchangeFile(std::string* why) {
    using UnpackFn = int32_t (*)(const char*, const char*, const char*, void*);
    const auto* jal = Jal();
    auto unpack = jal ? jal->Entry<UnpackFn>("Jal_GetXMLImportInfoFile") : nullptr;
    if (!unpack) return *why = "The import and export library cannot be loaded.", false;
    if (unpack(m_job.file.c_str(), m_args.projectFolder.c_str(), m_args.settingsFolder.c_str(), nullptr) != 1)
        return *why = m_job.file + " cannot be unpacked: it is not an exchange file or it is damaged.", false;
    QFile file(QString::fromStdString(m_args.temporaryFolder + "/JalIMFiles/info.xml"));
    QXmlStreamReader reader;
    if (file.open(QIODevice::ReadOnly)) reader.setDevice(&file);
    while (!reader.atEnd() && !reader.isStartElement()) reader.readNext();
    const int kind = reader.isStartElement() ? KindOfTag(reader.name().toString().toStdString()) : -1;
    if (kind < 0) return *why = m_job.file + " holds no element that can be imported.", false;
    m_job.elementKind = kind;
    m_job.names = {reader.attributes().value("name").toString().toStdString()};
    m_job.fileNames = {reader.attributes().value("fileName").toString().toStdString()};
    return true;
}

extern "C" int32_t Kwup_Start(const char* arguments, int32_t uploadAllowed, int32_t, int32_t* result1,
                              int32_t* result2, int32_t* reselect, int32_t* noImportRan, intptr_t progressWindow,
                              const char* file, const char*) {
    Kwup_CSheet sheet(arguments ? arguments : "", uploadAllowed != 0, progressWindow);
    if (file && *file) {
        sheet.m_job.file = file;
        sheet.m_job.exchangeFile = false;
        sheet.m_startedWithFile = true;
        sheet.m_selectedConnection = sheet.m_args.connections.empty() ? nullptr : &sheet.m_args.connections.front();
        if (sheet.m_selectedConnection) sheet.m_job.connection = sheet.m_selectedConnection->GetName();
        sheet.ReadResourceInfo(&sheet.m_job.resourceName, &sheet.m_job.resourceNumber);
        sheet.setStartId(Kwup_CSheet::ImportResource);
    }
    sheet.exec();
    if (result1) *result1 = sheet.m_job.results[0];
    if (result2) *result2 = sheet.m_job.results[1];
    if (reselect) *reselect = sheet.m_reselect ? 1 : 0;
    if (noImportRan) *noImportRan = sheet.m_noImportRan ? 1 : 0;
    return sheet.m_importSucceeded ? 1 : 0;
}
