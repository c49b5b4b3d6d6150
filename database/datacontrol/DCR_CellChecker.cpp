// The checks of one cell, one formatted field and one typed value.
#include <climits>

#include "database/datacontrol/DCR_CtrInterface.h"
#include "database/datacontrol/DCR_TextHelpers.h"
#include "shared/checks/LIT_Literals.h"
#include "database/recordsets/base/Ruk_GridContainers.h"
#include "database/recordsets/base/Ruk_IDataServerServices.h"
#include "shared/settings/LanguageFolder.h"
#include "platform/usermsg/UserMessages.h"

using namespace dcr_text;

namespace {

// Limits of the array dimension texts: code 1 takes any number of
// dimensions with non-negative bounds, code 15 (arrays of a generation-3
// target) a single dimension [0..1] to [0..254].
constexpr int64_t kAnyDimensions = INT32_MAX;
constexpr int64_t kAnyBoundMin = -1;
constexpr int64_t kAnyBoundMax = INT32_MAX;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsDimensionSeparator(char c) { return c == '[' || c == '.' || c == ',' || c == ']'; }

// A bound token: an integer literal, read as a decimal number.
bool IsBound(const std::string& token) { return LIT_CIntegerLiteral().Parse(token) == 1; }

// The reading of an integer literal that the typed checks look at.
struct IntegerReading {
    int ok = 0;
    int negative = 0;
    uint64_t value = 0;
    bool decimal = false;
    int fitsByte = 0;
    int fitsWord = 0;
    int fitsDWord = 0;

    explicit IntegerReading(const std::string& text) {
        LIT_CIntegerLiteral literal;
        ok = literal.ParseValue(text, &value, &negative);
        if (!ok) return;
        decimal = literal.GetBase() == 10;
        fitsByte = literal.FitsByte();
        fitsWord = literal.FitsWord();
        fitsDWord = literal.FitsDWord();
    }
    // A decimal literal's value as a signed number (negative literals are
    // held in two's complement).
    bool DecimalWithin(int64_t low, int64_t high) const {
        if (!decimal) return true;
        const int64_t v = static_cast<int64_t>(value);
        // A magnitude of 2^63 or more without "-" is no signed value at all.
        if (!negative && (value >> 63) != 0) return false;
        return v >= low && v <= high;
    }
};

}  // namespace

DCR_CCellChecker::DCR_CCellChecker() {
    std::string folder;
    GetLanguageFolder(folder);
    m_Error.SetErrorFilePath(folder + "/" + ERR_MESSAGE_FILE_NAME);
}

void DCR_CCellChecker::SetMessage(std::string& message, int32_t number, const std::vector<std::string>& args) {
    std::string text;
    m_Error.GetModule06Text(number, text);
    message = args.empty() ? text : ERR_FormatText(text, args);
}

// ----------------------------------------------------------------- cells

int DCR_CCellChecker::CheckName(std::string& value, size_t maxLength) {
    Trim(value);
    if (value.empty()) return DCR_MSG_NAME_EMPTY;
    switch (LIT_CIdentifier(128).Check(value)) {
        case LIT_ID_OK: break;
        case LIT_ID_BAD_FIRST: return DCR_MSG_NAME_BAD_FIRST;
        case LIT_ID_BAD_CHAR: return DCR_MSG_NAME_BAD_CHAR;
        case LIT_ID_DOUBLE_UNDERSCORE: return DCR_MSG_NAME_DOUBLE_UNDERSCORE;
        case LIT_ID_TRAILING_UNDERSCORE: return DCR_MSG_NAME_TRAILING_UNDERSCORE;
        default: return DCR_MSG_NAME_TOO_LONG;
    }
    // Names beginning with "_IO" belong to the implicit variables of device
    // channels.
    if (value.size() >= 3 && EqualsNoCase(value.substr(0, 3), "_IO")) return DCR_MSG_NAME_BAD_CHAR;
    if (value.size() > maxLength) return DCR_MSG_NAME_TOO_LONG;
    return 0;
}

int DCR_CCellChecker::CheckKeyWord(std::string& name) {
    Trim(name);
    if (name.empty() || !m_pDataServer) return 0;
    return m_pDataServer->DsIsKeyWord(name) == 1 ? DCR_MSG_KEYWORD : 0;
}

int DCR_CCellChecker::CheckReservedWord(std::string& name) {
    Trim(name);
    if (name.empty() || !m_pDataServer) return 0;
    return m_pDataServer->DsIsReservedWord(name) == 1 ? DCR_MSG_KEYWORD : 0;
}

int DCR_CCellChecker::CheckLengthLimit(std::string& value, size_t limit) {
    Trim(value);
    if (CharCount(value) <= limit) return 0;
    CutToChars(value, limit);
    return DCR_MSG_TEXT_CUT;
}

int DCR_CCellChecker::ControlCell(std::string& value, const std::string& typeName, int code, std::string& message) {
    auto nameThen = [&](size_t maxLength, int (DCR_CCellChecker::*second)(std::string&)) {
        const int rc = CheckName(value, maxLength);
        return rc != 0 ? rc : (this->*second)(value);
    };
    switch (code) {
        case 1:
            return CheckArrayDimension(value, message, kAnyDimensions, kAnyBoundMin, kAnyBoundMax, kAnyBoundMin,
                                       kAnyBoundMax);
        case 2: return CheckName(value, 128);
        case 3: return CheckKeyWord(value);
        case 4: {
            Trim(value);
            if (value.size() > 4) return DCR_MSG_HEX_WORD_TOO_LONG;
            if (value == "0") return DCR_MSG_HEX_WORD_BAD;
            for (char c : value)
                if (!IsHexDigit(c)) return DCR_MSG_HEX_WORD_BAD;
            return 0;
        }
        case 5: {
            const std::string copy = Trimmed(value);
            return copy.empty() || LIT_IsConstant(copy) ? 0 : DCR_MSG_NOT_CONSTANT;
        }
        case 6: return nameThen(128, &DCR_CCellChecker::CheckKeyWord);
        case 7: {
            Trim(value);
            if (value.empty()) return 0;
            if (value.find_first_of(".,") != std::string::npos) return DCR_MSG_NOT_1_TO_255;
            const int64_t n = LeadingInteger(value, 10);
            return n >= 1 && n <= 255 ? 0 : DCR_MSG_NOT_1_TO_255;
        }
        case 8: return CheckLengthLimit(value, 255);
        case 9: return CheckLengthLimit(value, 128);
        case 10: return nameThen(128, &DCR_CCellChecker::CheckReservedWord);
        case 11: return nameThen(32, &DCR_CCellChecker::CheckKeyWord);
        case 12: return nameThen(8, &DCR_CCellChecker::CheckKeyWord);
        case 13: return CheckName(value, 32);
        case 14: return CheckName(value, 8);
        case 15: {
            if (CheckArrayDimension(value, message, 1, 0, 0, 1, 254) != 0) return -1;
            if (typeName.empty() || typeName == "BOOL" || typeName == "DINT" || typeName == "REAL" ||
                typeName == "TIME")
                return 0;
            SetMessage(message, DCR_MSG_TYPE_NOT_ALLOWED, {typeName});
            return -1;
        }
        default:
            plat::usermsg::MessageBox("DCR_CCtrInterface : ControlCell : Code not valid");
            return -1;
    }
}

// ------------------------------------------------------- array dimensions

void DCR_CCellChecker::SplitDimensionText(const std::string& text, std::vector<std::string>& tokens) {
    tokens.clear();
    std::string current;
    bool inNumber = false;
    auto store = [&]() {
        tokens.push_back(current);
        current.clear();
    };
    for (char c : text) {
        if (IsDimensionSeparator(c)) {
            if (inNumber) {
                store();
                inNumber = false;
            } else if (current == "," || current == "]") {
                store();
            }
            current += c;
        } else if (IsDigit(c)) {
            if (inNumber) {
                current += c;
            } else {
                store();
                inNumber = true;
                current = c;
            }
        } else if (c == ' ' || c == '\t') {
            // dropped
        } else {
            // Starts a token of its own; a separator after it ends it the way
            // it would end a number when one was being read before.
            store();
            current = c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
}

int DCR_CCellChecker::CheckArrayDimension(std::string& value, std::string& message, int64_t maxDimensions,
                                          int64_t lowMin, int64_t lowMax, int64_t highMin, int64_t highMax) {
    message.clear();
    if (value.find('-') != std::string::npos) {
        SetMessage(message, DCR_MSG_DIM_NEGATIVE);
        return -1;
    }
    std::vector<std::string> tokens;
    SplitDimensionText(value, tokens);
    if (tokens.empty()) {
        value.clear();
        return 0;
    }

    size_t position = 0;
    std::string normal;
    auto next = [&](std::string& token) {
        if (position >= tokens.size()) return false;
        token = tokens[position++];
        normal += token;
        return true;
    };
    auto bound = [](const std::string& token) { return LeadingInteger(token, 10); };
    // "lower..upper"; false (with the message) when the reading must stop.
    auto readRange = [&](int64_t& low, int64_t& high) {
        std::string token;
        if (!next(token)) return SetMessage(message, DCR_MSG_DIM_BOUND_MISSING), false;
        if (!IsBound(token)) return SetMessage(message, DCR_MSG_DIM_BOUND_NOT_INTEGER, {token}), false;
        low = bound(token);
        if (!next(token)) return SetMessage(message, DCR_MSG_DIM_DOTS_MISSING), false;
        if (token != "..") return SetMessage(message, DCR_MSG_DIM_DOTS_EXPECTED, {token}), false;
        if (!next(token)) return SetMessage(message, DCR_MSG_DIM_BOUND_MISSING), false;
        if (!IsBound(token)) return SetMessage(message, DCR_MSG_DIM_BOUND_NOT_INTEGER, {token}), false;
        high = bound(token);
        return true;
    };
    auto outside = [](int64_t v, int64_t low, int64_t high) { return v < low || v > high; };

    bool ok = true;
    bool badBounds = false;
    std::string token;
    next(token);
    int64_t low = 0, high = 0;
    if (token != "[") {
        SetMessage(message, DCR_MSG_DIM_NO_OPEN_BRACKET);
        ok = false;
    } else if (!readRange(low, high)) {
        ok = false;
    } else {
        int64_t count = 1;
        if (low > high) badBounds = true;
        if (maxDimensions < 1) {
            SetMessage(message, DCR_MSG_DIM_TOO_MANY);
            ok = false;
        }
        if (outside(low, lowMin, lowMax)) {
            if (lowMin == lowMax)
                SetMessage(message, DCR_MSG_LOWER_BOUND_IS, {std::to_string(lowMin)});
            else
                SetMessage(message, DCR_MSG_LOWER_BOUND_RANGE, {std::to_string(lowMin), std::to_string(lowMax)});
            ok = false;
        } else if (outside(high, highMin, highMax)) {
            if (highMin == highMax)
                SetMessage(message, DCR_MSG_UPPER_BOUND_IS, {std::to_string(highMax)});
            else
                SetMessage(message, DCR_MSG_UPPER_BOUND_RANGE, {std::to_string(highMin), std::to_string(highMax)});
            ok = false;
        }
        for (;;) {
            if (!next(token)) {
                SetMessage(message, DCR_MSG_DIM_NOT_CLOSED);
                ok = false;
                break;
            }
            if (!ok) break;
            if (token == ",") {
                int64_t l = 0, h = 0;
                if (!readRange(l, h)) {
                    ok = false;
                    break;
                }
                if (l > h || outside(l, lowMin, lowMax) || outside(h, highMin, highMax)) badBounds = true;
                if (++count > maxDimensions) {
                    SetMessage(message, DCR_MSG_DIM_TOO_MANY);
                    ok = false;
                }
                continue;
            }
            if (token == "]") {
                // Text after the closing bracket is dropped from the normal
                // form; the check still succeeds.
                if (position < tokens.size()) SetMessage(message, DCR_MSG_DIM_TOO_MANY);
                break;
            }
            SetMessage(message, DCR_MSG_DIM_UNEXPECTED_TOKEN);
            ok = false;
            break;
        }
    }
    if (badBounds) {
        SetMessage(message, DCR_MSG_DIM_BAD_BOUNDS);
        return -1;
    }
    if (!ok) return -1;
    value = normal;
    return 0;
}

// ----------------------------------------------------------------- formats

void DCR_CCellChecker::NormaliseRealText(std::string& text) {
    if (text.empty()) return;
    ToUpper(text);
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    const size_t point = text.find('.');
    if (point == 0) {
        text = "0" + text;
    } else if (point == std::string::npos) {
        size_t e = text.find('E');
        if (e == std::string::npos) {
            text += ".0";
        } else {
            if (e == 0) {
                text = "1" + text;
                e = 1;
            }
            text.insert(e, ".0");
        }
    }
}

int DCR_CCellChecker::ControlFormat(int format, std::string& value) {
    if (format < 1 || format > 8) {
        plat::usermsg::MessageBox("DCR_CCtrInterface : ControlFormat : Format not valid");
        return -1;
    }
    if (format == 5) {
        ToUpper(value);
        return LIT_CBoolWords().IsBool(value) ? 0 : DCR_MSG_BOOL;
    }
    Trim(value);
    if (value.empty()) return 0;
    switch (format) {
        case 1: {
            if (!LIT_CIntegerLiteral().Parse(value)) return DCR_MSG_FORMAT_INTEGER;
            const int64_t n = LeadingInteger(value, 10);
            return n >= -32768 && n <= 65535 ? 0 : DCR_MSG_FORMAT_INTEGER;
        }
        case 2: {
            const int64_t n = LeadingInteger(value, 16);
            return n >= -32768 && n <= 65535 ? 0 : DCR_MSG_FORMAT_HEX;
        }
        case 3: {
            if (!LIT_CIntegerLiteral().Parse(value)) return DCR_MSG_FORMAT_LONG;
            const double d = LeadingDouble(value);
            return d >= -2147483648.0 && d <= 4294967295.0 ? 0 : DCR_MSG_FORMAT_LONG;
        }
        case 4: {
            if (value.size() > 8) return DCR_MSG_FORMAT_HEX8;
            for (char c : value)
                if (!IsHexDigit(c)) return DCR_MSG_FORMAT_HEX8;
            return 0;
        }
        case 6: return CharCount(value) <= 1 ? 0 : DCR_MSG_FORMAT_CHAR;
        case 7: return CharCount(value) <= 255 ? 0 : DCR_MSG_TEXT_TOO_LONG;
        default:  // 8
            NormaliseRealText(value);
            return LIT_IsReal(value) ? 0 : DCR_MSG_REAL;
    }
}

// ------------------------------------------------------------ typed values

int DCR_CCellChecker::ControlValue(int32_t typeReference, std::string& value) {
    if (typeReference < 1 || typeReference > 18) return 0;
    if (typeReference == 1) return ControlFormat(5, value);
    if (typeReference == 4) return ControlFormat(8, value);
    Trim(value);
    if (value.empty()) return 0;
    switch (typeReference) {
        case 2: {  // SINT
            const IntegerReading r(value);
            return r.ok && r.fitsByte && r.DecimalWithin(-128, 127) ? 0 : DCR_MSG_SINT;
        }
        case 3: {  // DINT
            const IntegerReading r(value);
            return r.ok && r.fitsDWord && r.DecimalWithin(INT32_MIN, INT32_MAX) ? 0 : DCR_MSG_DINT;
        }
        case 5: return LIT_IsTime(value) ? 0 : DCR_MSG_TIME;
        // A STRING value is limited in bytes, as the variable's storage is.
        case 6: return value.size() <= 255 ? 0 : DCR_MSG_TEXT_TOO_LONG;
        case 7: {  // INT
            const IntegerReading r(value);
            return r.ok && r.fitsWord && r.DecimalWithin(-32768, 32767) ? 0 : DCR_MSG_INT;
        }
        case 8: {  // LINT
            const IntegerReading r(value);
            if (!r.ok) return DCR_MSG_LINT;
            // A decimal literal must stand for a 64-bit signed value: without
            // "-" the top bit must be clear, with "-" the magnitude may reach
            // 2^63 but not pass it.
            if (r.decimal && !r.negative && (r.value >> 63) != 0) return DCR_MSG_LINT;
            if (r.decimal && r.negative && r.value != 0 && (r.value >> 63) == 0) return DCR_MSG_LINT;
            return 0;
        }
        case 9:
        case 15: {  // USINT, BYTE
            const IntegerReading r(value);
            return r.ok && !r.negative && r.fitsByte ? 0 : DCR_MSG_USINT_BYTE;
        }
        case 10:
        case 16: {  // UINT, WORD
            const IntegerReading r(value);
            return r.ok && !r.negative && r.fitsWord ? 0 : DCR_MSG_UINT_WORD;
        }
        case 11:
        case 17: {  // UDINT, DWORD
            const IntegerReading r(value);
            return r.ok && !r.negative && r.fitsDWord ? 0 : DCR_MSG_UDINT_DWORD;
        }
        case 12:
        case 18: {  // ULINT, LWORD
            const IntegerReading r(value);
            return r.ok && !r.negative ? 0 : DCR_MSG_ULINT_LWORD;
        }
        case 13: return LIT_IsDate(value) ? 0 : DCR_MSG_DATE;
        default:  // 14 LREAL
            NormaliseRealText(value);
            return LIT_IsLReal(value) ? 0 : DCR_MSG_LREAL;
    }
}
