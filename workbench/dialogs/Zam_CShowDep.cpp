#include "workbench/dialogs/Zam_CShowDep.h"
#include "workbench/dialogs/Zam_DlgButtons.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/text/Text.h"
#include "platform/usermsg/UserMessages.h"
#include "projectmodel/Zam_CProject.h"
#include "projectmodel/Zam_CProjectStructure.h"
#include "workbench/dialogs/Zam_CProShowDep.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr int kStatusRole = Qt::UserRole;

std::string StatusText(int status) {
    switch (status) {
        case 1: return "The file you selected represents a project and not a library. Dependencies can only be on librairies.";
        case 2: return "Not connected";
        case 3: return "Library name already exists";
        default: return "Library error";
    }
}

void Warn(const std::string& text) { usermsg::MessageBox(text, "Velmora", usermsg::MB_OK | usermsg::MB_ICONWARNING); }

}  // namespace

std::string Zam_CShowDep::LibraryDatabasePath(const std::string& folder) { return folder + "/PrjLibrary.mdb"; }

std::string Zam_CShowDep::StripFileName(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(0, at);
}

Zam_CShowDep::Zam_CShowDep(Zam_CProjectStructure& structure, QWidget* parent)
    : QDialog(parent), m_structure(structure) {
    setObjectName("ShowDep");
    setWindowTitle("Add/Remove dependencies");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Dependencies", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new QListWidget(group);
    m_list->setObjectName("libraries");
    groupLayout->addWidget(m_list);
    layout->addWidget(group, 2);
    Zam_CProject* project = m_structure.GetProject();
    m_sheet = new Zam_CProShowDep(project ? project->GetProjectFolder() : std::string(), this);
    layout->addWidget(m_sheet, 1);
    auto* row = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) { return Zam_AddRowButton(this, row, text, name); };
    QPushButton* add = button("&Add", "add");
    m_remove = button("&Remove", "remove");
    m_browse = button("&Browse", "browse");
    row->addStretch(1);
    QPushButton* ok = button("&OK", "ok");
    QPushButton* cancel = button("&Cancel", "cancel");
    ok->setDefault(true);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, &Zam_CShowDep::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &Zam_CShowDep::OnRemove);
    connect(m_browse, &QPushButton::clicked, this, &Zam_CShowDep::OnBrowse);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &Zam_CShowDep::ShowLibraryInfo);
    m_choose = [this](const std::string& start) {
        return QFileDialog::getOpenFileName(this, "Add library", QString::fromStdString(start),
                                            "Library files (*.mdb)")
            .toStdString();
    };
    resize(520, 440);

    m_initial = m_structure.GetDependency();
    for (const std::string& path : m_initial) AddLibraryToList(path, true);
    ShowLibraryInfo();
}

void Zam_CShowDep::SetStatus(int row, int status) {
    QListWidgetItem* item = m_list->item(row);
    item->setData(kStatusRole, status);
    QFont font = m_list->font();
    font.setStrikeOut(status != 0);
    item->setFont(font);
    item->setIcon(style()->standardIcon(status != 0 ? QStyle::SP_MessageBoxCritical : QStyle::SP_DialogApplyButton));
}

void Zam_CShowDep::AddLibraryToList(const std::string& path, bool alreadyDependency) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Paths keep their own case: file names are case-sensitive here, and
    // the list compares them without regard to case.
    const std::string key = path;
    const std::string text = StripFileName(key);
    for (int i = 0; i < m_list->count(); ++i) {
        if (plat::text::EqualsNoCase(m_list->item(i)->text().toStdString(), text)) {
            QApplication::restoreOverrideCursor();
            return;
        }
    }
    if (!alreadyDependency && !m_structure.AddDependency(key)) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const int status = m_structure.GetDepStatus(key);
    QApplication::restoreOverrideCursor();
    if (status == 1) {
        Warn(StatusText(1));
        m_structure.RemoveDependency(key);
        return;
    }
    m_list->addItem(QString::fromStdString(text));
    SetStatus(m_list->count() - 1, status);
    m_list->setCurrentRow(m_list->count() - 1);
    m_remove->setEnabled(true);
}

std::string Zam_CShowDep::InfoText() const { return m_sheet->InfoText(); }

void Zam_CShowDep::ShowLibraryInfo() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        m_sheet->ShowLibraryInfo("");
        m_browse->setEnabled(false);
        m_remove->setEnabled(false);
        return;
    }
    m_browse->setEnabled(true);
    m_remove->setEnabled(true);
    const int status = item->data(kStatusRole).toInt();
    std::string text;
    if (status != 0) {
        text = StatusText(status == 5 ? 4 : status);
    } else {
        m_structure.ReadComment(LibraryDatabasePath(item->text().toStdString()), text);
    }
    m_sheet->ShowLibraryInfo(text);
}

void Zam_CShowDep::OnAdd() {
    const std::string chosen = m_choose ? m_choose(m_structure.GetInstallValue(0)) : std::string();
    if (!chosen.empty()) AddLibraryToList(chosen, false);
    ShowLibraryInfo();
}

void Zam_CShowDep::OnRemove() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    const std::string text = m_list->item(row)->text().toStdString();
    if (usermsg::MessageBox("Before removing " + text +
                                " library link, make sure to remove all dependencies on this library for the project.",
                            "Velmora", usermsg::MB_OKCANCEL | usermsg::MB_ICONQUESTION) != usermsg::IDOK)
        return;
    m_structure.RemoveDependency(LibraryDatabasePath(text));
    delete m_list->takeItem(row);
    if (m_list->count() == 0) {
        m_remove->setEnabled(false);
    } else {
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    }
    ShowLibraryInfo();
}

void Zam_CShowDep::OnBrowse() {
    const std::string chosen = m_choose ? m_choose(m_structure.GetInstallValue(0)) : std::string();
    const int row = m_list->currentRow();
    if (chosen.empty() || row < 0) {
        ShowLibraryInfo();
        return;
    }
    const int status = m_structure.MoveALibrary(LibraryDatabasePath(m_list->item(row)->text().toStdString()), chosen);
    m_list->item(row)->setText(QString::fromStdString(StripFileName(chosen)));
    SetStatus(row, 0);
    m_list->setCurrentRow(row);
    ShowLibraryInfo();
    if (status == 1) Warn(StatusText(1));
    if (status == 3) Warn(StatusText(3));
    if (status == 5) Warn("Incompatible library version");
}

void Zam_CShowDep::accept() {
    // The changes are in the project already.
    QDialog::accept();
}

void Zam_CShowDep::reject() {
    std::vector<std::string> listed;
    for (int i = 0; i < m_list->count(); ++i) listed.push_back(LibraryDatabasePath(m_list->item(i)->text().toStdString()));
    for (const std::string& path : listed) {
        const bool initial = std::any_of(m_initial.begin(), m_initial.end(),
                                         [&](const std::string& i) { return plat::text::EqualsNoCase(i, path); });
        if (!initial) m_structure.RemoveDependency(path);
    }
    for (const std::string& path : m_initial) {
        const std::string folder = StripFileName(path);
        bool present = false;
        for (int i = 0; i < m_list->count() && !present; ++i) {
            const std::string text = m_list->item(i)->text().toStdString();
            present = text.size() >= folder.size() && plat::text::EqualsNoCase(text.substr(0, folder.size()), folder);
        }
        if (!present) m_structure.AddDependency(path);
    }
    QDialog::reject();
}
