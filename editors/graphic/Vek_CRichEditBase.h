#pragma once
// The text control the IL and ST views are built on: the shared
// keyword-colouring text view, with the language kept as the views name it
// and the keyword insertion of the function keys and commands.
#include <string>

#include "shared/views/CBaseRichEditColor.h"

class Vek_CRichEditBase : public CBaseRichEditColor {
    Q_OBJECT
public:
    explicit Vek_CRichEditBase(QWidget* parent = nullptr) : CBaseRichEditColor(parent) {}
    // "IL" or "ST": the keyword list.
    void SetLanguage(const std::string& language) {
        m_strLanguage = language;
        CBaseRichEditColor::SetLanguage(QString::fromStdString(language));
    }
    // Colouring never changes the text itself: a change of the text is
    // always an edit.
    bool IsColorizing() const { return false; }
    const std::string& GetLanguage() const { return m_strLanguage; }

protected:
    void InsertKeyword(QString text) override {
        if (isReadOnly()) return;
        textCursor().insertText(text + u' ');
    }

private:
    std::string m_strLanguage;
};
