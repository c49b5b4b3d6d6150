/*
 * Collects the choice of visible areas without touching the area table. The caller loads the boxes
 * with SetShown, runs the dialog, and after OK reads IsShown and IsRestoreAsked.
 */
#include "editors/graphic/fbd/EDFB_CDlgAreaTitles.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

EDFB_CDlgAreaTitles::EDFB_CDlgAreaTitles(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Show/Hide Guidelines Areas"));
    auto* layout = new QGridLayout(this);
    // The position in this list is the area index that SetShown and IsShown take, so the order
    // must match the area table.
    const char* const titles[5] = {"Show Inputs", "Show From", "Show Logics", "Show To", "Show Outputs"};
    for (int area = 0; area < 5; ++area) {
        m_boxes[area] = new QCheckBox(QString::fromLatin1(titles[area]), this);
        layout->addWidget(m_boxes[area], area, 0);
    }
    m_pCheckAll = new QPushButton(QStringLiteral("Check All"), this);
    m_pUncheckAll = new QPushButton(QStringLiteral("Uncheck All"), this);
    m_pRestore = new QPushButton(QStringLiteral("Restore Default Areas Sizes"), this);
    layout->addWidget(m_pCheckAll, 0, 1);
    layout->addWidget(m_pUncheckAll, 1, 1);
    layout->addWidget(m_pRestore, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Row 5 lies below the five boxes and spans both columns.
    layout->addWidget(buttons, 5, 0, 1, 2);
    connect(m_pCheckAll, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(m_pUncheckAll, &QPushButton::clicked, this, [this] { SetAll(false); });
    // The dialog stays open: the widths come back on OK.
    connect(m_pRestore, &QPushButton::clicked, this, [this] { m_bRestore = true; });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// An index outside 0 to 4 is ignored here and reads as not shown in IsShown.
void EDFB_CDlgAreaTitles::SetShown(int area, bool shown) {
    if (area >= 0 && area < 5) m_boxes[area]->setChecked(shown);
}

bool EDFB_CDlgAreaTitles::IsShown(int area) const { return area >= 0 && area < 5 && m_boxes[area]->isChecked(); }

// Gives null for an id other than these three.
QPushButton* EDFB_CDlgAreaTitles::Button(int id) const {
    return id == 568 ? m_pCheckAll : id == 569 ? m_pUncheckAll : id == 570 ? m_pRestore : nullptr;
}

// Changes the boxes only; an earlier press of the restore button still counts.
void EDFB_CDlgAreaTitles::SetAll(bool shown) {
    for (QCheckBox* box : m_boxes) box->setChecked(shown);
}
