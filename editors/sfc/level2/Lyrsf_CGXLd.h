#pragma once
// The LD cell of a level-2 grid: the LD control over the block's code.
// F2 adds a contact, F5 a coil, F6 a block after the selection (a
// transition's condition takes no coil). The code it gives back is the
// block text of an SFC action in LD: "#info= RVL", the rungs, then the
// "#info= ID_MAX" block, as the chart text reads it.
#include <string>

#include "platform/Nak/Nak_CEDLdCtrl.h"

class Lyrsf_CGXLd : public CEDLdCtrl {
    Q_OBJECT
public:
    explicit Lyrsf_CGXLd(QWidget* parent = nullptr);
    // Loads a block's code; an empty code is an empty program.
    void LoadCode(const std::string& code);
    std::string GetCode() const;
    // 1: no coils nor jumps (a transition's condition).
    void SetLimit(int limit) { m_nLimit = limit; }
    // While debugging the type key changes nothing.
    void SetDebugging(bool debugging) { m_bDebugging = debugging; }
    // The type key on a contact or coil: the next kind of its family
    // (contacts 11 to 14, coils 5 to 10, the last going back to the first).
    void NextKind();
    static int32_t NextKindOf(int32_t kind);
    // The variable (and its alias, cut to 127 characters) of the contact,
    // coil or pin under the selection, as a variable selector gives it;
    // non-zero when the element took it.
    int32_t SetSelectedVariable(const std::string& name, const std::string& alias = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nLimit = 0;
    bool m_bDebugging = false;
};
