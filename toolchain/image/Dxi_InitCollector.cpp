#include "toolchain/image/Dxi_InitCollector.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Tov_Output.h"
#include "toolchain/frontend/Iec_Literals.h"
#include "toolchain/image/Dxi_AggregateInit.h"
#include "toolchain/linker/Dlk_Records.h"
#include "platform/text/Text.h"
#include "shared/checks/LIT_Literals.h"
#include "shared/messages/ERR_Error.h"

namespace dxi_init_collector {

constexpr int32_t kNoKind = 0xFFFF;
constexpr int32_t kStringOverhead = 3;  // characters ahead of a STRING's text
constexpr const char* kArrow = " -> ";
// The second number of an error-list line of the initial values.
constexpr int32_t kErrorLineSecond = 1;

struct ElementaryKind {
    uint32_t type;
    int32_t kind;
};
constexpr ElementaryKind kKinds[] = {
    {gclb::T_BOOL, DLK_TYPE_BOOL},   {gclb::T_DINT, DLK_TYPE_DINT},
    {gclb::T_REAL, DLK_TYPE_REAL},   {gclb::T_STRING, DLK_TYPE_STRING},
    {gclb::T_TIME, DLK_TYPE_TIME},   {gclb::T_SINT, DLK_TYPE_SINT},
    {gclb::T_USINT, DLK_TYPE_USINT}, {gclb::T_INT, DLK_TYPE_INT},
    {gclb::T_UINT, DLK_TYPE_UINT},   {gclb::T_UDINT, DLK_TYPE_UDINT},
    {gclb::T_LINT, DLK_TYPE_LINT},   {gclb::T_ULINT, DLK_TYPE_ULINT},
    {gclb::T_DATE, DLK_TYPE_DATE},   {gclb::T_LREAL, DLK_TYPE_LREAL},
};

// The variable kind of a leaf's elementary type code.
int32_t KindOfType(uint32_t type) {
    for (const ElementaryKind& k : kKinds)
        if (k.type == type) return k.kind;
    return kNoKind;
}

// Whether a variable of the kind has an elementary type.
bool IsElementaryKind(int32_t kind) {
    return std::any_of(std::begin(kKinds), std::end(kKinds),
                       [kind](const ElementaryKind& k) { return k.kind == kind; });
}

bool Is32Bit(int32_t kind) {
    return kind == DLK_TYPE_DINT || kind == DLK_TYPE_REAL || kind == DLK_TYPE_TIME ||
           kind == DLK_TYPE_UDINT || kind == DLK_TYPE_DATE;
}

// The ranges of the 8- and 16-bit integers; outside them a literal is taken
// as a bit pattern only when it fits the width (unsigned: when it is not
// decimal either).
struct SmallInteger {
    int32_t kind;
    int64_t low, high;
    bool isUnsigned;
    bool word;
};
constexpr SmallInteger kSmallIntegers[] = {
    {DLK_TYPE_SINT, -128, 127, false, false},
    {DLK_TYPE_USINT, 0, 255, true, false},
    {DLK_TYPE_INT, -32768, 32767, false, true},
    {DLK_TYPE_UINT, 0, 65535, true, true},
};

const SmallInteger* FindSmallInteger(int32_t kind) {
    for (const SmallInteger& s : kSmallIntegers)
        if (s.kind == kind) return &s;
    return nullptr;
}

// A 32-bit integer: DINT from -2147483648 to 2147483647, or a non-negative
// literal up to 4294967295 as its bit pattern; UDINT from 0 to 4294967295.
bool FitsDint(int32_t kind, uint64_t value, bool negative) {
    constexpr uint64_t kLargest = std::numeric_limits<uint32_t>::max();
    if (!negative) return value <= kLargest;
    return kind == DLK_TYPE_DINT &&
           static_cast<int64_t>(value) >= std::numeric_limits<int32_t>::min();
}

// "T#..." or "TIME#..." ending with a unit H, M or S.
bool HasTimeForm(const std::string& upper) {
    const bool prefix =
        upper.rfind("T#", 0) == 0 || (upper.rfind("TIME#", 0) == 0 && upper.size() >= 6);
    if (!prefix) return false;
    const char last = upper.back();
    return last == 'H' || last == 'M' || last == 'S';
}

using dxi_init::IsString;

}  // namespace dxi_init_collector

using namespace dxi_init_collector;

dxi_CInitValueCollector::dxi_CInitValueCollector() = default;
dxi_CInitValueCollector::~dxi_CInitValueCollector() = default;

int32_t dxi_CInitValueCollector::Run() {
    if (!m_pTables) {
        DXI_Trace("dxi_CInitValueCollector::Run : no table list");
        return DXI_INIT_NO_OUTPUT;
    }
    if (m_pStringTypes) {
        for (cls_gclb0smb* type : *m_pStringTypes) {
            const FlatType* flat = nullptr;
            if (const int32_t result = Flatten(type, {}, flat)) return result;
        }
    }
    if (m_pVariables) {
        for (const Dlk_CVariable* variable : *m_pVariables) {
            if (!variable) continue;
            int32_t result = OnVariable(*variable);
            if (result == DXI_INIT_DONE && !variable->m_strValue.empty())
                result = CheckVariable(*variable);
            // The members of an instance start with the values their block
            // declares.
            if (result == DXI_INIT_DONE && variable->m_sTypeCode == DLK_TYPE_INSTANCE &&
                variable->m_pTypeSymbol && variable->m_pTypeSymbol->GetObject() == gclb::OBJ_S) {
                std::vector<const cls_gclb0smb*> open;
                result = CheckMembers(*variable->m_pTypeSymbol, variable->m_ulAddress,
                                      variable->m_strName, open);
            }
            // And so do the elements of an array of instances.
            if (result == DXI_INIT_DONE && variable->m_pTypeSymbol &&
                variable->m_pTypeSymbol->GetObject() == gclb::OBJ_A) {
                std::vector<const cls_gclb0smb*> open;
                result = CheckElementMembers(*variable->m_pTypeSymbol, variable->m_ulAddress,
                                             variable->m_strName, open);
            }
            if (result != DXI_INIT_DONE) return result;
        }
    }
    return CreateTables();
}

int32_t dxi_CInitValueCollector::OnVariable(const Dlk_CVariable& variable) {
    if (variable.m_sTypeCode == DLK_TYPE_STRING) return AddStringMaxLength(variable);
    const auto it = m_flatTypes.find(variable.m_pTypeSymbol);
    if (it == m_flatTypes.end()) return DXI_INIT_DONE;
    return AddStringLeaves(variable, *it->second);
}

int32_t dxi_CConstantsInitCollector::OnVariable(const Dlk_CVariable& variable) {
    if (variable.m_sTypeCode != DLK_TYPE_STRING || variable.m_lConstant) return DXI_INIT_DONE;
    return AddStringMaxLength(variable);
}

int32_t dxi_CInitValueCollector::AddStringMaxLength(const Dlk_CVariable& variable) {
    const int64_t unit = m_ucUnitFactor ? m_ucUnitFactor : 1;
    const int64_t maxLength = int64_t{variable.m_ulSize} -
                              kStringOverhead * int64_t{dxi_CBinTable::GetByteNbBytes()} / unit;
    if (maxLength < 0 || maxLength > DXI_MAX_STRING_BYTES) {
        ReportError({}, variable.m_strName, DXI_INIT_BAD_MAX_LENGTH);
        return DXI_INIT_BAD_MAX_LENGTH;
    }
    m_maxLengths.push_back(std::make_unique<dxi_CInitMaxLenEntry>(
        variable.m_ulAddress, variable.m_strName, static_cast<uint32_t>(maxLength)));
    return DXI_INIT_DONE;
}

int32_t dxi_CInitValueCollector::AddStringLeaves(const Dlk_CVariable& variable,
                                                 const FlatType& flat) {
    const std::vector<uint32_t>& maxLengths = flat.tool.GetMaxLengths();
    const std::vector<uint32_t>& counts = flat.tool.GetElementCounts();
    size_t record = 0;
    for (size_t i = 0; i < flat.leaves.size(); ++i) {
        const DTF_CFlatLeaf& leaf = flat.leaves[i];
        if (!IsString(leaf.m_pSymbol)) continue;
        const std::string path = variable.m_strName + kArrow + leaf.m_strPath;
        if (record >= maxLengths.size()) {
            ReportError({}, variable.m_strName, DXI_INIT_TOO_MANY_STRINGS);
            return DXI_INIT_TOO_MANY_STRINGS;
        }
        // A length below 0 came through as a very large one.
        if (maxLengths[record] > static_cast<uint32_t>(DXI_MAX_STRING_BYTES)) {
            ReportError({}, path, DXI_INIT_BAD_MAX_LENGTH);
            return DXI_INIT_BAD_MAX_LENGTH;
        }
        const uint32_t count = std::max<uint32_t>(counts[record], 1);
        m_maxLengths.push_back(std::make_unique<dxi_CInitMaxLenEntry>(
            variable.m_ulAddress + static_cast<uint32_t>(leaf.m_lOffset), path, maxLengths[record],
            count));
        // The further elements of the run are in this entry.
        i += count - 1;
        record += count;
    }
    return DXI_INIT_DONE;
}

int32_t dxi_CInitValueCollector::Flatten(const cls_gclb0smb* type, const std::string& variable,
                                         const FlatType*& flat) {
    flat = nullptr;
    if (!type) return DXI_INIT_DONE;
    auto& kept = m_flatTypes[type];
    if (!kept) {
        auto made = std::make_unique<FlatType>();
        // The tools read the type and never change it.
        const int32_t laidOut =
            made->tool.Processing(const_cast<cls_gclb0smb*>(type), &made->leaves);
        if (laidOut == DTF_FLAT_CYCLE) {
            m_flatTypes.erase(type);
            return ReportCycle(type, variable);
        }
        kept = std::move(made);
    }
    flat = kept.get();
    return DXI_INIT_DONE;
}

int32_t dxi_CInitValueCollector::ReportCycle(const cls_gclb0smb* type,
                                             const std::string& variable) {
    if (variable.empty()) {
        ReportError({}, type->GetName(), DXI_INIT_TYPE_CYCLE);
        return DXI_INIT_TYPE_CYCLE;
    }
    ReportError(type->GetName(), variable, DXI_INIT_VARIABLE_CYCLE);
    return DXI_INIT_VARIABLE_CYCLE;
}

int32_t dxi_CInitValueCollector::CheckMembers(const cls_gclb0smb& structure, uint32_t va,
                                              const std::string& name,
                                              std::vector<const cls_gclb0smb*>& open) {
    if (std::find(open.begin(), open.end(), &structure) != open.end()) return DXI_INIT_DONE;
    open.push_back(&structure);
    const auto* layout = dynamic_cast<const cls_gclb0str*>(&structure);
    int32_t result = DXI_INIT_DONE;
    for (int32_t i = 0; layout && i < structure.GetFieldCount() && result == DXI_INIT_DONE; ++i) {
        const cls_gclb0smb* member = structure.GetField(i);
        if (!member) continue;
        const uint32_t at = va + static_cast<uint32_t>(std::max(layout->GetFieldOffset(i + 1), 0));
        const std::string& full = member->GetName();
        const size_t dot = full.rfind('.');
        const std::string path = name + "." + (dot == std::string::npos ? full : full.substr(dot + 1));
        const cls_gclb0smb* type = member->GetTypeSymbol();
        if (member->GetObject() == gclb::OBJ_O) {
            // An instance inside the instance starts as its own block says.
            if (type && type->GetObject() == gclb::OBJ_S) result = CheckMembers(*type, at, path, open);
            continue;
        }
        if (member->GetObject() == gclb::OBJ_A) {
            result = CheckElementMembers(*member, at, path, open);
            if (result != DXI_INIT_DONE) break;
        }
        const std::string* text = member->get_valeur();
        if (!text || text->empty()) continue;
        const int32_t kind = KindOfType(member->GetType());
        if (kind != kNoKind && member->GetObject() != gclb::OBJ_A)
            result = CheckValue(kind, *text, Target{at, path, nullptr});
        else
            result = CheckAggregate(member->GetObject() == gclb::OBJ_A ? member : type, *text, at, path);
    }
    open.pop_back();
    return result;
}

int32_t dxi_CInitValueCollector::CheckElementMembers(const cls_gclb0smb& array, uint32_t va,
                                                     const std::string& name,
                                                     std::vector<const cls_gclb0smb*>& open) {
    const cls_gclb0smb* element = array.GetTypeSymbol();
    const int32_t count = array.GetElementCount();
    if (!element || element->GetObject() != gclb::OBJ_S || count <= 0 || array.GetSize() <= 0)
        return DXI_INIT_DONE;
    const uint32_t stride = static_cast<uint32_t>(array.GetSize() / count);
    int32_t result = DXI_INIT_DONE;
    for (int32_t k = 0; k < count && result == DXI_INIT_DONE; ++k)
        result = CheckMembers(*element, va + static_cast<uint32_t>(k) * stride,
                              name + "[" + std::to_string(k) + "]", open);
    return result;
}

int32_t dxi_CInitValueCollector::CheckVariable(const Dlk_CVariable& variable) {
    const Target target{variable.m_ulAddress, variable.m_strName, &variable};
    if (IsElementaryKind(variable.m_sTypeCode))
        return CheckValue(variable.m_sTypeCode, variable.m_strValue, target);
    return CheckAggregate(variable.m_pTypeSymbol, variable.m_strValue, variable.m_ulAddress,
                          variable.m_strName);
}

int32_t dxi_CInitValueCollector::CheckAggregate(const cls_gclb0smb* type, const std::string& text,
                                                uint32_t va, const std::string& name) {
    if (!type) {
        ReportError({}, name, DXI_INIT_NOT_SPLIT);
        return DXI_INIT_NOT_SPLIT;
    }
    std::vector<std::string> texts;
    const int32_t parsed =
        dxi_CAggregateInitParser().Parse(const_cast<cls_gclb0smb*>(type), text, &texts);
    if (parsed == DXI_AGGREGATE_NOT_PREPARED) return ReportCycle(type, name);
    if (parsed != DXI_AGGREGATE_DONE) {
        ReportError({}, name, DXI_INIT_NOT_SPLIT);
        return DXI_INIT_NOT_SPLIT;
    }
    const FlatType* flat = nullptr;
    if (const int32_t result = Flatten(type, name, flat)) return result;
    if (!flat) return DXI_INIT_DONE;
    const size_t n = std::min(texts.size(), flat->leaves.size());
    for (size_t i = 0; i < n; ++i) {
        const DTF_CFlatLeaf& leaf = flat->leaves[i];
        if (texts[i].empty() || !leaf.m_pSymbol) continue;
        const int32_t kind = KindOfType(leaf.m_pSymbol->GetType());
        if (kind == kNoKind) continue;
        const Target target{va + static_cast<uint32_t>(leaf.m_lOffset), name + kArrow + leaf.m_strPath,
                            nullptr};
        if (const int32_t result = CheckValue(kind, texts[i], target)) return result;
    }
    return DXI_INIT_DONE;
}

int32_t dxi_CInitValueCollector::CheckValue(int32_t kind, const std::string& text,
                                            const Target& target) {
    // A leaf of a structured value is written as a literal.
    const bool literal = !target.record || target.record->m_lHasInitialValue;
    const std::string upper = plat::text::ToUpperAscii(text);
    const auto refuse = [&]() {
        ReportError(text, ErrorName(kind, target), DXI_INIT_BAD_VALUE);
        return DXI_INIT_BAD_VALUE;
    };
    const auto add = [&](dxi_CInitEntryList* pair, std::unique_ptr<dxi_CInitEntry> entry) {
        ListOf(pair, target).push_back(std::move(entry));
        return DXI_INIT_DONE;
    };
    const auto value = [&](dxi_CInitEntryList* pair, const std::string& written, uint64_t v) {
        return add(pair, std::make_unique<dxi_CInitValueEntry>(target.va, target.name, written,
                                                               static_cast<uint32_t>(v)));
    };
    const auto dint = [&]() {
        LIT_CIntegerLiteral literalReader;
        uint64_t v = 0;
        int negative = 0;
        if (!literalReader.ParseValue(upper, &v, &negative) || !FitsDint(kind, v, negative != 0))
            return refuse();
        return v == 0 ? DXI_INIT_DONE : value(m_dint, upper, v);
    };

    switch (kind) {
        case DLK_TYPE_BOOL: {
            if (!LIT_CBoolWords().IsBool(upper)) return refuse();
            if (upper != "TRUE" && upper != "1") return DXI_INIT_DONE;
            return add(m_bool, std::make_unique<dxi_CInitTextEntry>(target.va, target.name, upper));
        }
        case DLK_TYPE_SINT:
        case DLK_TYPE_USINT:
        case DLK_TYPE_INT:
        case DLK_TYPE_UINT: {
            const SmallInteger& range = *FindSmallInteger(kind);
            LIT_CIntegerLiteral literalReader;
            uint64_t v = 0;
            if (!literalReader.ParseValue(upper, &v)) return refuse();
            const auto s = static_cast<int64_t>(v);
            if (s < range.low || s > range.high) {
                const bool fits = range.word ? literalReader.FitsWord() : literalReader.FitsByte();
                if (!fits || (range.isUnsigned && literalReader.GetBase() == 10)) return refuse();
            }
            if (upper == "0") return DXI_INIT_DONE;
            return value(range.word ? m_int : m_sint, upper, v);
        }
        case DLK_TYPE_DINT:
        case DLK_TYPE_UDINT:
            return dint();
        case DLK_TYPE_TIME: {
            // The compiler's TIME constants carry their value in milliseconds.
            if (!literal || (target.record && target.record->m_lConstant && !HasTimeForm(upper)))
                return dint();
            uint32_t milliseconds = 0;
            if (!HasTimeForm(upper) || LIT_ParseTime(upper, milliseconds) != LIT_TIME_OK)
                return refuse();
            if (milliseconds == 0) return DXI_INIT_DONE;
            return value(m_dint, std::to_string(milliseconds), milliseconds);
        }
        case DLK_TYPE_DATE: {
            if (upper.empty() || upper[0] != 'D') return dint();
            const size_t hash = upper.find('#');
            int64_t seconds = 0;
            if (hash == std::string::npos ||
                IecDateLiteral().ParseDate(upper.substr(hash + 1), seconds) != IecDateLiteral::OK)
                return refuse();
            return seconds == 0 ? DXI_INIT_DONE
                                : value(m_dint, upper, static_cast<uint64_t>(seconds));
        }
        case DLK_TYPE_REAL: {
            float real = 0.0f;
            if (!LIT_ParseReal(upper, real)) return refuse();
            if (real == 0.0f) return DXI_INIT_DONE;
            return add(m_dint, std::make_unique<dxi_CInitRealEntry>(target.va, target.name, upper,
                                                                    std::bit_cast<uint32_t>(real)));
        }
        case DLK_TYPE_LINT:
        case DLK_TYPE_ULINT: {
            LIT_CIntegerLiteral literalReader;
            uint64_t v = 0;
            int negative = 0;
            if (!literalReader.ParseValue(upper, &v, &negative)) return refuse();
            if (kind == DLK_TYPE_ULINT && negative) return refuse();
            // A decimal LINT beyond the largest one would turn negative.
            if (kind == DLK_TYPE_LINT && !negative && literalReader.GetBase() == 10 &&
                v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return refuse();
            if (v == 0) return DXI_INIT_DONE;
            return add(m_lint, std::make_unique<dxi_CInitLongEntry>(
                                   target.va, target.name, upper, static_cast<uint32_t>(v),
                                   static_cast<uint32_t>(v >> 32)));
        }
        case DLK_TYPE_LREAL: {
            double real = 0.0;
            if (!LIT_ParseLReal(upper, real)) return refuse();
            if (real == 0.0) return DXI_INIT_DONE;
            const auto bits = std::bit_cast<uint64_t>(real);
            return add(m_lint, std::make_unique<dxi_CInitLrealEntry>(
                                   target.va, target.name, upper, static_cast<uint32_t>(bits),
                                   static_cast<uint32_t>(bits >> 32)));
        }
        case DLK_TYPE_STRING: {
            // The characters of a STRING keep their case.
            std::string characters = text;
            const bool quoted = text.size() >= 2 && text.front() == '\'' && text.back() == '\'';
            // The compiler's STRING constants and temporaries carry their
            // characters without quotes.
            const bool compiled = target.record && (target.record->m_lConstant || target.record->m_lTemporary);
            if (literal && !(compiled && !quoted)) {
                if (!quoted) return refuse();
                characters = text.substr(1, text.size() - 2);
            }
            return add(m_string,
                       std::make_unique<dxi_CInitTextEntry>(target.va, target.name, characters));
        }
        default:
            return DXI_INIT_DONE;
    }
}

dxi_CInitEntryList& dxi_CInitValueCollector::ListOf(dxi_CInitEntryList* pair,
                                                    const Target& target) const {
    return pair[target.record && target.record->m_lConstant ? CONSTANTS : VARIABLES];
}

std::string dxi_CInitValueCollector::ErrorName(int32_t kind, const Target& target) const {
    if (Is32Bit(kind) && target.record && target.record->m_sScope == DLK_SCOPE_LOCAL)
        return target.name + "@" + target.record->m_strOwner;
    return target.name;
}

int32_t dxi_CInitValueCollector::CreateTables() {
    const auto append = [this](auto table) {
        auto* added = table.get();
        m_pTables->push_back(std::move(table));
        return added;
    };
    int32_t result = DXI_INIT_DONE;
    append(std::make_unique<dxi_CInitBoolTable>())
        ->CreateFromLists(m_bool[VARIABLES], m_bool[CONSTANTS]);
    append(std::make_unique<dxi_CInitSintTable>())
        ->CreateFromLists(m_sint[VARIABLES], m_sint[CONSTANTS]);
    append(std::make_unique<dxi_CInitDintTable>())
        ->CreateFromLists(m_dint[VARIABLES], m_dint[CONSTANTS]);
    dxi_CInitString* strings = append(std::make_unique<dxi_CInitString>());
    if (const int32_t refused =
            strings->CreateFromLists(m_string[VARIABLES], m_string[CONSTANTS])) {
        ReportError(strings->GetRefusedValue(), strings->GetRefusedName(), refused);
        result = refused;
    }
    append(std::make_unique<dxi_CInitMaxStringTable>())->CreateFromList(m_maxLengths);
    append(std::make_unique<dxi_CInitBlockTable>())->CreateFromList();
    append(std::make_unique<dxi_CInitIntTable>())
        ->CreateFromLists(m_int[VARIABLES], m_int[CONSTANTS]);
    append(std::make_unique<dxi_CInitLintTable>())
        ->CreateFromLists(m_lint[VARIABLES], m_lint[CONSTANTS]);
    return result;
}

void dxi_CInitValueCollector::ReportError(const std::string& value, const std::string& name,
                                          int32_t code) {
    std::string format;
    if (m_pErrors) m_pErrors->GetModule02Text(code, format);
    const bool nameOnly = code == DXI_INIT_BAD_MAX_LENGTH || code == DXI_INIT_NOT_SPLIT ||
                          code == DXI_INIT_TOO_MANY_STRINGS || code == DXI_INIT_TYPE_CYCLE;
    const std::string message = ERR_FormatText(
        format, nameOnly ? std::vector<std::string>{name} : std::vector<std::string>{value, name});
    Tov_OutputLine line;
    line.kind = TOV_LINE_ERROR;
    line.module = DXI_INIT_MESSAGE_MODULE;
    line.number = code;
    if (m_pErrors)
        m_pErrors->WriteMessageAt(line.text, {}, 0, 0, {}, 0, 0, code, kErrorLineSecond, {},
                                  message);
    else
        line.text = message;
    if (m_pSink) m_pSink->Post(line);
}
