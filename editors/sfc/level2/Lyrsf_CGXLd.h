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
    // The type key on a contact or coil: the next kind of its family
    // (contacts 11 to 14, coils 5 to 10, the last going back to the first).
    void NextKind();
    static int32_t NextKindOf(int32_t kind);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nLimit = 0;
};
