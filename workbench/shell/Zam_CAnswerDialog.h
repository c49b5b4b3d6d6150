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

// A question dialog: the text (object name `textId`) above one button per
// answer; each button ends the dialog with its answer and has the answer as
// its object name. The first button is the default one.
class Zam_CAnswerDialog : public QDialog {
    Q_OBJECT
public:
    enum { RESULT_CANCEL = 2 };
    // Shows `text` under the window title `title`; gives the answer of the
    // button pressed, 2 when closed otherwise.
    int DoModalWith(const std::string& title, const std::string& text);

    std::string m_strTitle;
    std::string m_strText;

protected:
    Zam_CAnswerDialog(QWidget* parent, int textId,
                      const std::vector<std::pair<QString, int>>& buttons);
    void reject() override { done(RESULT_CANCEL); }

private:
    QLabel* m_pText = nullptr;
};
