// Ferrun: the dictionary exchange tool. One argument:
// "<project database>,<e|i>,<layout>" (layout 0 basic, otherwise advanced).
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "tools/ferrun/Ferrun_Forms.h"
#include "tools/ferrun/Ferrun_Text.h"

// The workbench that started the tool watches its process and enables
// itself again once the tool has ended, however it ends (a wrong argument,
// a database that cannot be opened, the window closed), so the tool itself
// does not call the services module when it ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Ferrun");
    ferrun::StartOptions start = ferrun::ParseCommandLine(argc > 1 ? argv[1] : "");
    if (start.mode != "e" && start.mode != "i") {
        QMessageBox::warning(nullptr, "Ferrun", QString::fromStdString(ferrun::Msg(202, {start.mode})));
        return 1;
    }
    ferrun::ColumnTable columns(start.advanced);
    ferrun::PasswordAsker ask = []() -> std::optional<std::string> {
        bool ok = false;
        QString typed = QInputDialog::getText(nullptr, "Ferrun", QString::fromStdString(ferrun::Str(203)),
                                              QLineEdit::Password, QString(), &ok);
        if (!ok) return std::nullopt;
        return typed.toStdString();
    };
    std::string error;
    std::unique_ptr<QWidget> form;
    if (start.mode == "e")
        form = std::make_unique<ferrun::ExportForm>(start.databasePath, columns, ask, error);
    else
        form = std::make_unique<ferrun::ImportForm>(start.databasePath, columns, ask, error);
    if (!error.empty()) {
        QMessageBox::critical(nullptr, "Ferrun", QString::fromStdString(error));
        return 1;
    }
    form->show();
    return app.exec();
}
