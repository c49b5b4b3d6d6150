#include "browser/Yul_CBrowserWindow.h"

#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QApplication>
#include <QPointer>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/PaneCaptionBar/CPaneCaptionBar.h"

namespace {

constexpr const char* kCategories[5] = {"Variables", "Programs", "Functions", "Functions blocks", "Defined words"};

std::string Join(const std::string& folder, const std::string& relative) {
    std::string path = folder + "/" + relative;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

bool Yul_IsOutOfDate(const std::string& resourceFolder, const std::string& browseFile) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(browseFile, error);
    if (error) return true;
    for (fs::directory_iterator it(resourceFolder, error), end; !error && it != end; it.increment(error)) {
        std::string ext = it->path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".stf") continue;
        std::error_code e;
        if (fs::last_write_time(it->path(), e) > written && !e) return true;
    }
    return false;
}

// ---- the references list -------------------------------------------------------

Yul_CRefListBox::Yul_CRefListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setAcceptDrops(false);
}

void Yul_CRefListBox::ShowReferences(const DBP_CResultEntry* entry) {
    clear();
    m_refs.clear();
    m_entry = entry;
    if (!entry) return;
    for (const auto& ref : entry->GetReferences()) {
        auto* item = new QListWidgetItem(QString::fromLatin1(ref->GetLine().c_str()), this);
        item->setData(Qt::UserRole, static_cast<qulonglong>(m_refs.size()));
        m_refs.push_back(ref.get());
    }
}

const DBM_CRefInPou* Yul_CRefListBox::SelectedReference() const {
    const QListWidgetItem* item = currentItem();
    if (!item || !item->isSelected()) return nullptr;
    const size_t index = item->data(Qt::UserRole).toULongLong();
    return index < m_refs.size() ? m_refs[index] : nullptr;
}

QStringList Yul_CRefListBox::mimeTypes() const { return {QString::fromLatin1(kYulDragMimeType)}; }

QMimeData* Yul_CRefListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    if (!m_entry) return nullptr;
    std::vector<DBP_CDragItem> records;
    for (const QListWidgetItem* item : items) {
        const size_t index = item->data(Qt::UserRole).toULongLong();
        if (index >= m_refs.size()) continue;
        const DBM_CRefInPou* ref = m_refs[index];
        DBP_CDragItem record;
        record.pou = ref->GetPouName();
        record.projectFolder = projectFolder;
        record.configuration = ref->m_strConfiguration;
        record.resource = ref->m_strResource;
        record.entryName = m_entry->GetName();
        records.push_back(std::move(record));
    }
    if (records.empty()) return nullptr;
    QMimeData* data = Yul_MakeDragData(records);
    data->setText(items.front()->text());
    return data;
}

// ---- the window -----------------------------------------------------------------

Yul_CBrowserWindow::Yul_CBrowserWindow(std::string projectFolder, std::vector<std::string> resources,
                                       JobSource jobs, QWidget* parent)
    : QWidget(parent),
      m_projectFolder(std::move(projectFolder)),
      m_resources(std::move(resources)),
      m_jobs(std::move(jobs)),
      m_engine(std::make_unique<DBP_CBrowseEngine>()) {
    const std::string folderName = m_projectFolder.substr(m_projectFolder.find_last_of("/\\") + 1);
    setWindowTitle(QString::fromStdString(folderName + " - Browser"));
    m_filter.ReadSettings(IniPath());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    m_bar = new CPaneCaptionBar(this);
    m_bar->setFixedHeight(CPaneCaptionBar::MaxButtonHeight + 4);
    m_bar->SetTextSource([](int n) {
        return n == ID_BROWSE ? QStringLiteral("Browse") : n == ID_FILTER ? QStringLiteral("Filter") : QString();
    });
    // The bar's two pictures side by side: browse (a magnifier's letter)
    // and filter.
    m_bar->SetImageSource([](int) {
        const int side = CPaneCaptionBar::ImageSide;
        QImage image(side * 2, side, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(side * 2 / 3);
        painter.setFont(font);
        painter.setPen(QColor(0, 0, 128));
        painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, QStringLiteral("B"));
        painter.drawText(QRect(side, 0, side, side), Qt::AlignCenter, QStringLiteral("F"));
        return image;
    });
    m_bar->AddLeftButtons(ID_BROWSE, 2, 1822, ID_BROWSE);
    m_bar->OnCommand = [this](int id) {
        if (id == ID_BROWSE) IsBrowsing() ? StopBrowse() : StartBrowse();
        else if (id == ID_FILTER) ShowFilterPopup();
    };
    top->addWidget(m_bar, 1);
    m_status = new QLabel(this);
    top->addWidget(m_status);
    layout->addLayout(top);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(split);
    m_tree->setHeaderHidden(true);
    auto* right = new QSplitter(Qt::Vertical, split);
    m_properties = new QListWidget(right);
    m_references = new Yul_CRefListBox(right);
    m_references->projectFolder = m_projectFolder;
    auto* outer = new QSplitter(Qt::Vertical, this);
    outer->addWidget(split);
    m_output = new QListWidget(outer);
    layout->addWidget(outer, 1);
    m_bar->Attach();

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { ShowEntry(item); });
    connect(m_references, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenSelectedReference(); });
    m_references->installEventFilter(this);
    RebuildTree({});
    UpdateButtons();
}

Yul_CBrowserWindow::~Yul_CBrowserWindow() {
    // The worker is asked to stop and joined; its queued calls find the
    // window gone and do nothing.
    m_engine.reset();
}

std::vector<std::string> Yul_CBrowserWindow::SelectedResources() const {
    return m_filter.Selected(m_resources, m_single);
}

bool Yul_CBrowserWindow::Open() {
    m_opened.clear();
    m_output->clear();
    bool unreadable = false, outOfDate = false;
    for (const std::string& relative : SelectedResources()) {
        const std::string path = Join(m_projectFolder, relative);
        auto file = std::make_unique<DBP_CBrowseFile>(path);
        const int result = file->Read();
        if (result == -1) AddOutput("(E):Impossible to find the browse file (re-generate it)     " + path);
        if (result == -2) AddOutput("(E):Syntax error in browse file (re-generate it)     " + path);
        if (result != 0) {
            unreadable = true;
            continue;
        }
        outOfDate = outOfDate || Yul_IsOutOfDate(FolderOf(path), path);
        m_opened.push_back(std::move(file));
    }
    std::vector<const DBP_CBrowseFile*> files;
    for (const auto& f : m_opened) files.push_back(f.get());
    RebuildTree(files);
    if (!unreadable) AddOutput("Browsing successfully terminated");
    m_mustUpdate = unreadable || outOfDate;
    if (outOfDate) AddOutput("(I):Browse must be updated (re-generate it)");
    UpdateButtons();
    return m_mustUpdate;
}

void Yul_CBrowserWindow::StartBrowse() {
    if (m_browsing) return;
    m_output->clear();
    m_filter.WriteSettings(IniPath());
    std::vector<DBP_ResourceJob> jobs = m_jobs ? m_jobs(SelectedResources()) : std::vector<DBP_ResourceJob>{};
    // The worker's lines and its end come back as queued calls.
    QPointer<Yul_CBrowserWindow> self(this);
    auto report = [self](const std::string& line) {
        QMetaObject::invokeMethod(
            qApp, [self, line] { if (self) self->AddOutput(line); }, Qt::QueuedConnection);
    };
    auto done = [self](int status) {
        QMetaObject::invokeMethod(
            qApp, [self, status] { if (self) self->RunEnded(status); }, Qt::QueuedConnection);
    };
    m_browsing = m_engine->Start(std::move(jobs), m_filter.flags, DBM_ReadShowDirectionOption(), report, done);
    UpdateButtons();
}

void Yul_CBrowserWindow::StopBrowse() {
    if (m_browsing) m_engine->Stop();
}

void Yul_CBrowserWindow::RunEnded(int status) {
    m_engine->Wait();
    m_browsing = false;
    m_opened.clear();
    std::vector<const DBP_CBrowseFile*> files;
    for (const auto& f : m_engine->Files()) files.push_back(f.get());
    RebuildTree(files);
    m_mustUpdate = status != DBP_RUN_DONE;
    UpdateButtons();
}

void Yul_CBrowserWindow::AddOutput(const std::string& line) {
    m_output->addItem(QString::fromLatin1(line.c_str()));
    m_output->scrollToBottom();
}

QStringList Yul_CBrowserWindow::OutputLines() const {
    QStringList lines;
    for (int i = 0; i < m_output->count(); ++i) lines << m_output->item(i)->text();
    return lines;
}

void Yul_CBrowserWindow::RebuildTree(const std::vector<const DBP_CBrowseFile*>& files) {
    m_tree->clear();
    m_properties->clear();
    m_references->ShowReferences(nullptr);
    for (int32_t kind = 1; kind <= 5; ++kind) {
        auto* category = new QTreeWidgetItem(m_tree, QStringList(kCategories[kind - 1]));
        for (const DBP_CBrowseFile* file : files)
            for (const auto& [name, entry] : file->Entries(kind)) {
                auto* item = new QTreeWidgetItem(category, QStringList(QString::fromLatin1(entry->GetDisplayText().c_str())));
                item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.get())));
            }
        category->sortChildren(0, Qt::AscendingOrder);
    }
    if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void Yul_CBrowserWindow::ShowEntry(QTreeWidgetItem* item) {
    m_properties->clear();
    const auto* entry = item ? static_cast<const DBP_CResultEntry*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
    m_references->ShowReferences(entry);
    if (!entry) return;
    for (const std::string& line : entry->PropertyLines()) m_properties->addItem(QString::fromLatin1(line.c_str()));
    m_properties->scrollToBottom();
}

void Yul_CBrowserWindow::OpenSelectedReference() {
    const auto* ref = dynamic_cast<const CRefInPouPosition*>(m_references->SelectedReference());
    if (!ref || !m_opener) return;
    m_opener(*ref, m_projectFolder);
}

void Yul_CBrowserWindow::UpdateButtons() {
    m_bar->SetButtonCheck(ID_BROWSE, m_browsing);
    m_bar->EnableButton(ID_FILTER, !m_browsing);
    m_tree->setEnabled(!m_browsing);
    m_references->setEnabled(!m_browsing);
    m_status->setText(m_browsing ? QStringLiteral("Browsing...")
                      : m_mustUpdate ? QStringLiteral("Browse must be updated")
                                     : QStringLiteral("Up to date"));
}

void Yul_CBrowserWindow::ShowFilterPopup() {
    // A popup closes at a click anywhere outside it; the choices are kept
    // in YUL.INI as they change.
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("YulFilterPopup"));
    auto* box = new QVBoxLayout(popup);
    for (const Yul_FilterChoice& c : Yul_FilterChoices()) {
        auto* check = new QCheckBox(QString::fromLatin1(c.text), popup);
        check->setChecked(m_filter.flags.*c.flag);
        const auto flag = c.flag;
        connect(check, &QCheckBox::toggled, this, [this, flag](bool on) {
            m_filter.flags.*flag = on;
            m_filter.WriteSettings(IniPath());
        });
        box->addWidget(check);
    }
    for (const std::string& resource : m_resources) {
        auto* check = new QCheckBox(QString::fromStdString(resource), popup);
        check->setChecked(m_filter.IsBrowsed(resource));
        connect(check, &QCheckBox::toggled, this, [this, resource](bool on) {
            auto& ex = m_filter.excluded;
            ex.erase(std::remove(ex.begin(), ex.end(), resource), ex.end());
            if (!on) ex.push_back(resource);
            m_filter.WriteSettings(IniPath());
        });
        box->addWidget(check);
    }
    popup->move(mapToGlobal(m_bar->geometry().bottomLeft()));
    popup->show();
}

bool Yul_CBrowserWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_references && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelectedReference();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Yul_CBrowserWindow::closeEvent(QCloseEvent* event) {
    StopBrowse();
    m_engine->Wait();
    m_browsing = false;
    QWidget::closeEvent(event);
}
