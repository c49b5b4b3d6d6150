/*
 * Translates between descriptor words and operator numbers, a number being the position in the
 * table of CI operators, so reordering that table renumbers them.
 */
#include "toolchain/optimizer/Gclb_Operators.h"

#include "toolchain/core/Gclb_Table.h"

int32_t GCLB_OperatorNumber(uint32_t descriptor) {
    const std::vector<GCLB_KeywordEntry>& list = GCLB_CiOperators();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Word() == descriptor) return static_cast<int32_t>(i);
    return -1;
}

uint32_t GCLB_OperatorDescriptor(int32_t number) {
    const std::vector<GCLB_KeywordEntry>& list = GCLB_CiOperators();
    // The sign is tested before the cast, so -1 from a failed lookup gives 0.
    return number >= 0 && static_cast<size_t>(number) < list.size()
               ? list[static_cast<size_t>(number)].Word()
               : 0;
}
