#pragma once
// For the tests of the programs that print: a print command driven through
// the print dialog into a PDF file, as a user chooses it, and the text of
// the file's pages.
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "controls/Pog/Pog.h"

namespace pog_print_driver {

// Runs `command` (a print command of the program); its print dialog gets
// the PDF choice, the file name typed and a click on Print. True when the
// dialog closed after it (the file was printed).
inline bool PrintToPdf(const std::function<void()>& command, const std::string& pdf) {
    bool printed = false;
    Pog_SetDialogObserver([&](QWidget* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            QTest::mouseClick(dialog->findChild<QRadioButton*>("PogToPdf"), Qt::LeftButton);
            auto* file = dialog->findChild<QLineEdit*>("PogPdfFile");
            file->selectAll();
            QTest::keyClicks(file, QString::fromStdString(pdf));
            QTest::mouseClick(dialog->findChild<QPushButton*>("PogPrint"), Qt::LeftButton);
            printed = !dialog->isVisible();
        });
    });
    command();
    Pog_SetDialogObserver(nullptr);
    return printed;
}

// Whether pdftotext, which reads the pages' text, is installed.
inline bool CanReadPdfText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of a PDF file's pages, laid out as printed (empty when it
// cannot be read).
inline std::string PdfText(const std::string& pdf) {
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {"-layout", QString::fromStdString(pdf), "-"});
    if (!text.waitForFinished(30000)) return {};
    return text.readAllStandardOutput().toStdString();
}

// The first page of a PDF file as a PNG picture at 60 dots per inch
// (`picture` without ".png"); false when pdftoppm is missing or fails.
inline bool RenderFirstPage(const std::string& pdf, const std::string& picture) {
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty()) return false;
    QProcess render;
    render.start(renderer, {"-f", "1", "-l", "1", "-r", "60", "-png", "-singlefile", QString::fromStdString(pdf),
                            QString::fromStdString(picture)});
    return render.waitForFinished(30000) && render.exitCode() == 0;
}

}  // namespace pog_print_driver
