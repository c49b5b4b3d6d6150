#pragma once
// The controls around the level-2 code: the title row (item number and
// name, a language button and a close button), the item-name edit, and the
// text rules the code edit follows (identifier selection, find with wrap).
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <utility>

class Orkfc_CLevel2View;

// "%02d: " with the number, then the name.
std::string Orkfc_Level2Title(int number, const std::string& name);
// An item name is refused when longer than 128 characters or holding one
// of " \t;:()[]".
bool Orkfc_IsValidItemName(const QString& name);
// The identifier around character `index` of `text`: [start, end) to
// select. Identifier characters are letters, digits, "#", "%" and "_".
std::pair<int, int> Orkfc_IdentifierRange(const QString& text, int index);
// The instance name that "Debug FB" takes from a selection: cut before the
// first of "()[].", then trimmed.
std::string Orkfc_DebugFBName(const std::string& selection);

// Find in a code text: forwards from the selection; once the end is
// reached it goes on once from the start up to where the first find began.
class Orkfc_CCodeFind {
public:
    // `selStart`..`selEnd` the selection; `find` searches [from, to) and
    // gives the match's start or -1. The match start, or -1.
    template <class Find>
    int FindNext(int selStart, int selEnd, int length, Find&& find) {
        if (m_bFirst) {
            m_nStart = selStart;
            m_bFirst = false;
        }
        const int from = selEnd > selStart ? selStart + 1 : selStart;
        const int to = m_nStart < 0 ? length + m_nStart : length;
        if (int at = find(from, to); at >= 0) return at;
        if (m_nStart > 0) {
            const int at = find(0, m_nStart);
            m_nStart -= length;
            return at;
        }
        return -1;
    }

private:
    int m_nStart = 0;
    bool m_bFirst = true;
};

// The title row of a level-2 pane.
class CLevelEditTitle : public QWidget {
    Q_OBJECT
public:
    explicit CLevelEditTitle(Orkfc_CLevel2View* view);
    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    void SetLanguageText(const QString& text) { m_pLanguage->setText(text); }
    QPushButton* LanguageButton() const { return m_pLanguage; }
    QToolButton* CloseButton() const { return m_pClose; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Orkfc_CLevel2View* m_pView;
    QString m_strText;
    QToolButton* m_pClose;
    QPushButton* m_pLanguage;
};

// The item-name edit of a level-2 pane.
class CLevelEditItemName : public QLineEdit {
    Q_OBJECT
public:
    explicit CLevelEditItemName(Orkfc_CLevel2View* view);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Orkfc_CLevel2View* m_pView;
};
