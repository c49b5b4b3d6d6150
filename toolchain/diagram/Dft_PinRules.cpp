// The link and pin type rules of the second check: every element has the
// links its kind needs, and the pins of a function or function block take
// values of their parameters' types.
#include <algorithm>
#include <map>
#include <set>

#include "toolchain/diagram/Dft_StWriter.h"
#include "platform/text/Text.h"

namespace {

using plat::text::ToUpperAscii;

bool IsBooleanSource(uint16_t kind) {
    return kind == DFT_JMP || kind == DFT_RET || Dft_IsLadder(kind) || kind == DFT_ORR || kind == DFT_LPR;
}

std::string UpperClass(const Dft_CElement* e) { return e->className.empty() ? ToUpperAscii(e->name) : e->className; }

}  // namespace

bool Dft_CanWiden(const std::string& from, const std::string& to) {
    static const std::map<std::string, std::set<std::string>> accepted = {
        {"ANA", {"SINT"}},
        {"SINT", {"ANA"}},
        {"INT", {"ANA", "SINT", "USINT", "BYTE"}},
        {"DINT", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "WORD"}},
        {"LINT", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "WORD", "DINT", "UDINT", "DWORD"}},
        {"USINT", {"ANA", "SINT", "INT", "BYTE"}},
        {"BYTE", {"ANA", "SINT", "INT", "USINT"}},
        {"UINT", {"ANA", "SINT", "INT", "USINT", "BYTE", "WORD"}},
        {"WORD", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT"}},
        {"UDINT", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "WORD", "DINT", "DWORD"}},
        {"DWORD", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "DINT", "WORD", "UDINT"}},
        {"ULINT", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "WORD", "DINT", "UDINT", "DWORD", "LINT", "LWORD"}},
        {"LWORD", {"ANA", "SINT", "INT", "USINT", "BYTE", "UINT", "WORD", "DINT", "UDINT", "DWORD", "LINT", "ULINT"}}};
    if (from == to) return true;
    auto at = accepted.find(to);
    return at != accepted.end() && at->second.count(from) != 0;
}

// Inputs missing: fewer predecessors than inputs; outputs missing: fewer
// successors than outputs. A function block may leave outputs open.
int Dft_CStWriter::CheckConnections() {
    int faults = 0;
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (e->number == 0) continue;
        const bool inputsMissing = e->predecessors.size() < e->inputCount;
        const bool outputsMissing = e->successors.size() < e->outputCount;
        auto fault = [&](int32_t number) {
            m_reporter.Report(number, e->name, e->x, e->y);
            ++faults;
        };
        if (e->kind == DFT_BOX) {
            if (inputsMissing) fault(dft_msg::INPUTS_MISSING);
            const auto kind = KindOfBlock(e);
            if (kind != Dft_ISymbols::FB_TYPE && kind != Dft_ISymbols::FB_INSTANCE && outputsMissing)
                fault(dft_msg::OUTPUTS_MISSING);
            faults += CheckOutputTargets(e);
        } else if (e->kind == DFT_VAR) {
            if (inputsMissing && outputsMissing) {
                fault(dft_msg::NOT_LINKED);
                ++faults;
            }
            faults += CheckOutputTargets(e) + CheckAccess(e);
        } else if (Dft_IsContact(e->kind)) {
            if (inputsMissing) fault(dft_msg::INPUTS_MISSING);
            if (outputsMissing) fault(dft_msg::OUTPUTS_MISSING);
            faults += CheckOutputTargets(e);
            if (e->accessMode == 1 && !e->successors.empty()) fault(dft_msg::WRITE_ONLY_READ);
        } else if (Dft_IsCoil(e->kind)) {
            if (inputsMissing) fault(dft_msg::INPUTS_MISSING);
            faults += CheckAccess(e);
        } else if (e->kind == DFT_ORR) {
            if (e->successors.empty()) fault(dft_msg::OR_WITHOUT_OUTPUT);
            if (e->predecessors.empty()) fault(dft_msg::OR_WITHOUT_INPUT);
        } else if (e->kind == DFT_RET || e->kind == DFT_JMP) {
            if (inputsMissing) fault(e->kind == DFT_RET ? dft_msg::RETURN_WITHOUT_INPUT : dft_msg::JUMP_WITHOUT_INPUT);
        }
    }
    return faults;
}

// Each open input of a function block gets a variable element named after
// the instance's own input and a link to the pin: the call then passes the
// value the input holds, as if it were left out. Only scalar inputs of a
// known name are fed; any other open input stays open and is reported.
void Dft_CStWriter::FeedOpenBlockInputs() {
    std::map<uint16_t, std::set<uint16_t>> fed;  // block number, its linked pins
    uint16_t highest = 0;
    for (Dft_CElement* e : m_diagram.Elements()) highest = std::max(highest, e->number);
    for (Dft_CElement* e : m_diagram.PinlessElements()) highest = std::max(highest, e->number);
    for (const std::string& line : m_diagram.Lines()) {
        if (line.rfind("@ARC", 0) != 0 && line.rfind("@NOT", 0) != 0) continue;
        const std::vector<std::string> f = Dft_Split(line, ',');
        if (f.size() == 7 && f[5].size() > 3) fed[Dft_ReadNumber(f[5].substr(3))].insert(Dft_ReadNumber(f[6]));
    }
    for (const Dft_CParameterRecord& r : m_diagram.ParameterRecords())
        fed[r.number].insert(r.inputPins.begin(), r.inputPins.end());
    std::vector<std::string> links;
    const std::vector<Dft_CElement*> elements = m_diagram.Elements();
    for (Dft_CElement* box : elements) {
        if (box->kind != DFT_BOX || box->number == 0) continue;
        const auto kind = KindOfBlock(box);
        if (kind != Dft_ISymbols::FB_TYPE && kind != Dft_ISymbols::FB_INSTANCE) continue;
        const std::string upper = UpperClass(box);
        const int inputs = std::min<int>(m_symbols.PinCount(upper, false), box->inputCount);
        const std::string instance = kind == Dft_ISymbols::FB_TYPE
                                         ? "__INST" + std::to_string(box->number) + upper
                                         : box->name;
        for (int pin = 0; pin < inputs; ++pin) {
            const auto p = static_cast<uint16_t>(pin);
            if (fed[box->number].count(p) != 0) continue;
            const std::string input = m_symbols.InputName(upper, p);
            const std::string type = m_symbols.InputType(upper, p);
            if (input.empty() || type.empty() || highest == UINT16_MAX) continue;
            Dft_CElement* own = m_diagram.AddVariableElement(box, instance + "." + input);
            own->number = ++highest;
            own->inputCount = 0;
            own->x = box->x > 0 ? static_cast<uint16_t>(box->x - 1) : 0;
            own->y = static_cast<uint16_t>(box->y + pin);
            own->depth = 0;
            own->typeName = type;
            own->hasSymbol = 1;
            own->lookupFlag = 1;
            links.push_back("@ARC:D=0,Z=(0,0),F=(" + std::to_string(own->number) + ",0),T=(" +
                            std::to_string(box->number) + "," + std::to_string(pin) + ")");
        }
    }
    auto& lines = m_diagram.Lines();
    lines.insert(lines.begin(), links.begin(), links.end());
}

// The elements a value goes to must take one: a variable or an input, not a
// constant. Only elements that name a place are asked (a block's name is no
// place to write).
int Dft_CStWriter::CheckOutputTargets(Dft_CElement* e) {
    int faults = 0;
    for (const Dft_CElement* s : e->successors) {
        if (!Dft_IsVariableLike(s->kind) && !Dft_IsCoil(s->kind)) continue;
        const Dft_CSymbolInfo info = m_symbols.Describe(ToUpperAscii(s->name));
        if (!info.found) continue;
        const int count = (!info.variable && !info.input ? 1 : 0) + (info.constant ? 1 : 0);
        for (int k = 0; k < count; ++k) m_reporter.Report(dft_msg::NOT_ASSIGNABLE, s->name, s->x, s->y);
        faults += count;
    }
    return faults;
}

// A write-only variable is read only by a right power rail; a read-only
// variable takes no value.
int Dft_CStWriter::CheckAccess(Dft_CElement* e) {
    int32_t number = 0;
    if (e->accessMode == 1 && !e->successors.empty() &&
        !(e->successors.size() == 1 && (e->successors[0] == nullptr || e->successors[0]->kind == DFT_RPR)))
        number = dft_msg::WRITE_ONLY_READ;
    else if (e->accessMode == 2 && !e->predecessors.empty())
        number = dft_msg::READ_ONLY_WRITTEN;
    if (number == 0) return 0;
    m_reporter.Report(number, e->name, e->x, e->y);
    return 1;
}

// A link between variables: single values must agree in type; an array or
// structure takes only its own kind.
int Dft_CStWriter::CheckVariableSources(Dft_CElement* v) {
    int faults = 0;
    for (Dft_CElement* p : v->predecessors) {
        if (!Dft_IsVariableLike(p->kind) && !Dft_IsLadder(p->kind)) continue;
        if (v->lookupFlag && p->lookupFlag) {
            faults += CheckVariableType(p, v->typeName);
        } else if (!v->lookupFlag && p->lookupFlag) {
            faults += Mismatch(dft_msg::SCALAR_INTO_ARRAY, p, "");
        } else if (v->lookupFlag && !p->lookupFlag) {
            faults += Mismatch(dft_msg::ARRAY_INTO_SCALAR, p, "");
        } else if (v->isArray && p->isArray) {
            if (v->symbolType != p->symbolType) faults += Mismatch(dft_msg::ARRAY_TYPES_DIFFER, p, "");
        } else if (v->hasSymbol && p->hasSymbol) {
            faults += CheckVariableType(p, v->typeName);
        } else {
            faults += Mismatch(dft_msg::SHAPE_UNKNOWN, p->hasSymbol ? v : p, "");
        }
    }
    return faults;
}

// A variable or constant on a parameter of a function or function block:
// arrays take arrays of their type (a block in C any bounds, with warning
// 47); a single value takes no array or structure and the other way round.
int Dft_CStWriter::CheckParameterLink(Dft_CElement* b, Dft_CElement* s, const Dft_CSymbolInfo& q,
                                      const std::string& t, bool output) {
    if (!q.found) return CheckVariableType(s, t);
    if (q.array && s->isArray) {
        if (s->symbolType == q.typeName) return 0;
        if (s->typeName == q.elementType && m_symbols.IsCBlock(UpperClass(b))) {
            m_reporter.Report(dft_msg::ARRAY_BOUNDS_DIFFER, s->name, s->x, s->y);
            ++m_warnings;
            return 0;
        }
        return Mismatch(dft_msg::ARRAY_TYPES_DIFFER, s, "");
    }
    if (!s->hasSymbol && !s->lookupFlag) return Mismatch(dft_msg::SHAPE_UNKNOWN, s, "");
    if (s->lookupFlag && !q.scalar)
        return Mismatch(output ? dft_msg::SCALAR_ON_ARRAY_OUTPUT : dft_msg::SCALAR_ON_ARRAY_INPUT, s, "");
    if (s->lookupFlag || !q.scalar) return CheckVariableType(s, t);
    return Mismatch(output ? dft_msg::OUTPUT_TYPE_MISMATCH : dft_msg::PIN_TYPE_MISMATCH, s, t);
}

// The type of a variable or constant must be the one required; an integer
// literal may widen to it, a REAL may go to an LREAL.
int Dft_CStWriter::CheckVariableType(Dft_CElement* e, const std::string& required) {
    const std::string& t = e->typeName;
    if (t == required || (t == "ANA" && Dft_CanWiden(e->GetLiteralType(), required)) ||
        (t == "REAL" && required == "LREAL"))
        return 0;
    m_reporter.Report(dft_msg::TYPE_MISMATCH, e->name, e->x, e->y, required);
    return 1;
}

// An operator fed by a typed pin takes that type when it has none.
int Dft_CStWriter::ApplyOrCheckType(Dft_CElement* e, const std::string& t) {
    if (e->typeName.empty() || (e->typeName == "ANA" && Dft_CanWiden(e->GetLiteralType(), t))) {
        e->typeName = t;
        return 0;
    }
    if (e->typeName == t) return 0;
    m_reporter.Report(dft_msg::TYPE_MISMATCH, e->name, e->x, e->y, t);
    return 1;
}

int Dft_CStWriter::CheckInputPin(Dft_CElement* b, size_t i, const std::string& t, const Dft_CSymbolInfo& q) {
    Dft_CElement* s = b->inputs[i];
    if (s == nullptr) return 0;
    if (IsBooleanSource(s->kind)) {
        if (t == "BOOLEAN") return 0;
        m_reporter.Report(dft_msg::PIN_TYPE_MISMATCH, b->name, b->x, b->y, t);
        return 1;
    }
    if (Dft_IsVariableLike(s->kind)) return CheckParameterLink(b, s, q, t, false);
    if (s->kind != DFT_BOX) return 0;
    const std::string upper = UpperClass(s);
    auto mismatch = [&](const Dft_CElement* at, const std::string& type) {
        m_reporter.Report(dft_msg::TYPE_MISMATCH, at->name, at->x, at->y, type);
        return 1;
    };
    if (KindOfBlock(s) != Dft_ISymbols::NONE) {
        const std::string out = m_symbols.OutputType(upper, i < b->sourcePins.size() ? b->sourcePins[i] : 0);
        return out.empty() || out == t ? 0 : mismatch(b, out);
    }
    if (Dft_COperatorTable::IsComparison(upper) || Dft_COperatorTable::IsBoolean(upper))
        return t == "BOOLEAN" ? 0 : mismatch(b, "BOOLEAN");
    const std::vector<std::string> results = m_operators.AllowedResultTypes(upper);
    if (Dft_COperatorTable::IsConversion(upper)) {
        const std::string first = results.empty() ? std::string() : results.front();
        return first == t ? 0 : mismatch(b, first);
    }
    if (!s->typeName.empty()) {
        if (s->typeName == t) return 0;
        if (s->typeName == "ANA" && Dft_CanWiden(s->GetLiteralType(), t)) {
            s->typeName = t;
            return 0;
        }
        return mismatch(b, s->typeName);
    }
    if (std::find(results.begin(), results.end(), t) == results.end()) return mismatch(s, t);
    s->typeName = t;
    return 0;
}

// A function or function block uses its outputs as its type allows, and
// takes as many inputs as its type has, of their types: the outputs are
// checked first, and a fault at one side hides none at the other.
int Dft_CStWriter::CheckSymbolBlock(Dft_CElement* b) {
    const int outputs = CheckSymbolBlockOutputs(b);
    return outputs + CheckSymbolBlockInputs(b);
}

int Dft_CStWriter::CheckSymbolBlockInputs(Dft_CElement* b) {
    const std::string upper = UpperClass(b);
    const int inputs = m_symbols.PinCount(upper, false);
    if (inputs < 0) return 0;
    const auto c = static_cast<int>(b->inputs.size());
    if (c != inputs) {
        m_reporter.Report(c > inputs ? dft_msg::TOO_MANY_INPUTS : dft_msg::TOO_FEW_INPUTS, b->name, b->x, b->y);
        return 1;
    }
    int faults = 0;
    for (int i = 0; i < inputs; ++i) {
        const Dft_CSymbolInfo q = m_symbols.ParameterShape(upper, static_cast<uint16_t>(i), false);
        std::string t = m_symbols.InputType(upper, static_cast<uint16_t>(i));
        if (t.empty() && !q.scalar) t = q.typeName;  // a structure
        if (t.empty()) continue;
        const auto pin = static_cast<size_t>(i);
        if (pin < b->inputNegation.size() && b->inputNegation[pin] == 1 && t != "BOOLEAN") {
            m_reporter.Report(dft_msg::NEGATED_NOT_BOOLEAN, b->name, b->x, b->y);
            ++faults;
        }
        faults += CheckInputPin(b, pin, t, q);
    }
    return faults;
}

int Dft_CStWriter::CheckSymbolBlockOutputs(Dft_CElement* b) {
    const std::string upper = UpperClass(b);
    const bool function = KindOfBlock(b) == Dft_ISymbols::FUNCTION;
    const int outputs = function ? 1 : m_symbols.PinCount(upper, true);
    if (outputs < 0) return 0;
    int faults = 0;
    const std::set<uint16_t> used(b->outputPins.begin(), b->outputPins.end());
    for (int i = 0; i < outputs && faults == 0; ++i) {
        const std::string t = m_symbols.OutputType(upper, static_cast<uint16_t>(i));
        if (t.empty()) continue;
        if (function) b->typeName = t;
        for (size_t k = 0; k < b->outputs.size(); ++k) {
            if (b->outputPins[k] != i) continue;
            Dft_CElement* u = b->outputs[k];
            const std::string name = ToUpperAscii(u->name);
            if (u->kind == DFT_BOX) {
                if (Dft_COperatorTable::IsConversion(name) || Dft_COperatorTable::IsComparison(name) ||
                    Dft_COperatorTable::IsArithmetic(name))
                    faults += ApplyOrCheckType(u, t);
            } else if (Dft_IsVariableLike(u->kind)) {
                faults += CheckParameterLink(b, u, m_symbols.ParameterShape(upper, static_cast<uint16_t>(i), true), t,
                                             true);
            } else if (t != "BOOLEAN") {
                m_reporter.Report(dft_msg::TYPE_MISMATCH, u->name, u->x, u->y, t);
                ++faults;
            }
        }
    }
    const auto d = static_cast<int>(used.size());
    auto fault = [&](int32_t number) {
        m_reporter.Report(number, b->name, b->x, b->y);
        ++faults;
    };
    if (function) {
        if (d > 1) fault(dft_msg::OUTPUT_PINS_MISUSED);
        if (d == 0) fault(dft_msg::OUTPUT_NOT_USED);
    } else if (outputs < d) {
        fault(dft_msg::OUTPUT_PINS_MISUSED);
    } else if (b->outputCount < outputs) {
        m_reporter.Report(dft_msg::FEWER_OUTPUTS_SHOWN, "", b->x, b->y, b->name);
        ++m_warnings;
    }
    return faults;
}

// Elements of a kind that carries a BOOL (contacts, coils, OR rails, jumps,
// returns) take and give single BOOL values; a variable takes a value of its
// type; a constant takes none.
int Dft_CStWriter::CheckElementLinks() {
    int faults = 0;
    // A BOOL array is of the right type but no single value: one more fault.
    auto boolean = [&](const std::vector<Dft_CElement*>& list) {
        for (Dft_CElement* p : list) {
            if (p->kind == DFT_BOX || p->kind == DFT_LPR) continue;
            if (p->typeName != "BOOLEAN") faults += Mismatch(dft_msg::TYPE_MISMATCH, p, "BOOLEAN");
            if (!p->lookupFlag) faults += Mismatch(dft_msg::TYPE_MISMATCH, p, "BOOLEAN");
        }
    };
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (Dft_IsLadder(e->kind)) {
            // A contact or a coil takes its value from a link, whatever
            // inputs it says it has.
            if (e->predecessors.empty()) faults += Mismatch(dft_msg::INPUTS_MISSING, e, "");
            boolean(e->predecessors);
        } else if (e->kind == DFT_RET || e->kind == DFT_JMP) {
            for (const Dft_CElement* p : e->predecessors)
                if (Dft_IsVariableLike(p->kind) && (p->typeName != "BOOLEAN" || !p->lookupFlag))
                    faults += Mismatch(dft_msg::CONDITION_NOT_BOOLEAN, e, "");
        } else if (e->kind == DFT_ORR || e->kind == DFT_LPR) {
            if (e->kind == DFT_LPR && e->successors.empty()) {
                m_reporter.Report(dft_msg::OUTPUTS_MISSING, "supply bar", e->x, e->y);
                ++faults;
            }
            boolean(e->successors);
        } else if (Dft_IsVariableLike(e->kind)) {
            if (e->negated && (e->typeName != "BOOLEAN" || !e->lookupFlag))
                faults += Mismatch(dft_msg::NEGATED_NOT_BOOLEAN, e, "");
            if (e->kind == DFT_CST && !e->predecessors.empty()) {
                faults += Mismatch(dft_msg::CONSTANT_ASSIGNED, e, "");
                continue;
            }
            faults += CheckVariableSources(e);
        }
    }
    return faults;
}
