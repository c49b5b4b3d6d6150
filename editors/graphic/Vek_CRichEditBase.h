#pragma once
// The text control the IL and ST views are built on: a plain text editor
// with the keyword-colouring interface the views call (language, shortcut
// mode, colouring of the whole text, the colouring-in-progress flag). The
// colouring itself is the shared keyword-colouring view's; until it takes
// this place the text is shown uncoloured.
#include <QPlainTextEdit>
#include <string>

class Vek_CRichEditBase : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Vek_CRichEditBase(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    // "IL" or "ST": the keyword list.
    virtual void SetLanguage(const std::string& language) { m_strLanguage = language; }
    // 0 the ST function-key set, 2 the IL set.
    virtual void SetMode(int mode) { m_nMode = mode; }
    virtual void ColorizeAll() {}
    // True while the control changes the text's colours (not an edit).
    virtual bool IsColorizing() const { return false; }
    const std::string& GetLanguage() const { return m_strLanguage; }
    int GetMode() const { return m_nMode; }

private:
    std::string m_strLanguage;
    int m_nMode = 0;
};
