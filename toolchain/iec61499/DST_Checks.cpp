/*
 * Decides whether the text of a constant is a literal its type can hold, and whether a consumer is
 * fed by more than one producer. The literal check picks the type by its reference or else by its
 * upper-cased name; integers and bit strings then share one table of ranges once a type prefix is
 * cut off. The producer check compares symbol references, so these must be set at both ends of
 * each connection beforehand. The two checks share no state.
 */
#include "toolchain/iec61499/DST_Checks.h"

#include <climits>
#include <limits>
#include <set>
#include <unordered_map>

#include "toolchain/iec61499/DST_Error.h"
#include "toolchain/iec61499/DST_Network.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"

namespace {

// The range of an integer type; bit strings and unsigned types take no sign.
struct IntegerRange {
    const char* name;
    int64_t lowest;
    uint64_t highest;
    uint64_t pattern;  // the largest based literal (16#..) of the width
};

constexpr uint64_t kU8 = 0xFF, kU16 = 0xFFFF, kU32 = 0xFFFFFFFFu, kU64 = std::numeric_limits<uint64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

constexpr IntegerRange kRanges[] = {
    {"SINT", -128, 127, kU8},
    {"INT", -32768, 32767, kU16},
    {"DINT", -2147483648LL, 2147483647, kU32},
    {"LINT", kI64Min, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), kU64},
    {"USINT", 0, kU8, kU8},
    {"UINT", 0, kU16, kU16},
    {"UDINT", 0, kU32, kU32},
    {"ULINT", 0, kU64, kU64},
    {"BYTE", 0, kU8, kU8},
    {"WORD", 0, kU16, kU16},
    {"DWORD", 0, kU32, kU32},
    {"LWORD", 0, kU64, kU64},
};

// The comparison is exact, so the name must already be upper case. Null tells the caller that the
// type is neither an integer nor a bit string.
const IntegerRange* RangeOf(const std::string& upperName) {
    for (const IntegerRange& range : kRanges)
        if (upperName == range.name) return &range;
    return nullptr;
}

// "SINT#5" is read as "5" for the type SINT.
std::string WithoutTypePrefix(const std::string& text, const std::string& upperName) {
    // substr stops at the end of the text, so a text shorter than the prefix simply does not
    // match. "sint#5" also gives "5", while "INT#5" asked for SINT stays whole and is left to the
    // parser.
    const std::string prefix = upperName + "#";
    if (plat::text::ToUpperAscii(text.substr(0, prefix.size())) == prefix) return text.substr(prefix.size());
    return text;
}

bool IsIntegerIn(const std::string& text, const IntegerRange& range) {
    LIT_CIntegerLiteral literal;
    uint64_t value = 0;
    int negative = 0;
    if (!literal.ParseValue(text, &value, &negative)) return false;
    // The bits are read as a signed 64-bit number here: -128 fits SINT, -129 does not. A type
    // whose lowest value is 0 refuses a negative literal outright.
    if (negative) return range.lowest < 0 && static_cast<int64_t>(value) >= range.lowest;
    // A based literal may fill the whole width of the type: 16#FF passes for SINT (255 against
    // 0xFF), though decimal 255 fails against 127.
    return value <= (literal.GetBase() == 10 ? range.highest : range.pattern);
}

}  // namespace

bool DST_IsLiteralOfType(const std::string& text, int32_t typeReference, const std::string& typeName) {
    std::string name = plat::text::ToUpperAscii(typeName);
    // SINT and DINT only fix the name and go on to the range table. A reference outside these
    // cases leaves the decision to the type name, which is how INT or WORD get their range.
    switch (typeReference) {
        case DST_TYPE_BOOL: return LIT_CBoolWords().IsBool(text) != 0;
        case DST_TYPE_SINT: name = "SINT"; break;
        case DST_TYPE_DINT: name = "DINT"; break;
        case DST_TYPE_REAL: return LIT_IsReal(text) != 0;
        case DST_TYPE_TIME: return LIT_IsTime(text) != 0;
        case DST_TYPE_STRING: return LIT_CStringLiteral().IsValid(text) != 0;
        default: break;
    }
    if (const IntegerRange* range = RangeOf(name)) return IsIntegerIn(WithoutTypePrefix(text, name), *range);
    if (name == "LREAL") return LIT_IsLReal(text) != 0;
    if (name == "DATE") return LIT_IsDate(text) != 0;
    return true;
}

// The backward pass marks connections that clash with a later one, the forward pass reports them.
// With A to X, B to X, A to X the first two are marked and one error is reported; A to X twice is
// no error.
int32_t DST_CheckProducers(const std::vector<DST_CConnection>& connections, DST_CError& reporter) {
    // Walked from the end: whether a later connection feeds the same
    // consumer from another producer. Two producers of a consumer are enough
    // to tell, whatever producer asks.
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> laterProducers;  // consumer -> up to two producers
    std::vector<bool> fedTwice(connections.size(), false);
    // Stands for an empty producer slot, so no real symbol reference may have this value.
    constexpr int32_t kNone = INT32_MIN;
    for (size_t i = connections.size(); i-- > 0;) {
        const int32_t consumer = connections[i].m_pConsumer->m_lRefSymbol;
        const int32_t producer = connections[i].m_pProducer->m_lRefSymbol;
        auto [it, added] = laterProducers.try_emplace(consumer, kNone, kNone);
        auto& [first, second] = it->second;
        // Tested before this producer is stored, so that it meets later connections only. The
        // second slot finds the clash when the first holds this same producer.
        fedTwice[i] = (first != kNone && first != producer) || (second != kNone && second != producer);
        if (first == kNone)
            first = producer;
        else if (second == kNone && first != producer)
            second = producer;
    }
    int32_t errors = 0;
    std::set<int32_t> reported;  // one report per consumer, however many producers feed it
    for (size_t i = 0; i < connections.size(); ++i) {
        const DST_CConnection& c = connections[i];
        // Going forward, the error names the producer of the consumer's first marked connection.
        if (!fedTwice[i] || reported.count(c.m_pConsumer->m_lRefSymbol)) continue;
        reporter.TraceAndShowError(dst_msg::TWO_PRODUCERS,
                                   {c.m_pProducer->m_pOwner->m_strName, c.m_pProducer->m_strSymbolName,
                                    c.m_pConsumer->m_pOwner->m_strName, c.m_pConsumer->m_strSymbolName});
        ++errors;
        reported.insert(c.m_pConsumer->m_lRefSymbol);
    }
    return errors;
}
