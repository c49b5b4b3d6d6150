/*
 * Copies a row's values one by one, since the list's unique_ptr elements cannot be copied.
 */
#include "dictionary/data/Kejdata_CValue.h"

std::unique_ptr<KejdataCObList> KejdataCObList::Clone() const {
    auto copy = std::make_unique<KejdataCObList>();
    for (const auto& value : m_Values) copy->AddTail(std::make_unique<Kejdata_CValue>(*value));
    return copy;
}
