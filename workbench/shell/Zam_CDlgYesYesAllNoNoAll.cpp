#include "workbench/shell/Zam_CDlgYesYesAllNoNoAll.h"

#include <QLabel>

#include "workbench/shell/Zam_CDlgOkOkAll.h"

Zam_CDlgYesYesAllNoNoAll::Zam_CDlgYesYesAllNoNoAll(QWidget* parent) : QDialog(parent) {
    m_pText = Zam_BuildAnswerDialog(this, IDC_TEXT,
                            {{QStringLiteral("Yes"), RESULT_YES},
                             {QStringLiteral("Yes to all"), RESULT_YES_ALL},
                             {QStringLiteral("No"), RESULT_NO},
                             {QStringLiteral("No to all"), RESULT_NO_ALL}});
}

int Zam_CDlgYesYesAllNoNoAll::DoModalWith(const std::string& title, const std::string& text) {
    m_strTitle = title;
    m_strText = text;
    setWindowTitle(QString::fromStdString(m_strTitle));
    m_pText->setText(QString::fromStdString(m_strText));
    return exec();
}
