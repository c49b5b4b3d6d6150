#pragma once
// What the variable dialogs of the external bindings share: the text of a
// variable ("Name", or "Name@POU" for a local one), the four information
// texts shown for a chosen variable, and a combo box of variables that the
// user may also type into: the typed text picks the item of that name
// (without regard to case) when the box loses the focus.
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "database/recordsets/base/Ruk_Object.h"

class QComboBox;
class QLabel;
class QWidget;
struct Ruk_SymbolMembers;

// "Name", or for a local variable (scope 2) "Name@POU" with the POU of `pous`.
std::string Zor_SymbolText(const Ruk_SymbolMembers& symbol, const Ruk_CObList& pous);
// "OUTPUT" for direction 2, "INTERNAL" for 3, else empty.
std::string Zor_DirectionText(int32_t direction);

// The type, direction, comment and alias texts of one variable.
struct Zor_InfoTexts {
    QLabel* type = nullptr;
    QLabel* direction = nullptr;
    QLabel* comment = nullptr;
    QLabel* alias = nullptr;

    // Made as children of `parent` at (x, y), one above the other, in a
    // group box " Info ".
    void Create(QWidget* parent, int x, int y, int width, const char* objectPrefix);
    void Show(const Ruk_SymbolMembers& symbol, const std::string& typeName);
    void Clear();
};

// Watches an editable combo box: `onChoice` runs when the user picks an item
// or the typed text names one; `onUnknown` when typed text names none.
class Zor_TypedCombo : public QObject {
public:
    Zor_TypedCombo(QComboBox* combo, std::function<void()> onChoice, std::function<void()> onUnknown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeTypedText();

    QComboBox* m_pCombo;
    std::function<void()> m_onChoice;
    std::function<void()> m_onUnknown;
    bool m_bTyped = false;
};
