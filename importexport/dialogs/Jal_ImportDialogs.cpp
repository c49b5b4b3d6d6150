#include "importexport/dialogs/Jal_ImportDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

namespace {

// The question centred in a frame: a message of ours, in UTF-8 (the names
// in it were put in as UTF-8).
QGroupBox* QuestionFrame(const std::string& question, QWidget* parent) {
    auto* frame = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(frame);
    auto* text = new QLabel(QString::fromStdString(question), frame);
    text->setObjectName("JalQuestion");
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    return frame;
}

// A button of the row that ends the dialog with its id.
QPushButton* AnswerButton(QDialog& dialog, QHBoxLayout& row, const char* text, const char* name, int id) {
    auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.done(id); });
    row.addWidget(button);
    return button;
}

}  // namespace

Jal_COverwriteDlg::Jal_COverwriteDlg(const std::string& question, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(QuestionFrame(question, this));
    auto* row = new QHBoxLayout();
    AnswerButton(*this, *row, "YES", "JalYes", kYes)->setDefault(true);
    AnswerButton(*this, *row, "Yes to All", "JalYesToAll", kYesToAll);
    AnswerButton(*this, *row, "Update All", "JalUpdateAll", kUpdateAll);
    AnswerButton(*this, *row, "Cancel", "JalCancel", kCancel);
    layout->addLayout(row);
}

Jal_CLibraryTypeDlg::Jal_CLibraryTypeDlg(const std::string& question, const std::vector<std::string>& libraries,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Library type error");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(QuestionFrame(question, this));
    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    m_pLibraries = new QComboBox(frame);
    m_pLibraries->setObjectName("JalLibraries");
    m_pLibraries->setEditable(true);
    // Library names are the database's 8-bit texts.
    for (const auto& library : libraries) m_pLibraries->addItem(plat::codepage::ToQString(library));
    plat::codepage::Guard(m_pLibraries);
    frameLayout->addWidget(m_pLibraries);
    layout->addWidget(frame);
    auto* row = new QHBoxLayout();
    AnswerButton(*this, *row, "Ignore ", "JalIgnore", kIgnore)->setDefault(true);
    AnswerButton(*this, *row, "Ignore all", "JalIgnoreAll", kIgnoreAll);
    auto* replace = new QPushButton("Replace", this);
    replace->setObjectName("JalReplace");
    replace->setAutoDefault(false);
    replace->setEnabled(m_pLibraries->count() > 0);
    connect(replace, &QPushButton::clicked, this, [this] {
        m_strChosen = plat::codepage::GuardedBytes(m_pLibraries->currentText());
        done(kReplace);
    });
    row->addWidget(replace);
    AnswerButton(*this, *row, "Cancel", "JalCancel", kCancel);
    layout->addLayout(row);
}

Jal_IImportQuestions::Overwrite Jal_CDialogQuestions::ConfirmOverwrite(const std::string& question) {
    Jal_COverwriteDlg dialog(question, m_pParent);
    switch (dialog.exec()) {
    case Jal_COverwriteDlg::kYes: return kYes;
    case Jal_COverwriteDlg::kYesToAll: return kYesToAll;
    case Jal_COverwriteDlg::kUpdateAll: return kUpdateAll;
    case Jal_COverwriteDlg::kCancel: return kCancel;
    default: return kNo;
    }
}

Jal_IImportQuestions::Library Jal_CDialogQuestions::ChooseLibrary(const std::string& question,
                                                                  const std::vector<std::string>& libraries,
                                                                  std::string& chosen) {
    Jal_CLibraryTypeDlg dialog(question, libraries, m_pParent);
    const int answer = dialog.exec();
    chosen = answer == Jal_CLibraryTypeDlg::kReplace ? dialog.Chosen() : std::string();
    switch (answer) {
    case Jal_CLibraryTypeDlg::kIgnore: return kIgnore;
    case Jal_CLibraryTypeDlg::kIgnoreAll: return kIgnoreAll;
    case Jal_CLibraryTypeDlg::kReplace: return kReplace;
    default: return kLibraryCancel;
    }
}
