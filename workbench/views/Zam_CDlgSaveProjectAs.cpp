/*
 * Asks for a project name and a parent folder and joins them into the folder of the copy. The
 * folder field changes through the browse button, while accept checks the name and the joined
 * path. Only the path is worked out here; creating or copying anything is left to the caller, who
 * reads GetDestination after OK.
 */
#include "workbench/views/Zam_CDlgSaveProjectAs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/paths/Paths.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CDlgNameError.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace usermsg = plat::usermsg;


// `messages` is kept as a plain pointer and used at each OK, so it must outlive the dialog.
Zam_CDlgSaveProjectAs::Zam_CDlgSaveProjectAs(const std::string& folder, ERR_CError* messages, QWidget* parent)
    : QDialog(parent), m_pMessages(messages) {
    setObjectName("ZamDlgSaveProjectAs");
    setWindowTitle(QString::fromStdString(Zam_GetDocString(ZAM_IDS_SAVE_AS_TITLE)));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    m_pName = new QLineEdit(this);
    m_pName->setObjectName("ZamName");
    form->addRow("Project name:", m_pName);
    layout->addLayout(form);
    auto* group = new QGroupBox("Destination folder", this);
    auto* row = new QHBoxLayout(group);
    m_pFolder = new QLineEdit(QString::fromStdString(folder), group);
    m_pFolder->setObjectName("ZamDestination");
    m_pFolder->setReadOnly(true);
    auto* browse = new QPushButton("B&rowse...", group);
    browse->setObjectName("ZamBrowse");
    // Keeps Enter in the name field for OK; an auto-default browse button could take it.
    browse->setAutoDefault(false);
    row->addWidget(m_pFolder, 1);
    row->addWidget(browse);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &Zam_CDlgSaveProjectAs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = ChooseFolder(m_pFolder->text());
        // An empty answer means the browser was cancelled, and the folder shown so far stays.
        if (!chosen.isEmpty()) m_pFolder->setText(chosen);
    });
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString Zam_CDlgSaveProjectAs::ChooseFolder(const QString& start) {
    // The start folder serves twice, as the caption and as the folder first shown.
    return QFileDialog::getExistingDirectory(this, start, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void Zam_CDlgSaveProjectAs::accept() {
    const std::string name = m_pName->text().trimmed().toStdString();
    // Holds the first reason for refusal. Each later check runs only while it is empty, so an
    // empty name is not also reported as an existing folder.
    std::string refused;
    if (name.empty()) refused = Zam_GetDocString(ZAM_IDS_PROJECT_NAME_EMPTY);
    if (refused.empty()) refused = Zam_ProjectNameRefusal(name, m_pMessages);
    // Folder "/Prj" and name "Copy" give "/Prj/Copy". An empty name is joined too, but the path is
    // not used then, as `refused` is already set.
    const std::string destination = plat::paths::Join(m_pFolder->text().toStdString(), name);
    std::error_code error;
    if (refused.empty() && std::filesystem::exists(plat::paths::ToNative(destination), error))
        refused = Zam_GetDocString(ZAM_IDS_PROJECT_FOLDER_EXISTS);
    if (!refused.empty()) {
        usermsg::MessageBox(refused, Zam_DocCaption(), usermsg::MB_OK | usermsg::MB_ICONWARNING);
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    }
    // Set after all checks have passed, so a refused attempt leaves the destination as it was.
    m_Destination = destination;
    QDialog::accept();
}
