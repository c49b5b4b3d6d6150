#pragma once
// The build's message file, which the tests hand to their message objects.
#include <string>

inline const std::string kMessageFile = VELMORA_SOURCE_ROOT "/shared/messages/Lang/English/PyxTov.err";
