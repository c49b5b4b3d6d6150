/*
 * Shows the OEM parameter values of one device instance as rows, lets unlocked values be edited in
 * place and writes them back on OK. Each row carries the index of its value in the instance's
 * OemValues, and every later access goes through that index, so the vector must keep its order and
 * size while the dialog is open. Edits and defaults change only the text in the list until _OnOK
 * checks the rows and stores them. Window placement and column widths are read in the constructor
 * and written when the dialog finishes.
 */
#include "iowiring/dialogs/Hux_CIOParameters.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/dialogs/Hux_DialogStrings.h"
#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

constexpr const char* kSection = "DevParamDlg";
// Rows with this access code are shown but can't be edited, reset to their default, checked or
// stored.
constexpr int32_t kLockedAccess = 3;
constexpr int32_t kStringFormat = 7;
constexpr size_t kLongestString = 15;
constexpr int kNarrowestColumn = 10;

// For the window size the bound is also the default when the key is missing.
struct Key {
    const char* name;
    int lowerBound;
};
// Width, height and the four column widths, in the order of their columns.
constexpr Key kSizeKeys[] = {{"DlgWidth", 440}, {"DlgHeight", 220}};
constexpr Key kColumnKeys[] = {
    {"ColNameWidth", 15}, {"ColValueWidth", 15}, {"ColCommentWidth", 15}, {"ColFormatWidth", 15}};

// The row number comes from the item's user data, put there by _Fill. The pointer stays owned by
// the instance.
Hux_COemParameterValue* ValueOf(QTreeWidgetItem* item, Hux_CDeviceInstance& instance) {
    const int row = item->data(Hux_CIOParameters::COL_NAME, Qt::UserRole).toInt();
    return instance.OemValues[static_cast<size_t>(row)].get();
}

}  // namespace

// Codes start at 1, so code 7 reads texts[6], "STRING". Codes outside 1 to 8 give an empty text.
std::string Hux_CIOParameters::FormatText(int32_t format) {
    static const char* const texts[] = {"WORD",      "WORD (HEXA)", "LONG",   "LONG (HEXA)",
                                        "BOOLEAN",   "CHARACTER",   "STRING", "FLOAT"};
    return format >= 1 && format <= 8 ? texts[format - 1] : "";
}

// The instance is held by reference and must outlive the dialog.
Hux_CIOParameters::Hux_CIOParameters(Hux_CDeviceInstance& instance, const std::string& folder, QWidget* parent)
    : QDialog(parent), m_Instance(instance), m_strFolder(folder), m_strSettings(folder + "/Hux.ini") {
    setWindowTitle(QString::fromStdString("I/O Parameters - " + instance.Name));
    setMinimumSize(200, 120);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers the view never opens an editor by itself; _OnActivate does it, and
    // only in the value column.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setHeaderLabels({HUX_STR_COL_NAME, HUX_STR_COL_VALUE, HUX_STR_COL_COMMENT, HUX_STR_COL_FORMAT});
    m_pList->header()->setDefaultAlignment(Qt::AlignCenter);
    // A style's own minimum could be wider than a small stored column width and would override it.
    m_pList->header()->setMinimumSectionSize(kNarrowestColumn);
    // A stretched last column would follow the window's width instead of the stored one.
    m_pList->header()->setStretchLastSection(false);
    m_pDefault = new QPushButton("Default", this);
    m_pOk = new QPushButton("OK", this);
    m_pCancel = new QPushButton("Cancel", this);
    // Return in the list edits a value; it never closes the dialog.
    for (QPushButton* button : {m_pDefault, m_pOk, m_pCancel}) button->setAutoDefault(false);
    connect(m_pDefault, &QPushButton::clicked, this, [this] { _OnDefault(); });
    connect(m_pOk, &QPushButton::clicked, this, [this] { _OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { _OnActivate(item); });
    // finished is emitted after OK and Cancel alike, so the layout is kept even when the values
    // are not.
    connect(this, &QDialog::finished, this, [this] { _SaveSettings(); });

    namespace profile = plat::profile;
    const int x = profile::GetInt(m_strSettings, kSection, "DlgPosx", -1);
    const int y = profile::GetInt(m_strSettings, kSection, "DlgPosy", -1);
    // -1 is what a missing key gives. One missing coordinate is enough to use the defaults, 440 by
    // 220 with four columns of 110, and to pass over any stored size.
    if (x == -1 || y == -1) {
        resize(440, 220);
        for (int column = 0; column < 4; ++column) m_pList->setColumnWidth(column, 440 / 4);
    } else {
        int size[2];
        // A stored value below its bound is raised: a width of 300 becomes 440, while a height of
        // 500 stays.
        for (int i = 0; i < 2; ++i)
            size[i] = std::max(profile::GetInt(m_strSettings, kSection, kSizeKeys[i].name, kSizeKeys[i].lowerBound),
                               kSizeKeys[i].lowerBound);
        move(x, y);
        resize(size[0], size[1]);
        for (int column = 0; column < 4; ++column)
            m_pList->setColumnWidth(
                column, std::max(profile::GetInt(m_strSettings, kSection, kColumnKeys[column].name, 15),
                                 kColumnKeys[column].lowerBound));
    }
    _Fill();
}

Hux_CIOParameters::~Hux_CIOParameters() = default;

void Hux_CIOParameters::_Fill() {
    for (size_t row = 0; row < m_Instance.OemValues.size(); ++row) {
        const Hux_COemParameterValue& value = *m_Instance.OemValues[row];
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(COL_NAME, QString::fromStdString(value.Name));
        item->setText(COL_VALUE, QString::fromStdString(value.Value));
        item->setText(COL_COMMENT, QString::fromStdString(value.SingleTextLine));
        item->setText(COL_FORMAT, QString::fromStdString(FormatText(value.RefFormat)));
        item->setData(COL_NAME, Qt::UserRole, static_cast<int>(row));
        for (int column = 0; column < 4; ++column) item->setTextAlignment(column, Qt::AlignCenter);
        // Items of a QTreeWidget aren't editable by default, so the flag is added for unlocked
        // rows; without it editItem would open no editor.
        if (value.RefAccess != kLockedAccess) item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Whichever column was activated, the editor opens on the value.
void Hux_CIOParameters::_OnActivate(QTreeWidgetItem* item) {
    if (!item || ValueOf(item, m_Instance)->RefAccess == kLockedAccess) return;
    m_pList->editItem(item, COL_VALUE);
}

void Hux_CIOParameters::_OnDefault() {
    QTreeWidgetItem* item = m_pList->currentItem();
    // A row can be current without being selected, for instance when the list only gets the focus;
    // Default then does nothing.
    if (!item || !item->isSelected()) return;
    const Hux_COemParameterValue& value = *ValueOf(item, m_Instance);
    if (value.RefAccess == kLockedAccess) return;
    item->setText(COL_VALUE, QString::fromStdString(value.Default));
}

// Rows are checked and stored one by one from the top. The first refused row ends the run with the
// dialog still open, and the rows above it have already been written to the instance, where a
// later Cancel leaves them.
void Hux_CIOParameters::_OnOK() {
    DCR_CCtrInterface checker(m_strFolder);
    for (int row = 0; row < m_pList->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_pList->topLevelItem(row);
        Hux_COemParameterValue& value = *ValueOf(item, m_Instance);
        if (value.RefAccess == kLockedAccess) continue;
        std::string text = item->text(COL_VALUE).toStdString();
        bool passed = true;
        // 15 passes and 16 is refused. The format check below still runs, so one row can raise
        // both messages.
        if (value.RefFormat == kStringFormat && text.size() > kLongestString) {
            usermsg::MessageBox(std::string(HUX_STR_STRING_TOO_LONG) + ": " + value.Name, "Velmora", usermsg::MB_OK);
            passed = false;
        }
        // The check takes its own copy, so the value stored further down is the text as typed,
        // whatever ControlFormat does to its argument.
        std::string checked = text;
        if (checker.ControlFormat(value.RefFormat, checked) != 0) {
            usermsg::MessageBox(std::string(HUX_STR_FORMAT_NOT_VALID) + ": " + value.Name, "Velmora", usermsg::MB_OK);
            passed = false;
        }
        if (!passed) return;
        value.Value = text;
    }
    accept();
}

// There is no layout object; the children are placed by hand. At 440 by 220 the list spans x 11 to
// 431 and the buttons sit at y 186; Cancel ends at 431 too, in line with the list.
void Hux_CIOParameters::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    m_pList->setGeometry(11, 11, w - 20, h - 58);
    const int top = h - 34;
    m_pDefault->move(11, top);
    m_pCancel->move(w - 9 - m_pCancel->width(), top);
    m_pOk->move(m_pCancel->x() - 17 - m_pOk->width(), top);
}

void Hux_CIOParameters::_SaveSettings() {
    namespace profile = plat::profile;
    const QRect frame = geometry();
    profile::WriteString(m_strSettings, kSection, "DlgPosx", std::to_string(frame.x()));
    profile::WriteString(m_strSettings, kSection, "DlgPosy", std::to_string(frame.y()));
    profile::WriteString(m_strSettings, kSection, kSizeKeys[0].name, std::to_string(frame.width()));
    profile::WriteString(m_strSettings, kSection, kSizeKeys[1].name, std::to_string(frame.height()));
    // Widths are written as they are; the lower bounds are applied on reading.
    for (int column = 0; column < 4; ++column)
        profile::WriteString(m_strSettings, kSection, kColumnKeys[column].name,
                             std::to_string(m_pList->columnWidth(column)));
}
