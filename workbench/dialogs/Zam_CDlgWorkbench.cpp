#include "workbench/dialogs/Zam_CDlgWorkbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/paths/Paths.h"
#include "workbench/dialogs/Zam_CPropertySheet.h"
#include "workbench/dialogs/Zam_DlgText.h"
#include "workbench/shell/Zam_QtText.h"
#include "workbench/views/Zam_CDocArchitecture.h"

namespace {

QDialogButtonBox* AddButtons(QDialog* dialog, QLayout* layout, bool help) {
    QDialogButtonBox::StandardButtons which = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    if (help) which |= QDialogButtonBox::Help;
    auto* buttons = new QDialogButtonBox(which, dialog);
    // No help file is installed with the workbench.
    if (help) buttons->button(QDialogButtonBox::Help)->setEnabled(false);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

Zam_CDlgLayout::Zam_CDlgLayout(int zoomDisabled, int vscEnabled, QWidget* parent)
    : QDialog(parent), m_zoomDisabled(zoomDisabled), m_vscEnabled(vscEnabled) {
    setObjectName("ZamDlgLayout");
    setWindowTitle("Layout");
    auto* layout = new QHBoxLayout(this);
    auto* bars = new QGroupBox("Toolbars", this);
    auto* barsLayout = new QVBoxLayout(bars);
    const char* const names[6][2] = {{"Standard Toolbar", "ZamLayoutStandard"},
                                     {"Options Toolbar", "ZamLayoutOptions"},
                                     {"Debug Toolbar", "ZamLayoutDebug"},
                                     {"Window Buttons Toolbar", "ZamLayoutWindowButtons"},
                                     {"Status bar", "ZamLayoutStatus"},
                                     {"Version Source Control", "ZamLayoutVsc"}};
    for (int i = 0; i < 6; ++i) {
        m_pBars[i] = new QCheckBox(names[i][0], bars);
        m_pBars[i]->setObjectName(names[i][1]);
        barsLayout->addWidget(m_pBars[i]);
    }
    layout->addWidget(bars);
    auto* right = new QVBoxLayout;
    auto* zoom = new QGroupBox("Zoom", this);
    auto* zoomLayout = new QGridLayout(zoom);
    const char* const zooms[4] = {"200%", "100%", "50%", "Other:"};
    for (int i = 0; i < 4; ++i) {
        m_pZoom[i] = new QRadioButton(zooms[i], zoom);
        m_pZoom[i]->setObjectName(QString("ZamLayoutZoom%1").arg(i));
        zoomLayout->addWidget(m_pZoom[i], i, 0);
    }
    m_pZoomOther = new QLineEdit(zoom);
    m_pZoomOther->setObjectName("ZamLayoutZoomOther");
    m_pZoomOther->setValidator(new QIntValidator(0, 100000, m_pZoomOther));
    zoomLayout->addWidget(m_pZoomOther, 3, 1);
    right->addWidget(zoom);
    AddButtons(this, right, false);
    layout->addLayout(right);
}

int Zam_CDlgLayout::exec() {
    // The caller has set the fields by now.
    const int values[6] = {m_standardBar, m_optionsBar, m_debugBar, m_windowButtonsBar, m_statusBar, m_vscBar};
    for (int i = 0; i < 6; ++i) m_pBars[i]->setChecked(values[i] != 0);
    for (int i = 0; i < 4; ++i) {
        m_pZoom[i]->setChecked(i == m_zoomChoice);
        m_pZoom[i]->setEnabled(!m_zoomDisabled);
    }
    m_pZoomOther->setText(QString::number(m_zoomOther));
    m_pZoomOther->setEnabled(!m_zoomDisabled);
    // The bar of the other mode is the one that can be switched.
    const auto& debugState = Zam_GetPropertyEnvironment().getDebugState;
    const bool debugging = debugState && debugState() != 0;
    m_pBars[debugging ? 0 : 2]->setEnabled(false);
    if (!m_vscEnabled) {
        m_pBars[5]->setEnabled(false);
        m_pBars[5]->setText(m_pBars[5]->text() + " " + QString::fromStdString(Zam_GetDocString(ZAM_IDS_DLG_NOT_ENABLED)));
    }
    return QDialog::exec();
}

void Zam_CDlgLayout::accept() {
    int* fields[6] = {&m_standardBar, &m_optionsBar, &m_debugBar, &m_windowButtonsBar, &m_statusBar, &m_vscBar};
    for (int i = 0; i < 6; ++i) *fields[i] = m_pBars[i]->isChecked() ? 1 : 0;
    m_zoomChoice = -1;
    for (int i = 0; i < 4; ++i)
        if (m_pZoom[i]->isChecked()) m_zoomChoice = i;
    m_zoomOther = m_pZoomOther->text().toInt();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// I/O tool

Zam_CDlgIOTool::Zam_CDlgIOTool(int wiringEnabled, int configEnabled, QWidget* parent) : QDialog(parent) {
    setObjectName("ZamDlgIOTool");
    setWindowTitle("I/O Tool");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("I/O Wiring tool is enabled. Select which tool you wish to open:", this));
    auto* wiring = new QPushButton("I/O Wiring Tool", this);
    wiring->setObjectName("ZamIOToolWiring");
    auto* configuration = new QPushButton("I/O Configuration Tool", this);
    configuration->setObjectName("ZamIOToolConfiguration");
    wiring->setEnabled(wiringEnabled != 0);
    configuration->setEnabled(configEnabled != 0);
    layout->addWidget(wiring);
    layout->addWidget(configuration);
    connect(wiring, &QPushButton::clicked, this, [this] { Choose(0); });
    connect(configuration, &QPushButton::clicked, this, [this] { Choose(1); });
}

void Zam_CDlgIOTool::Choose(int choice) {
    m_choice = choice;
    accept();
}

// ---------------------------------------------------------------------------
// Function-block instances

Zam_CDlgInstancesFB::Zam_CDlgInstancesFB(QWidget* parent) : QDialog(parent) {
    setObjectName("ZamDlgInstancesFB");
    setWindowTitle("Choosing an Instance");
    auto* layout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    m_pList->setObjectName("ZamInstancesList");
    m_pList->setSortingEnabled(true);
    layout->addWidget(m_pList);
    AddButtons(this, layout, false);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_pList->setCurrentItem(item);
        accept();
    });
}

int Zam_CDlgInstancesFB::exec() {
    m_pList->clear();
    m_pList->addItems(m_instances);
    m_pList->sortItems();
    if (m_pList->count() > 0) m_pList->setCurrentRow(0);
    return QDialog::exec();
}

void Zam_CDlgInstancesFB::accept() {
    QListWidgetItem* item = m_pList->currentItem();
    // The lines are instance names, database texts shown in the code page.
    m_selected = item && item->isSelected() ? zam_qttext::DbBytes(item->text()) : std::string();
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Embed source for upload

Zam_CDlgUpload::Zam_CDlgUpload(QWidget* parent) : QDialog(parent) {
    setObjectName("ZamDlgUpload");
    setWindowTitle("Embed Source for upload");
    auto* layout = new QVBoxLayout(this);
    for (const char* part : {"Project descriptor", "Password protection", "Comments for not connected I/O channels",
                             "History of modifications", "Diary files", "Lists of variables and time diagrams",
                             "Graphics, icons and bitmaps "})
        layout->addWidget(new QCheckBox(part, this));
    AddButtons(this, layout, true);
}

// ---------------------------------------------------------------------------
// Bitmap

Zam_CDlgBitmap::Zam_CDlgBitmap(const std::string& path, QWidget* parent) : QWidget(parent), m_path(path) {
    setObjectName("ZamDlgBitmap");
    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName("ZamBitmap");
    m_pPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Zam_CDlgBitmap::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_bInitialised) return;
    m_bInitialised = true;
    // The picture first fills the window it is shown in.
    std::error_code error;
    const std::string native = plat::paths::ToNative(m_path);
    if (!m_path.empty() && std::filesystem::is_regular_file(native, error)) {
        QPixmap loaded(QString::fromStdString(native));
        if (!loaded.isNull()) m_bitmap = loaded.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    m_pPicture->setPixmap(m_bitmap);
}

bool Zam_CDlgBitmap::ReplaceBitmap(const std::string& source) {
    m_bitmap = QPixmap();
    const std::filesystem::path target(plat::paths::ToNative(m_path));
    const std::filesystem::path from(plat::paths::ToNative(source));
    std::error_code error;
    if (std::filesystem::exists(target, error))
        std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     error);
    std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing, error);
    const std::filesystem::path shown = std::filesystem::is_regular_file(target, error) ? target : from;
    m_bitmap.load(QString::fromStdString(shown.string()));
    m_pPicture->setPixmap(m_bitmap);
    m_pPicture->resize(m_bitmap.isNull() ? size() : m_bitmap.size().expandedTo(size()));
    update();
    return !m_bitmap.isNull();
}

QSize Zam_CDlgBitmap::GetBitmapSize() const { return m_bitmap.isNull() ? m_size : m_bitmap.size(); }

void Zam_CDlgBitmap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_pPicture->setGeometry(rect());
    m_size = size();
    m_windowRect = geometry();
    update();
}

void Zam_CDlgBitmap::mousePressEvent(QMouseEvent* event) {
    m_windowRect = geometry();
    if (!m_owner) return QWidget::mousePressEvent(event);
    const QPoint screen = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // Dragging the picture drags the box, as its caption would.
        m_bDragging = true;
        m_dragStart = screen;
        m_ownerStart = m_owner->pos();
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        m_owner->activateWindow();
        m_owner->setFocus(Qt::MouseFocusReason);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, m_owner->mapFromGlobal(screen), screen);
        QApplication::sendEvent(m_owner, &menu);
        event->accept();
    }
}

void Zam_CDlgBitmap::mouseMoveEvent(QMouseEvent* event) {
    if (!m_owner || !m_bDragging || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    m_owner->move(m_ownerStart + event->globalPosition().toPoint() - m_dragStart);
    event->accept();
}

void Zam_CDlgBitmap::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}
