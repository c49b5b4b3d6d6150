#pragma once
// Questions asked for many elements in a row, with "to all" answers so that
// the caller can stop asking. The dialogs only report the button; closing
// the window (close box or Escape) gives 2, the cancel answer.
#include <QDialog>
#include <QString>
#include <string>
#include <utility>
#include <vector>

class QLabel;

// Lays out a question dialog: the text (object name `textId`) above one
// button per answer; each button ends the dialog with its answer and has the
// answer as its object name. Gives the text's label.
QLabel* Zam_BuildAnswerDialog(QDialog* dialog, int textId, const std::vector<std::pair<QString, int>>& buttons);

class Zam_CDlgOkOkAll : public QDialog {
    Q_OBJECT
public:
    enum { IDC_TEXT = 5300, RESULT_OK = 1, RESULT_OK_ALL = 699, RESULT_CANCEL = 2 };
    explicit Zam_CDlgOkOkAll(QWidget* parent = nullptr);
    // Shows `text` under the window title `title`; gives 1 (OK) or 699 (OK to
    // all), 2 when closed otherwise.
    int DoModalWith(const std::string& title, const std::string& text);

    std::string m_strTitle;
    std::string m_strText;

protected:
    void reject() override { done(RESULT_CANCEL); }

private:
    QLabel* m_pText = nullptr;
};
