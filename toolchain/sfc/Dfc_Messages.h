#pragma once
// Numbered messages of the flow-chart translation: module 11. Every number
// here has a text in the build's message file.
#include <cstdint>
#include <string>
#include <vector>

class DSI_CFcObject;
class ERR_CError;
class Tov_IOutputSink;

namespace dfc_msg {
inline constexpr int32_t MODULE = 11;
inline constexpr int32_t NO_SUCCESSOR = 1;
inline constexpr int32_t NO_PREDECESSOR = 2;
inline constexpr int32_t TOO_MANY_SUCCESSORS = 3;
inline constexpr int32_t TOO_MANY_PREDECESSORS = 4;
inline constexpr int32_t MISSING_BRANCH_NO = 5;
inline constexpr int32_t MISSING_BRANCH_YES = 6;
inline constexpr int32_t NO_SUCH_SUBPROGRAM = 7;
// LD code of a chart translated without the compile context of its POU
// (the textual LD compiler needs it): the code is not translated.
inline constexpr int32_t LD_WITHOUT_COMPILE = 900;
std::vector<int32_t> Numbers();
}  // namespace dfc_msg

// Where a numbered message of this stage points and what it names.
struct GSFC_MessagePlace {
    std::string pou;     // the POU the line belongs to
    std::string source;  // the element or file part of the line
    int32_t first = 0, second = 0;
    std::string block;
    std::string item;
    std::string argument;  // replaces "%s" in the message text
};

// Posts message `number` of `module` as one error-list line to the sink;
// counts nothing. Without a message service nothing is posted.
void GSFC_PostMessage(Tov_IOutputSink* sink, ERR_CError* errors, int32_t module, int32_t number,
                      const GSFC_MessagePlace& place);

// Posts message `number` of module 11 about an object of the chart of POU
// `pou` (the object's number in place of its position, its name as the
// block) as one error-list line; "%s" in the text becomes `argument`.
// Counts nothing; without a message service nothing is posted.
void DFC_Post(Tov_IOutputSink* sink, ERR_CError* errors, int32_t number, const std::string& pou,
              const DSI_CFcObject& object, const std::string& argument);
