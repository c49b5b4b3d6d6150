#include "debugger/forms/WibForms_CWriteForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "debugger/dialogs/Wib_WriteDialogs.h"
#include "debugger/forms/WibForms_Common.h"
#include "platform/codepage/QtCodePage.h"
#include "platform/codepage/QtEditGuard.h"

using namespace wib_forms;

namespace {

enum : int {
    kIdName = 5308,
    kIdValueEdit = 5274,
    kIdZero = 5309,
    kIdOne = 5276,
};
constexpr const char* kBoolTitle = "Write BOOL variable";

// What differs between the six forms: their buttons' numbers and texts.
struct FormLook {
    Wib_EWriteDialog form;
    bool isBool;
    const char *falseText, *trueText;
    int lockId;
    const char* lockText;
    int unlockId;
    const char* unlockText;
    const char* cancelText;
    int deviceId, bindingId;  // 0: no check box
    bool zeroOneStatics;      // "&0" and "&1" beside FALSE and TRUE
};
constexpr FormLook kLooks[] = {
    {WIB_DLG_WRITE_BOOL, true, "FALSE", "TRUE", 5311, "Lock", 5304, "Unlock", "Cancel", 0, 0, true},
    {WIB_DLG_WRITE_BINDING_BOOL, true, "FALSE", "TRUE", 5311, "Lock binding", 5304,
     " Unlock binding  ", "Cancel", 0, 0, false},
    {WIB_DLG_WRITE_DEVBIND_BOOL, true, "&FALSE", "&TRUE", 5311, "Lock", 5304, "Unlock", "&Cancel",
     5265, 5262, false},
    {WIB_DLG_WRITE_VALUE, false, nullptr, nullptr, 5272, "Lock", 5305, "Unlock", "&Cancel", 0, 0,
     false},
    {WIB_DLG_WRITE_BINDING_VALUE, false, nullptr, nullptr, 5273, "Lock binding", 5306,
     "Unlock binding ", "Cancel", 0, 0, false},
    {WIB_DLG_WRITE_DEVBIND_VALUE, false, nullptr, nullptr, 5271, "Lock", 5304, "Unlock", "&Cancel",
     5265, 5266, false},
};

const FormLook& LookOf(Wib_EWriteDialog form) {
    for (const FormLook& look : kLooks)
        if (look.form == form) return look;
    return kLooks[3];  // the value form
}

// One write form, answering with what the person chose.
class WriteForm : public QDialog {
public:
    WriteForm(const Wib_SWriteDialog& dialog)
        : m_dialog(dialog), m_look(LookOf(dialog.dialog)), m_layout(Wib_WriteLayout(dialog)) {
        // The type's and the variable's names are database texts.
        setWindowTitle(m_look.isBool ? QString::fromLatin1(kBoolTitle)
                                     : plat::codepage::ToQString(dialog.title));
        auto* name = new QLabel(plat::codepage::ToQString(dialog.name), this);
        Name(*name, kIdName);
        auto* column = new QVBoxLayout(this);
        column->addWidget(name);
        column->addLayout(m_look.isBool ? BoolButtons() : ValueRow());
        column->addLayout(LockRow());
        if (m_look.deviceId) column->addLayout(DeviceRow());
    }
    const Wib_SWriteAnswer& Answer() const { return m_answer; }

private:
    QPushButton* Button(const char* text, int id) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        Name(*button, id);
        return button;
    }
    void Close(Wib_SWriteAnswer::Kind kind, std::string text = {}) {
        m_answer = {kind, std::move(text)};
        accept();
    }
    QHBoxLayout* BoolButtons() {
        auto* row = new QHBoxLayout;
        QPushButton* no = Button(m_look.falseText, WIB_BTN_FALSE);
        QPushButton* yes = Button(m_look.trueText, WIB_BTN_TRUE);
        if (m_look.zeroOneStatics) {
            auto* zero = new QLabel(QStringLiteral("&0"), this);
            Name(*zero, kIdZero);
            zero->setBuddy(no);
            auto* one = new QLabel(QStringLiteral("&1"), this);
            Name(*one, kIdOne);
            one->setBuddy(yes);
            row->addWidget(zero);
            row->addWidget(no);
            row->addWidget(one);
            row->addWidget(yes);
        } else {
            row->addWidget(no);
            row->addWidget(yes);
        }
        QPushButton* marked = m_layout.marked == WIB_BTN_TRUE ? yes : no;
        if (m_layout.markStyle == Wib_EMarkStyle::Pushed) marked->setDown(true);
        if (m_layout.markStyle == Wib_EMarkStyle::Checked) {
            marked->setCheckable(true);
            marked->setChecked(true);
        }
        connect(no, &QPushButton::clicked, this, [this] { Close(Wib_SWriteAnswer::WriteFalse); });
        connect(yes, &QPushButton::clicked, this, [this] { Close(Wib_SWriteAnswer::WriteTrue); });
        return row;
    }
    QHBoxLayout* ValueRow() {
        auto* row = new QHBoxLayout;
        // A value is the variable's own bytes (a STRING's characters), in
        // the code page both ways.
        m_edit = new QLineEdit(plat::codepage::ToQString(m_dialog.value), this);
        plat::codepage::Guard(m_edit);
        Name(*m_edit, kIdValueEdit);
        QPushButton* write = Button("&Write", WIB_BTN_WRITE);
        write->setDefault(true);
        row->addWidget(m_edit, 1);
        row->addWidget(write);
        connect(write, &QPushButton::clicked, this, [this] { OnWrite(); });
        return row;
    }
    // "&Write": an accepted text answers, a refused one keeps the form open.
    void OnWrite() {
        const std::string text = plat::codepage::GuardedBytes(m_edit->text());
        const Wib_EWriteCheck check = Wib_CheckWriteText(m_dialog, text);
        if (check != WIB_WRITE_ACCEPTED) {
            MessageBox(this, Wib_WriteCheckText(check));
            return;
        }
        Close(Wib_SWriteAnswer::WriteText, text);
    }
    QHBoxLayout* LockRow() {
        auto* row = new QHBoxLayout;
        QPushButton* lock = Button(m_look.lockText, m_look.lockId);
        QPushButton* unlock = Button(m_look.unlockText, m_look.unlockId);
        QPushButton* cancel = Button(m_look.cancelText, kIdCancel);
        for (auto [button, shown] :
             {std::pair{lock, m_layout.lockShown}, std::pair{unlock, m_layout.unlockShown}}) {
            button->setVisible(shown);
            button->setEnabled(shown);
        }
        if (m_layout.cancelCentred) {
            row->addStretch(1);
            row->addWidget(cancel);
            row->addStretch(1);
        } else {
            row->addWidget(lock);
            row->addWidget(unlock);
            row->addStretch(1);
            row->addWidget(cancel);
        }
        connect(lock, &QPushButton::clicked, this, [this] { OnLock(Wib_SWriteAnswer::Lock); });
        connect(unlock, &QPushButton::clicked, this, [this] { OnLock(Wib_SWriteAnswer::Unlock); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        return row;
    }
    // "Lock" of a value form locks the value in the edit: the text is
    // checked as "&Write" checks it and goes with the answer; an empty edit
    // locks the value the variable has.
    void OnLock(Wib_SWriteAnswer::Kind kind) {
        if (!m_layout.locksImplemented) {
            MessageBox(this, WIB_TXT_NOT_IMPLEMENTED);
            return;
        }
        if (kind != Wib_SWriteAnswer::Lock || !m_edit) {
            Close(kind);
            return;
        }
        const std::string text = plat::codepage::GuardedBytes(m_edit->text());
        if (const Wib_EWriteCheck check = Wib_CheckWriteText(m_dialog, text);
            !text.empty() && check != WIB_WRITE_ACCEPTED) {
            MessageBox(this, Wib_WriteCheckText(check));
            return;
        }
        Close(kind, text);
    }
    // The check boxes "Device" and "Binding" have no behaviour of their own.
    QHBoxLayout* DeviceRow() {
        auto* row = new QHBoxLayout;
        for (auto [text, id] :
             {std::pair{"Device", m_look.deviceId}, std::pair{"Binding", m_look.bindingId}}) {
            auto* box = new QCheckBox(QString::fromLatin1(text), this);
            Name(*box, id);
            row->addWidget(box);
        }
        row->addStretch(1);
        return row;
    }

    const Wib_SWriteDialog& m_dialog;
    const FormLook& m_look;
    const Wib_SWriteLayout m_layout;
    QLineEdit* m_edit = nullptr;
    Wib_SWriteAnswer m_answer;
};

}  // namespace

void WibForms_CWriteForms::BeginWaitCursor() {
    if (!CanShow()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_iWaitDepth;
}

void WibForms_CWriteForms::EndWaitCursor() {
    if (!CanShow() || m_iWaitDepth == 0) return;
    QApplication::restoreOverrideCursor();
    --m_iWaitDepth;
}

Wib_SWriteAnswer WibForms_CWriteForms::AskWrite(const Wib_SWriteDialog& dialog) {
    if (!CanShow()) return Wib_IReadVarDialogs::AskWrite(dialog);
    WriteForm form(dialog);
    // The form is asked under the reader's wait cursor: the person gets the
    // arrow back while it is open.
    if (m_iWaitDepth) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool answered = form.exec() == QDialog::Accepted;
    if (m_iWaitDepth) QApplication::restoreOverrideCursor();
    return answered ? form.Answer() : Wib_SWriteAnswer{};
}
