#include "debugger/forms/WibForms_CTimeCycleForm.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "debugger/forms/WibForms_Common.h"

using namespace wib_forms;

namespace {

enum : int { kIdResource = 5285, kIdSpin = 5291, kIdEdit = 5297 };

// The spin of the edit control: each notch is the dialog's step, counted
// from the dialog's entered text (never from what was typed).
class CycleSpin : public QAbstractSpinBox {
public:
    CycleSpin(Wib_CTimeCycle& dialog, QWidget* parent)
        : QAbstractSpinBox(parent), m_dialog(dialog), m_edit(new QLineEdit(this)) {
        Name(*m_edit, kIdEdit);
        setLineEdit(m_edit);
    }
    QLineEdit& Edit() { return *m_edit; }
    void stepBy(int steps) override { m_edit->setText(Q(m_dialog.OnDeltaposSpintime(steps))); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    Wib_CTimeCycle& m_dialog;
    QLineEdit* m_edit;
};

}  // namespace

bool WibForms_CTimeCycleForm::ShowTimeCycle(Wib_CTimeCycle& dialog) {
    if (!CanShow()) return Wib_ITimeCycleView::ShowTimeCycle(dialog);
    QDialog form;
    form.setWindowTitle(QStringLiteral("Cycle time"));
    auto* resource = new QLabel(Q(dialog.GetResName()), &form);
    Name(*resource, kIdResource);
    auto* spin = new CycleSpin(dialog, &form);
    Name(*spin, kIdSpin);
    spin->Edit().setText(Q(dialog.OnInitDialog()));
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    Name(*ok, kIdOk);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
    Name(*cancel, kIdCancel);

    auto* fields = new QHBoxLayout;
    fields->addWidget(resource);
    fields->addWidget(spin, 1);
    fields->addWidget(new QLabel(QStringLiteral("ms"), &form));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&form);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    QObject::connect(ok, &QPushButton::clicked, &form, [&] {
        dialog.OnOK(S(spin->Edit().text()));
        form.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    return form.exec() == QDialog::Accepted;
}
