#include "toolchain/compiler/Gctr_FunctionInit.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

using namespace gclb;

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsAggregateType(const cls_gclb0smb* type) {
    return type && (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A);
}

// A value list that hands out its values from the front. Each value costs
// what its own text costs: the characters taken are dropped from the front
// of a deque, a "(" is looked for only before the next ",", and a
// repetition n(v) of one plain value v is kept as v and a count instead of
// n copies of it, so that a long list or a large count is read in time of
// the values taken. The values are those of the list's text rule: n(v)
// reads as n copies of v separated by "," followed by what comes after
// ")"; (list) is one value.
class ValueList {
public:
    explicit ValueList(const std::string& text) : chars_(text.begin(), text.end()) {}

    // The next value; "" when none is left.
    std::string Next() {
        for (;;) {
            if (repeats_ > 1) {
                --repeats_;
                return Trimmed(repeated_);
            }
            if (repeats_ == 1) {
                // The last copy runs into what follows the ")".
                repeats_ = 0;
                chars_.insert(chars_.begin(), repeated_.begin(), repeated_.end());
            }
            const size_t comma = Find(',', 0, chars_.size());
            const size_t open = Find('(', 0, comma == kNone ? chars_.size() : comma);
            if (open == kNone) {
                const size_t length = comma == kNone ? chars_.size() : comma;
                std::string value = Text(0, length);
                chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(
                                                                 comma == kNone ? length : length + 1));
                return Trimmed(value);
            }
            const size_t close = GroupEnd(open);
            if (close == kNone) return "";
            const std::string count = Trimmed(Text(0, open));
            const bool repetition = !count.empty() && std::all_of(count.begin(), count.end(), [](unsigned char c) {
                return std::isdigit(c) != 0;
            });
            std::string inner = Text(open + 1, close - open - 2);
            chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(close));
            if (!repetition) {
                // A group: one value; the "," after it goes with it.
                size_t next = 0;
                while (next < chars_.size() && (chars_[next] == ' ' || chars_[next] == '\t')) ++next;
                if (next < chars_.size() && chars_[next] == ',')
                    chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(next + 1));
                return inner;
            }
            const uint64_t copies = Count(count);
            if (copies == 0) {
                if (chars_.empty()) return "";
                continue;
            }
            if (inner.find_first_of(",()") == std::string::npos) {
                repeated_ = std::move(inner);
                repeats_ = copies;
                continue;
            }
            // A repetition of a list: its copies are written out, as many as
            // any array of the system can take values from.
            std::string expanded;
            for (uint64_t i = 0; i < std::min<uint64_t>(copies, kMaxListCopies); ++i)
                expanded += (i ? "," : "") + inner;
            chars_.insert(chars_.begin(), expanded.begin(), expanded.end());
            if (chars_.empty()) return "";
        }
    }

    // What is left, as the list's text.
    std::string Rest() const {
        std::string rest;
        for (uint64_t i = 1; i < repeats_; ++i) rest += repeated_ + ",";
        if (repeats_ > 0) rest += repeated_;
        rest.append(chars_.begin(), chars_.end());
        return rest;
    }

private:
    static constexpr size_t kNone = std::string::npos;
    static constexpr uint64_t kMaxListCopies = uint64_t{1} << 20;

    size_t Find(char c, size_t from, size_t limit) const {
        for (size_t i = from; i < limit && i < chars_.size(); ++i)
            if (chars_[i] == c) return i;
        return kNone;
    }
    std::string Text(size_t from, size_t length) const {
        return std::string(chars_.begin() + static_cast<std::ptrdiff_t>(from),
                           chars_.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    // The position after the ")" that closes the "(" at `open`, or npos.
    size_t GroupEnd(size_t open) const {
        int depth = 0;
        for (size_t i = open; i < chars_.size(); ++i) {
            if (chars_[i] == '(') ++depth;
            if (chars_[i] == ')' && --depth == 0) return i + 1;
        }
        return kNone;
    }
    // A count of decimal digits; one too large for any list reads as the
    // largest count.
    static uint64_t Count(const std::string& digits) {
        uint64_t value = 0;
        for (char c : digits) {
            if (value > (UINT64_MAX - 9) / 10) return UINT64_MAX;
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        return value;
    }

    std::deque<char> chars_;
    std::string repeated_;
    uint64_t repeats_ = 0;
};

}  // namespace

std::string GCTR_NextValue(std::string& values) {
    ValueList list(values);
    std::string value = list.Next();
    values = list.Rest();
    return value;
}

std::string GCTR_DefaultValue(uint32_t type) {
    switch (type) {
    case T_BOOL: return "FALSE";
    case T_REAL: case T_LREAL: return "0.0";
    case T_STRING: return "''";
    case T_TIME: return "T#0S";
    case T_DATE: return "D#1970-01-01";
    case T_NIL: case T_TYPVA: return "0";
    default: return IsIntegerTypeCode(type) ? "0" : "";
    }
}

bool GCTR_AppendInitLines(std::string& block, const std::string& name, const cls_gclb0smb& symbol,
                          const cls_gclb0smb* type, std::string values, std::string& failed) {
    if (values.empty() && symbol.get_valeur()) values = *symbol.get_valeur();
    const cls_gclb0smb* shape = type ? type : &symbol;
    if (shape->GetObject() == OBJ_A || symbol.GetObject() == OBJ_A) {
        const cls_gclb0smb& array = shape->GetObject() == OBJ_A ? *shape : symbol;
        const cls_gclb0smb* element = array.GetTypeSymbol();
        // Every element in the order of the elements, the last index running
        // fastest, each named by all its indexes.
        const int dimensions = array.GetCount();
        std::vector<int32_t> index;
        for (int d = 0; d < dimensions; ++d) {
            if (array.GetLowBound(d) > array.GetHighBound(d)) return true;
            index.push_back(array.GetLowBound(d));
        }
        ValueList list(values);
        while (!index.empty()) {
            std::string elementName = name + "[";
            for (int d = 0; d < dimensions; ++d) elementName += (d ? "," : "") + std::to_string(index[d]);
            elementName += "]";
            const std::string value = list.Next();
            if (IsAggregateType(element)) {
                if (!GCTR_AppendInitLines(block, elementName, *element, element, value, failed)) return false;
            } else {
                const uint32_t code = element ? element->GetType() : array.GetType();
                const std::string text = value.empty() ? GCTR_DefaultValue(code) : value;
                if (text.empty()) return failed = name, false;
                block += elementName + " := " + text + ";\n";
            }
            int d = dimensions - 1;
            while (d >= 0 && index[d] == array.GetHighBound(d)) index[d] = array.GetLowBound(d), --d;
            if (d < 0) break;
            ++index[d];
        }
        return true;
    }
    if (shape->GetObject() == OBJ_S) {
        ValueList list(values);
        for (int32_t f = 0; f < shape->GetFieldCount(); ++f) {
            const cls_gclb0smb* field = shape->GetField(f);
            if (!field) continue;
            const std::string& full = field->GetName();
            const std::string own = full.substr(full.rfind('.') == std::string::npos ? 0 : full.rfind('.') + 1);
            const std::string value = list.Next();
            if (!GCTR_AppendInitLines(block, name.empty() ? own : name + "." + own, *field, field->GetTypeSymbol(),
                                      value, failed))
                return false;
        }
        return true;
    }
    const std::string text = values.empty() ? GCTR_DefaultValue(symbol.GetType()) : values;
    if (text.empty()) return failed = name, false;
    block += name + " := " + text + ";\n";
    return true;
}

bool GCTR_BuildInitBlock(const cls_gclb0tsy& table, std::string& block, std::string& failed) {
    bool ok = true;
    table.ForEach([&](const cls_gclb0smb* s) {
        if (!ok || s->GetStorage() != STO_L) return;
        const uint32_t kind = s->GetObject();
        if (kind != OBJ_V && kind != OBJ_A && kind != OBJ_S) return;
        if (block.empty()) block = std::string(GCTR_BEGIN_INIT) + ";\n";
        const cls_gclb0smb* type = kind == OBJ_V ? s->GetTypeSymbol() : s;
        if (kind == OBJ_V && !IsAggregateType(type)) type = nullptr;
        ok = GCTR_AppendInitLines(block, s->GetName(), *s, type, "", failed);
    });
    if (ok && !block.empty()) block += std::string(GCTR_END_INIT) + ";\n";
    if (!ok) block.clear();
    return ok;
}

size_t GCTR_FindMarkerUse(const std::string& text, const std::string& marker) {
    // Only a comment opener, a quote or the marker's first character can
    // start something to look at; every other character is passed at once.
    const auto mayStart = [&](char c) {
        return c == '(' || c == '\'' || marker.empty() || c == marker.front();
    };
    for (size_t i = 0; i < text.size();) {
        if (!mayStart(text[i])) {
            ++i;
        } else if (text.compare(i, 2, "(*") == 0) {
            const size_t close = text.find("*)", i + 2);
            if (close == std::string::npos) return std::string::npos;
            i = close + 2;
        } else if (text[i] == '\'') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != '\'') j += text[j] == '$' ? 2 : 1;
            i = j + 1;
        } else if (text.compare(i, marker.size(), marker) == 0) {
            const bool label = i >= 5 && text.compare(i - 5, 5, "__LG_") == 0;
            if (!label) return i;
            i += marker.size();
        } else {
            ++i;
        }
    }
    return std::string::npos;
}
