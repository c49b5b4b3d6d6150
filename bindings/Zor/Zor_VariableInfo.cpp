/*
 * Turns a variable record into display text and lets a variable be picked by typing its name. The
 * information labels must be created before they are filled or cleared, because they are null
 * until then. The combo box watcher remembers whether the user typed since the last choice, and
 * when the focus leaves it matches that text against the items and reports through one of two
 * callbacks.
 */
#include "bindings/Zor/Zor_VariableInfo.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "bindings/Zor/Zor_Strings.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/variables/Ruk_SymbolMembers.h"
#include "platform/codepage/QtCodePage.h"

std::string Zor_SymbolText(const Ruk_SymbolMembers& symbol, const Ruk_CObList& pous) {
    std::string text = symbol.m_Name;
    // A local variable whose POU is not in the list keeps its bare name, without the separator.
    if (symbol.m_RefScope == 2)
        for (const Ruk_CTPOU* pou : pous.OfType<Ruk_CTPOU>())
            if (pou->m_RefPOUs == symbol.m_RefResourcePOU) {
                text += Zor_Text(ZOR_STR_AT) + pou->m_Name;
                break;
            }
    return text;
}

std::string Zor_DirectionText(int32_t direction) {
    if (direction == 2) return Zor_Text(ZOR_STR_OUTPUT);
    if (direction == 3) return Zor_Text(ZOR_STR_INTERNAL);
    return {};
}

void Zor_InfoTexts::Create(QWidget* parent, int x, int y, int width, const char* objectPrefix) {
    auto* box = new QGroupBox(QStringLiteral(" Info "), parent);
    box->setGeometry(x, y, width, 110);
    const char* captions[4] = {"Type:", "Direction:", "Comment:", "Alias:"};
    const char* names[4] = {"Type", "Direction", "Comment", "Alias"};
    QLabel** texts[4] = {&type, &direction, &comment, &alias};
    // Rows are 22 pixels apart, so the last starts at 18 + 3 * 22 = 84 and ends at 104, inside the
    // box's height of 110.
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), box);
        caption->setGeometry(8, 18 + i * 22, 70, 20);
        *texts[i] = new QLabel(box);
        (*texts[i])->setGeometry(80, 18 + i * 22, width - 88, 20);
        (*texts[i])->setObjectName(QString::fromLatin1(objectPrefix) + QString::fromLatin1(names[i]));
    }
}

void Zor_InfoTexts::Show(const Ruk_SymbolMembers& symbol, const std::string& typeName) {
    type->setText(plat::codepage::ToQString(typeName));
    direction->setText(plat::codepage::ToQString(Zor_DirectionText(symbol.m_RefDirection)));
    comment->setText(plat::codepage::ToQString(symbol.m_SingleTextLine));
    alias->setText(plat::codepage::ToQString(symbol.m_Alias));
}

void Zor_InfoTexts::Clear() {
    for (QLabel* text : {type, direction, comment, alias}) text->clear();
}

// The combo box owns this object as its parent. onChoice must be callable, while onUnknown may be
// empty.
Zor_TypedCombo::Zor_TypedCombo(QComboBox* combo, std::function<void()> onChoice,
                               std::function<void()> onUnknown)
    : QObject(combo), m_pCombo(combo), m_onChoice(std::move(onChoice)), m_onUnknown(std::move(onUnknown)) {
    // Comes first, since a combo box that is not editable has no line edit to connect to below.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    // activated comes only from the user, so the setCurrentIndex in TakeTypedText does not run
    // onChoice a second time.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int) {
        m_bTyped = false;
        m_onChoice();
    });
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_bTyped = true; });
    // The focus leaves through the box or its edit field, whichever has it.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
}

void Zor_TypedCombo::TakeTypedText() {
    if (!m_bTyped) return;
    // Reset before the callbacks, so a further focus loss that they cause finds nothing to take.
    m_bTyped = false;
    const QString typed = m_pCombo->currentText();
    if (typed.isEmpty()) return;
    const int found = m_pCombo->findText(typed, Qt::MatchFixedString);  // without regard to case
    if (found >= 0) {
        m_pCombo->setCurrentIndex(found);
        m_onChoice();
    } else {
        // Nothing is chosen; the typed text stays for the user to mend.
        m_pCombo->setCurrentIndex(-1);
        // Set after the index, because choosing -1 empties the edit field.
        m_pCombo->setEditText(typed);
        if (m_onUnknown) m_onUnknown();
    }
}

bool Zor_TypedCombo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) TakeTypedText();
    return QObject::eventFilter(watched, event);
}
