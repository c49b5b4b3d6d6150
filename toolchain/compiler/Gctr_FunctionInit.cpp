#include "toolchain/compiler/Gctr_FunctionInit.h"

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gclb_Types.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

using namespace gclb;

namespace {

// The position after the ")" that closes the "(" at `open`, or npos.
size_t GroupEnd(const std::string& text, size_t open) {
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i + 1;
    }
    return std::string::npos;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsAggregateType(const cls_gclb0smb* type) {
    return type && (type->GetObject() == OBJ_S || type->GetObject() == OBJ_A);
}

}  // namespace

std::string GCTR_NextValue(std::string& values) {
    const size_t comma = values.find(',');
    const size_t open = values.find('(');
    if (open == std::string::npos || (comma != std::string::npos && comma < open)) {
        if (comma == std::string::npos) return Trimmed(std::exchange(values, std::string()));
        std::string value = values.substr(0, comma);
        values.erase(0, comma + 1);
        return Trimmed(value);
    }
    const size_t close = GroupEnd(values, open);
    if (close == std::string::npos) return "";
    const std::string count = Trimmed(values.substr(0, open));
    const bool repetition = !count.empty() && std::all_of(count.begin(), count.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
    const std::string inner = values.substr(open + 1, close - open - 2);
    std::string rest = values.substr(close);
    if (repetition) {
        std::string expanded;
        for (long i = std::stol(count); i > 0; --i) expanded += (expanded.empty() ? "" : ",") + inner;
        values = expanded + rest;
        if (values.empty()) return "";
        return GCTR_NextValue(values);
    }
    const size_t next = rest.find_first_not_of(" \t");
    if (next != std::string::npos && rest[next] == ',') rest.erase(0, next + 1);
    values = rest;
    return inner;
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
        while (!index.empty()) {
            std::string elementName = name + "[";
            for (int d = 0; d < dimensions; ++d) elementName += (d ? "," : "") + std::to_string(index[d]);
            elementName += "]";
            const std::string value = GCTR_NextValue(values);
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
        for (int32_t f = 0; f < shape->GetFieldCount(); ++f) {
            const cls_gclb0smb* field = shape->GetField(f);
            if (!field) continue;
            const std::string& full = field->GetName();
            const std::string own = full.substr(full.rfind('.') == std::string::npos ? 0 : full.rfind('.') + 1);
            const std::string value = GCTR_NextValue(values);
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
