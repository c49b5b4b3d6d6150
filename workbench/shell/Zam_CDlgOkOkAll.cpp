#include "workbench/shell/Zam_CDlgOkOkAll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* Zam_BuildAnswerDialog(QDialog* dialog, int textId, const std::vector<std::pair<QString, int>>& buttons) {
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(dialog);
    text->setObjectName(QString::number(textId));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bool first = true;
    for (const auto& [label, result] : buttons) {
        auto* button = new QPushButton(label, dialog);
        button->setObjectName(QString::number(result));
        if (first) button->setDefault(true);
        first = false;
        const int answer = result;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, answer] { dialog->done(answer); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    return text;
}

Zam_CDlgOkOkAll::Zam_CDlgOkOkAll(QWidget* parent) : QDialog(parent) {
    m_pText = Zam_BuildAnswerDialog(this, IDC_TEXT,
                            {{QStringLiteral("OK"), RESULT_OK}, {QStringLiteral("OK to all"), RESULT_OK_ALL}});
}

int Zam_CDlgOkOkAll::DoModalWith(const std::string& title, const std::string& text) {
    m_strTitle = title;
    m_strText = text;
    setWindowTitle(QString::fromStdString(m_strTitle));
    m_pText->setText(QString::fromStdString(m_strText));
    return exec();
}
