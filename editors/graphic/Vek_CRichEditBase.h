#pragma once
// The text control the IL and ST views are built on: the shared
// keyword-colouring view, with the language kept as the views name it. The
// source is 8-bit text: a character the code page cannot hold is refused
// where it is typed or pasted, and the status bar says so.
#include <string>

#include "controls/Bosk/BoskEditor.h"
#include "shared/views/CBaseRichEditColor.h"

class Vek_CRichEditBase : public CBaseRichEditColor {
    Q_OBJECT
public:
    explicit Vek_CRichEditBase(QWidget* parent = nullptr) : CBaseRichEditColor(parent) {
        plat::codepage::Guard(this, Bosk_RefusalTeller(this));
    }
    // "IL" or "ST": the keyword list.
    void SetLanguage(const std::string& language) {
        m_strLanguage = language;
        CBaseRichEditColor::SetLanguage(QString::fromStdString(language));
    }
    const std::string& GetLanguage() const { return m_strLanguage; }
    // True while the control changes the text's colours (not an edit): the
    // highlighter colours the layout and leaves the text as it is.
    bool IsColorizing() const { return false; }

private:
    std::string m_strLanguage;
};
