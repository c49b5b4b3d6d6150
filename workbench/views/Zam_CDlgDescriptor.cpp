#include "workbench/views/Zam_CDlgDescriptor.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "projectmodel/Zam_CProjectElement.h"
#include "workbench/shell/Zam_Strings.h"

namespace {

constexpr uint32_t kIdsProjectDescription = 432;
constexpr uint32_t kIdsConfigurationDescription = 433;
constexpr uint32_t kIdsResourceDescription = 434;
constexpr uint32_t kIdsPouDescription = 435;

std::string Text(uint32_t id) {
    std::string text = Zam_GetAppString(id);
    if (!text.empty()) return text;
    switch (id) {
        case kIdsProjectDescription: return "Project description";
        case kIdsConfigurationDescription: return "Configuration description";
        case kIdsResourceDescription: return "Resource description";
        case kIdsPouDescription: return "POU description";
        default: return {};
    }
}

constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 23;

}  // namespace

std::string Zam_CDlgDescriptor::TitleOf(Zam_CProjectElement* element) {
    if (!element) return {};
    uint32_t kind = 0;
    switch (element->GetType()) {
        case ZAM_TYPE_PROJECT: return Text(kIdsProjectDescription);
        case ZAM_TYPE_CONFIGURATION: kind = kIdsConfigurationDescription; break;
        case ZAM_TYPE_RESOURCE: kind = kIdsResourceDescription; break;
        case ZAM_TYPE_PROGRAM: kind = kIdsPouDescription; break;
        default: return element->GetName();
    }
    return Text(kind) + ": " + element->GetName();
}

Zam_CDlgDescriptor::Zam_CDlgDescriptor(Zam_CProjectElement* element, bool workbenchLocked, QWidget* parent)
    : QDialog(parent) {
    setObjectName("ZamDlgDescriptor");
    setWindowTitle(QString::fromStdString(TitleOf(element)));
    setSizeGripEnabled(true);
    setMinimumSize(300, 200);
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName("ZamDescription");
    m_pOk = new QPushButton("OK", this);
    m_pOk->setObjectName("ZamOk");
    m_pOk->setDefault(false);
    m_pOk->setAutoDefault(false);
    m_pCancel = new QPushButton("Cancel", this);
    m_pCancel->setObjectName("ZamCancel");
    m_pCancel->setAutoDefault(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    const bool locked = workbenchLocked || (element && element->IsLocked());
    m_pOk->setEnabled(!locked);
    m_pText->setEnabled(!locked);
    resize(420, 260);
}

std::string Zam_CDlgDescriptor::GetText() const { return m_pText->toPlainText().toStdString(); }
void Zam_CDlgDescriptor::SetText(const std::string& text) { m_pText->setPlainText(QString::fromStdString(text)); }

void Zam_CDlgDescriptor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int width = event->size().width(), height = event->size().height();
    m_pText->setGeometry(10, 10, width - 20, height - 50);
    m_pOk->setGeometry(30, height - 30, kButtonWidth, kButtonHeight);
    m_pCancel->setGeometry(width - 100, height - 30, kButtonWidth, kButtonHeight);
}
