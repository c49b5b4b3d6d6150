#pragma once
// Saving in the group dialogs. The writes of a save run inside one
// transaction: a refused write throws Zor_SaveRefused, which leaves the
// transaction to roll back. The close box asks whether to save first.
#include <functional>

#include "bindings/Zor/Zor_Strings.h"
#include "platform/usermsg/UserMessages.h"

struct Zor_SaveRefused {};

inline void Zor_Require(int result) {
    if (result != 1) throw Zor_SaveRefused{};
}

// The close box's question: 1 when Yes and `save` succeeded, 0 for No, -1
// when the dialog stays (Cancel, or a save that failed).
inline int Zor_AskSaveOnClose(const std::function<bool()>& save) {
    const int answer = plat::usermsg::MessageBox(Zor_Text(ZOR_STR_SAVE_QUESTION), "Velmora",
                                                 plat::usermsg::MB_YESNOCANCEL);
    if (answer == plat::usermsg::IDYES) return save() ? 1 : -1;
    return answer == plat::usermsg::IDNO ? 0 : -1;
}
