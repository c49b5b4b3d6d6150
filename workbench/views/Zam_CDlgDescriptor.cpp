/*
 * Builds the description dialog of one project element and carries its text in and out. The
 * constructor creates an edit and two buttons without a layout, so resizeEvent has to place them
 * at every change of size. The caller fills the edit through SetText and reads it back with
 * GetText; nothing here writes the text to the element.
 */
#include "workbench/views/Zam_CDlgDescriptor.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/shell/Zam_QtText.h"
#include "platform/codepage/CodePage.h"
#include "platform/codepage/QtEditGuard.h"
#include "workbench/views/Zam_CDocArchitecture.h"
#include "workbench/views/Zam_DocText.h"

namespace {

constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 23;

}  // namespace

std::string Zam_CDlgDescriptor::TitleOf(Zam_CProjectElement* element) {
    if (!element) return {};
    uint32_t kind = 0;
    // A project gets its fixed title without a name, and a type not listed here shows just its
    // name. The other kinds join both: a resource called Res1 gives "Resource description: Res1".
    switch (element->GetType()) {
        case ZAM_TYPE_PROJECT: return Zam_GetDocString(ZAM_IDS_PROJECT_DESCRIPTION);
        case ZAM_TYPE_CONFIGURATION: kind = ZAM_IDS_CONFIGURATION_DESCRIPTION; break;
        case ZAM_TYPE_RESOURCE: kind = ZAM_IDS_RESOURCE_DESCRIPTION; break;
        case ZAM_TYPE_PROGRAM: kind = ZAM_IDS_POU_DESCRIPTION; break;
        default: return plat::codepage::ToUtf8(element->GetName());
    }
    // Our text in UTF-8; the name, a database text, joins it through the code page.
    return Zam_GetDocString(kind) + ": " + plat::codepage::ToUtf8(element->GetName());
}

Zam_CDlgDescriptor::Zam_CDlgDescriptor(Zam_CProjectElement* element, bool workbenchLocked, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ZamDlgDescriptor");
    setWindowTitle(QString::fromStdString(TitleOf(element)));
    setSizeGripEnabled(true);
    setMinimumSize(300, 200);
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName("ZamDescription");
    plat::codepage::Guard(m_pText);
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ZamOk");
    // With neither button default nor auto-default, Enter stays a line break in the edit and does
    // not close the dialog.
    m_pOk->setDefault(false);
    m_pOk->setAutoDefault(false);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("ZamCancel");
    m_pCancel->setAutoDefault(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A null element counts as not locked, so workbenchLocked alone decides then. Cancel stays
    // enabled in both cases.
    const bool locked = workbenchLocked || (element && element->IsLocked());
    m_pOk->setEnabled(!locked);
    m_pText->setEnabled(!locked);
    resize(420, 260);
}

std::string Zam_CDlgDescriptor::GetText() const { return zam_qttext::DbBytes(m_pText->toPlainText()); }
void Zam_CDlgDescriptor::SetText(const std::string& text) { m_pText->setPlainText(zam_qttext::Db(text)); }

void Zam_CDlgDescriptor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int width = event->size().width(), height = event->size().height();
    // At 420 x 260 the edit is 400 x 210 and ends at y 220, above the buttons at y 230. At the
    // minimum width of 300, OK ends at x 100 and Cancel starts at 200, so they do not overlap.
    m_pText->setGeometry(10, 10, width - 20, height - 50);
    m_pOk->setGeometry(30, height - 30, kButtonWidth, kButtonHeight);
    m_pCancel->setGeometry(width - 100, height - 30, kButtonWidth, kButtonHeight);
}
