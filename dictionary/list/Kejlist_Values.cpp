#include "dictionary/list/Kejlist_Values.h"

#include <algorithm>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/recordsets/base/Ruk_GridContainers.h"

namespace kejlist {

DecodeResult DecodeInitialValues(const std::string& text, std::vector<std::string>& out, int32_t maxValues) {
    out.clear();
    if (Ruk_CRowInfo::_DecodeInitialValueString(text, out, std::max<int32_t>(maxValues, 0)))
        return DecodeResult::ok;
    out.clear();
    return DecodeResult::tooManyValues;
}

std::string EncodeInitialValues(const std::vector<std::string>& values) {
    std::string text;
    Ruk_CRowInfo::_EncodeInitialValueString(values, text);
    return text;
}

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The escape at `at` ("$" first): its length, 0 when it is not one.
size_t EscapeLength(const std::string& text, size_t at) {
    if (at + 2 < text.size() && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2])) return 3;
    if (at + 1 < text.size() && std::string_view("$'LlNnPpRrTt").find(text[at + 1]) != std::string_view::npos)
        return 2;
    return 0;
}

constexpr size_t kMaxStringLiteral = 256;

}  // namespace

bool IsStringLiteral(const std::string& text) {
    if (text.empty() || text.size() > kMaxStringLiteral || text[0] != '\'') return false;
    size_t at = 1;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\'') return at == text.size() - 1;
        if (c < 32) return false;
        if (c == '$') {
            const size_t length = EscapeLength(text, at);
            if (length == 0) return false;
            at += length;
            continue;
        }
        ++at;
    }
    return false;  // not closed
}

int CheckRefType(int32_t typeCode, const std::string& text, int32_t maxValues) {
    DCR_CCellChecker checker;
    auto check = [&checker, typeCode](const std::string& value) {
        std::string copy = value;
        return checker.ControlValue(typeCode, copy);
    };
    std::vector<std::string> values;
    if (DecodeInitialValues(text, values, maxValues) == DecodeResult::tooManyValues) {
        const int message = check(text);
        return message != 0 ? message : DCR_MSG_NOT_CONSTANT;
    }
    if (values.empty()) return 0;
    if (typeCode < 1 || typeCode > 18) return DCR_MSG_NOT_CONSTANT;
    for (const std::string& value : values) {
        if (value.empty()) continue;
        if (const int message = check(value)) return message;
    }
    return 0;
}

}  // namespace kejlist
