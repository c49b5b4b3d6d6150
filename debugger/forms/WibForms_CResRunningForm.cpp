/*
 * Asks what to do about a resource that is already running, with one button for each choice. The
 * button pressed is passed to the library's dialog, and the value that returns closes the form.
 * The form lives on the stack and blocks the caller until it is closed.
 */
#include "debugger/forms/WibForms_CResRunningForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "debugger/forms/WibForms_Common.h"

using namespace wib_forms;

namespace {
constexpr int kIdText = 5286;
}  // namespace

void WibForms_CResRunningForm::ShowResRunning(Wib_CResRunningDlg& dialog) {
    if (!CanShow()) return Wib_IResRunningView::ShowResRunning(dialog);
    QDialog form;
    form.setWindowTitle(QStringLiteral("Resource already running"));
    auto* text = new QLabel(Q(dialog.GetText()), &form);
    Name(*text, kIdText);
    auto* buttons = new QHBoxLayout;
    const struct {
        Wib_EResRunningChoice choice;
        const char* text;
    } choices[] = {{WIB_RESRUNNING_STOP_AND_DOWNLOAD, "Stop and download"},
                   {WIB_RESRUNNING_NO_STOP, "No Stop, No Download"}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QString::fromLatin1(choice.text), &form);
        // The choice's own value serves as the id of the button, so the two cannot drift apart.
        Name(*button, choice.choice);
        buttons->addWidget(button);
        // The choice is copied because the loop variable ends with each pass. The dialog and form
        // may be captured by reference, since exec() below keeps both alive while a click can
        // arrive.
        QObject::connect(button, &QPushButton::clicked, &form,
                         [&dialog, &form, c = choice.choice] { form.done(dialog.OnButton(c)); });
    }
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(text);
    layout->addLayout(buttons);
    form.exec();
}
