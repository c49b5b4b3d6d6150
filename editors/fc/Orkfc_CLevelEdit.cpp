#include "editors/fc/Orkfc_CLevelEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "editors/fc/Orkfc_CLevel2View.h"
#include "editors/fc/model/Orkfc_Items.h"
#include "controls/Bosk/BoskEditor.h"

std::string Orkfc_Level2Title(int number, const std::string& name) {
    char prefix[24];
    std::snprintf(prefix, sizeof prefix, "%02d: ", number);
    return prefix + name;
}

bool Orkfc_IsValidItemName(const QString& name) {
    if (name.size() > 128) return false;
    for (QChar c : name)
        if (QStringLiteral(" \t;:()[]").contains(c)) return false;
    return true;
}

static bool IsIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == '#' || c == '%' || c == '_';
}

std::pair<int, int> Orkfc_IdentifierRange(const QString& text, int index) {
    const int length = static_cast<int>(text.size());
    if (length == 0) return {0, 0};
    int start = 0;
    if (index >= 0 && index < length) {
        start = index;
        while (start > 0 && IsIdentifierChar(text[start - 1])) --start;
        // The clicked character itself ends the walk when it is none.
        if (!IsIdentifierChar(text[index])) start = index + 1;
    }
    int end = start;
    while (end < length && IsIdentifierChar(text[end])) ++end;
    return {start, end};
}

std::string Orkfc_DebugFBName(const std::string& selection) {
    std::string name = selection.substr(0, selection.find_first_of("()[]."));
    const auto first = name.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = name.find_last_not_of(" \t\r\n");
    return name.substr(first, last - first + 1);
}

// ---- title ---------------------------------------------------------------------------

CLevelEditTitle::CLevelEditTitle(Orkfc_CLevel2View* view) : QWidget(view), m_pView(view) {
    m_pClose = new QToolButton(this);
    m_pClose->setObjectName("751");
    m_pClose->setText(QStringLiteral("x"));
    m_pClose->setFocusPolicy(Qt::NoFocus);
    m_pLanguage = new QPushButton(QStringLiteral("ST"), this);
    m_pLanguage->setObjectName("863");
    m_pLanguage->setFocusPolicy(Qt::NoFocus);
    m_pLanguage->setFlat(true);
    m_pLanguage->setStyleSheet(
        QStringLiteral("QPushButton { background: #C0C0C0; font-family: Arial; font-size: 11px; font-weight: bold;"
                       " border: none; }"));
    connect(m_pClose, &QToolButton::clicked, view, [view] { view->OnCommand(751); });
    connect(m_pLanguage, &QPushButton::clicked, view, [view] { view->OnCommand(863); });
}

void CLevelEditTitle::SetText(const QString& text) {
    m_strText = text;
    repaint();
}

void CLevelEditTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    m_pClose->setGeometry(w - 12, 0, 12, 12);
    m_pLanguage->setGeometry(w - 39, 0, 27, height());
}

void CLevelEditTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = m_pView->IsActiveLevel2View();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    QRect area = rect();
    area.setRight(area.right() - 12);
    painter.fillRect(area, active ? palette().color(group, QPalette::Highlight) : palette().color(QPalette::Mid));
    painter.setPen(active ? palette().color(group, QPalette::HighlightedText) : palette().color(QPalette::Text));
    painter.drawText(area.adjusted(2, 0, -40, 0), Qt::AlignLeft | Qt::AlignTop, m_strText);
}

// ---- item name -----------------------------------------------------------------------

CLevelEditItemName::CLevelEditItemName(Orkfc_CLevel2View* view) : QLineEdit(view), m_pView(view) {
    setObjectName("2003");
    plat::codepage::Guard(this, Bosk_RefusalTeller(this));
}

void CLevelEditItemName::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!Orkfc_IsValidItemName(text()))
            QApplication::beep();
        else
            m_pView->setFocus();
        return;
    }
    if (m_pView->IsReadOnly()) return;
    QLineEdit::keyPressEvent(event);
}

void CLevelEditItemName::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Orkfc_CItem* item = m_pView->GetItem();
    if (isModified() && !m_pView->IsReadOnly() && item) {
        if (!Orkfc_IsValidItemName(text())) {
            QApplication::beep();
            QTimer::singleShot(0, this, [this] { setFocus(); });
            return;
        }
        std::string name;
        if (!plat::codepage::FromQString(text(), name)) return;
        setModified(false);
        item->SetName(name, true);
        m_pView->MarkModified();
        m_pView->SetTitleText(plat::codepage::ToQString(Orkfc_Level2Title(item->Number(), item->GetName())));
    }
    m_pView->RepaintTitle();
}
