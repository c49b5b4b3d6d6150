/*
 * Builds a question dialog from pairs of a label and an answer and runs it modally. The
 * constructor fixes the text's place and the buttons; DoModalWith then fills in title and text, so
 * one dialog can be asked repeatedly. A click hands the button's answer to done(), and exec()
 * returns it.
 */
#include "workbench/shell/Zam_CAnswerDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Zam_CAnswerDialog::Zam_CAnswerDialog(QWidget* parent, int textId,
                                     const std::vector<std::pair<QString, int>>& buttons)
    : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    m_pText = new QLabel(this);
    m_pText->setObjectName(QString::number(textId));
    m_pText->setWordWrap(true);
    layout->addWidget(m_pText);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bool first = true;
    for (const auto& [label, result] : buttons) {
        auto* button = new QPushButton(label, this);
        button->setObjectName(QString::number(result));
        if (first) button->setDefault(true);
        first = false;
        // The click comes long after the loop has ended, so the lambda keeps its own copy of the
        // answer.
        const int answer = result;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
        row->addWidget(button);
    }
    layout->addLayout(row);
}

int Zam_CAnswerDialog::DoModalWith(const std::string& title, const std::string& text) {
    m_strTitle = title;
    m_strText = text;
    setWindowTitle(QString::fromStdString(m_strTitle));
    m_pText->setText(QString::fromStdString(m_strText));
    return exec();
}
