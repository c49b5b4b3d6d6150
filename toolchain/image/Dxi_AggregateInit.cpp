#include "toolchain/image/Dxi_AggregateInit.h"

#include <algorithm>
#include <cstring>

#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/image/Dtf_FlatType.h"
#include "shared/grammar/QzPa0Gsc.h"

namespace {

constexpr uint16_t kTokenLimit = 100;
// Repeat factors beyond this are counted as this: far above any list.
constexpr int64_t kLargestFactor = int64_t{1} << 48;

// Counts the leaves the flattened type tool lists, without listing them.
class LeafCounter : public DTF_CFlatTypeTool {
public:
    // False when the type holds itself.
    bool Count(cls_gclb0smb* type, uint64_t& count) {
        m_count = 0;
        DTF_LeafList none;
        const bool laidOut = Processing(type, &none) == DTF_FLAT_DONE;
        count = m_count;
        return laidOut;
    }
    void OnLeaf(cls_gclb0smb*, cls_gclb0smb*) override { ++m_count; }
    void OnArrayBegin() override { m_arrays.push_back({m_count, 0}); }
    void OnFirstElementDone() override {
        m_arrays.back().element = m_count - m_arrays.back().start;
    }
    void OnElementCopied() override { m_count += m_arrays.back().element; }
    void OnArrayEnd() override { m_arrays.pop_back(); }

private:
    struct Array {
        uint64_t start;
        uint64_t element;
    };
    uint64_t m_count = 0;
    std::vector<Array> m_arrays;
};

bool IsAggregate(const cls_gclb0smb* type) {
    return type && (type->GetObject() == gclb::OBJ_S || type->GetObject() == gclb::OBJ_A);
}

bool IsListToken(const std::string& token) { return token == "," || token == "(" || token == ")"; }

// The decimal number at the start of a token; 0 without one.
int64_t LeadingNumber(const std::string& token) {
    int64_t n = 0;
    for (char c : token) {
        if (c < '0' || c > '9') break;
        n = std::min(n * 10 + (c - '0'), kLargestFactor);
    }
    return n;
}

// True when `count` times `each` leaves fit into `room`.
bool Fits(int64_t count, uint64_t each, uint64_t room) {
    return count <= 0 || each == 0 || static_cast<uint64_t>(count) <= room / each;
}

uint64_t Times(int64_t count, uint64_t each) {
    return count <= 0 ? 0 : static_cast<uint64_t>(count) * each;
}

}  // namespace

dxi_CAggregateInitLexicon::dxi_CAggregateInitLexicon() {
    const CStringList listTokens = {",", "(", ")"};
    PutKeywords(listTokens);
    // "$'" and "$$" are delimiters so that an escaped apostrophe inside a
    // text value does not close it.
    PutDelimiters({",", "(", ")", "$'", "$$"});
    PutBlanks({" ", "\t", "\r\n", "\n"});
    PutCommentOpeners({"'"});
    PutCommentClosers({"'"});
}

int32_t dxi_CAggregateInitParser::Parse(cls_gclb0smb* type, const std::string& text,
                                        std::vector<std::string>* output) {
    m_pOutput = output;
    m_marks.clear();
    m_leafCounts.clear();
    m_bCycle = false;
    m_bEnd = false;
    m_lError = DXI_AGGREGATE_DONE;
    if (!type || !output) return m_lError = DXI_AGGREGATE_NOT_PREPARED;
    if (!IsAggregate(type)) return m_lError;
    LeafCount(type);
    if (m_bCycle) return m_lError = DXI_AGGREGATE_NOT_PREPARED;

    dxi_CAggregateInitLexicon lexicon;
    QzPa0Gsc_CGeneralScan scan;
    scan.PutCommentMode(QZPA0_COMMENTS_JOIN);
    // The token stream reads the text where it stands: a file of the
    // temporary folder to carry it would be one name for every build of
    // the machine, and would stay behind a build that stopped on the way.
    qzc::CMemoryFile file(text);
    scan.Scan(&lexicon, &file, kTokenLimit);
    PutScan(&scan);
    m_bEnd = GetTokText().empty();
    if (type->GetObject() == gclb::OBJ_S)
        StructureList(type);
    else
        ArrayList(type);
    ClearScan();
    return m_lError;
}

void dxi_CAggregateInitParser::StructureList(cls_gclb0smb* structure) {
    const int64_t n = std::max(structure->GetFieldCount(), 0);
    // room[i]: the leaves of the fields i to n - 1.
    std::vector<uint64_t> room(static_cast<size_t>(n) + 1, 0);
    for (int64_t j = n - 1; j >= 0; --j)
        room[j] =
            room[j + 1] + LeavesOf(FieldAggregate(structure->GetField(static_cast<int32_t>(j))));
    for (int64_t i = 0; i < n && !m_bEnd && m_lError == DXI_AGGREGATE_DONE; ++i) {
        m_marks.push_back(m_pOutput->size());
        cls_gclb0smb* aggregate = FieldAggregate(structure->GetField(static_cast<int32_t>(i)));
        const int64_t count = aggregate ? Element(aggregate, room[i]) : RepeatedValue(room[i]);
        // A repeat factor covers that many fields.
        if (count > 1) i += count - 1;
        const bool ended = EndsEarly(i + 1 < n ? room[i + 1] : 0);
        m_marks.pop_back();
        if (ended) break;
    }
}

void dxi_CAggregateInitParser::ArrayList(cls_gclb0smb* array) {
    const int64_t n = std::max(array->GetElementCount(), 0);
    cls_gclb0smb* element = array->GetTypeSymbol();
    cls_gclb0smb* aggregate = IsAggregate(element) ? element : nullptr;
    const uint64_t leaves = LeavesOf(aggregate);
    // A list goes on after a syntax error, to its end.
    for (int64_t i = 0; i < n && !m_bEnd; ++i) {
        m_marks.push_back(m_pOutput->size());
        const uint64_t room = Times(n - i, leaves);
        const int64_t count = aggregate ? Element(aggregate, room) : RepeatedValue(room);
        if (count > 1) i += count - 1;
        const bool ended = EndsEarly(i + 1 < n ? Times(n - i - 1, leaves) : 0);
        m_marks.pop_back();
        if (ended) break;
    }
}

int64_t dxi_CAggregateInitParser::Element(cls_gclb0smb* type, uint64_t room) {
    const uint64_t leaves = LeafCount(type);
    const std::string first = GetTokText();
    Advance();
    if (first == ",") {
        // Omitted: default values.
        Fill(leaves);
        return 1;
    }
    int64_t count = 1;
    if (first != "(") {
        // A repeat factor, then "(" and the element's own "(" or ")".
        count = LeadingNumber(first);
        if (GetTokText() != "(") {
            Fail();
        } else {
            Advance();
            if (GetTokText() == "(")
                Advance();
            else if (GetTokText() != ")")
                Fail();
        }
        if (m_lError == DXI_AGGREGATE_DONE && !Fits(count, leaves, room)) Fail();
    }
    if (m_lError != DXI_AGGREGATE_DONE) return count;
    if (GetTokText() == ")") {
        // An empty list, "()" or "n()".
        Advance();
        if (!m_bEnd) {
            if (GetTokText() == ",")
                Advance();
            else
                Fail();
        }
        Fill(Times(count, leaves));
        return count;
    }
    if (type->GetObject() == gclb::OBJ_S)
        StructureList(type);
    else
        ArrayList(type);
    // With one element the list has passed its own ")" and ",".
    if (count <= 1) return count;
    const size_t mark = m_marks.empty() ? 0 : m_marks.back();
    const size_t made = m_pOutput->size() - mark;
    if (Fits(count, made, room)) {
        const std::vector<std::string> texts(m_pOutput->begin() + static_cast<ptrdiff_t>(mark),
                                             m_pOutput->end());
        for (int64_t k = 1; k < count; ++k)
            m_pOutput->insert(m_pOutput->end(), texts.begin(), texts.end());
    } else {
        Fail();
    }
    // The repeat's ")" and a "," after it.
    Advance();
    if (!m_bEnd && GetTokText() == ",") Advance();
    return count;
}

int64_t dxi_CAggregateInitParser::RepeatedValue(uint64_t room) {
    const Value value = ParseValue();
    if (!Fits(value.count, 1, room)) {
        Fail();
        return value.count;
    }
    m_pOutput->insert(m_pOutput->end(), static_cast<size_t>(std::max<int64_t>(value.count, 0)),
                      value.text);
    return value.count;
}

dxi_CAggregateInitParser::Value dxi_CAggregateInitParser::ParseValue() {
    // A value is a token, or a repeat factor with "(" and a value in it;
    // the factor of the outermost one counts, the values in it are opened
    // one after the other and closed in turn.
    Value value;
    int64_t opened = 0;
    for (;;) {
        const std::string token = GetTokText();
        Advance();
        if (token == ")" || token == ",") {
            value.text.clear();
            break;
        }
        value.text = token;
        if (m_bEnd) break;
        const std::string next = GetTokText();
        if (!IsListToken(next)) {
            Fail();
            break;
        }
        if (next == ",") {
            Advance();
            break;
        }
        if (next == ")") break;
        if (opened == 0) value.count = LeadingNumber(token);
        ++opened;
        Advance();
    }
    for (int64_t k = 0; k < opened; ++k) {
        if (GetTokText() == ")") {
            Advance();
            if (GetTokText() == ",") Advance();
        } else if (GetTokText() == ",") {
            Advance();
        } else {
            Fail();
        }
    }
    return value;
}

bool dxi_CAggregateInitParser::EndsEarly(uint64_t rest) {
    if (GetTokText() != ")") return false;
    Fill(rest);
    Advance();
    if (!m_bEnd && GetTokText() == ",") Advance();
    return true;
}

uint64_t dxi_CAggregateInitParser::LeafCount(cls_gclb0smb* type) {
    auto it = m_leafCounts.find(type);
    if (it != m_leafCounts.end()) return it->second;
    uint64_t count = 0;
    LeafCounter counter;
    if (!counter.Count(type, count)) m_bCycle = true;
    m_leafCounts.emplace(type, count);
    return count;
}

cls_gclb0smb* dxi_CAggregateInitParser::FieldAggregate(cls_gclb0smb* field) {
    if (!field) return nullptr;
    // An array member is its own array type.
    if (field->GetObject() == gclb::OBJ_A) return field;
    cls_gclb0smb* type = field->GetTypeSymbol();
    return IsAggregate(type) ? type : nullptr;
}

uint64_t dxi_CAggregateInitParser::LeavesOf(cls_gclb0smb* aggregate) {
    return aggregate ? LeafCount(aggregate) : 1;
}

void dxi_CAggregateInitParser::Advance() {
    GetTok();
    if (GetTokText().empty()) m_bEnd = true;
}

void dxi_CAggregateInitParser::Fill(uint64_t count) {
    m_pOutput->insert(m_pOutput->end(), static_cast<size_t>(count), std::string());
}
