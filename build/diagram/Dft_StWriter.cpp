#include "build/diagram/Dft_StWriter.h"

#include <algorithm>
#include <cctype>

#include "platform/text/Text.h"

namespace {

using plat::text::ToUpperAscii;

constexpr const char* kEndLabel = "__LG0000";

std::string Not(const std::string& x) { return "NOT(" + x + ")"; }
std::string WrapIf(bool negated, const std::string& x) { return negated ? Not(x) : x; }

// A name that reads as a literal: starts with neither a letter nor "%" nor "_",
// or is one of the TRUE, FALSE, time and date forms.
bool LooksLikeLiteral(const std::string& name) {
    const std::string u = ToUpperAscii(name);
    if (u.empty()) return false;
    const char c = u[0];
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '%' && c != '_') return true;
    for (const char* prefix : {"T#", "TIME#", "TRUE", "D#", "DATE#", "FALSE"})
        if (u.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string LiteralType(const std::string& name) {
    const std::string u = ToUpperAscii(name);
    if (u == "TRUE" || u == "FALSE") return "BOOLEAN";
    if (u.rfind("T#", 0) == 0 || u.rfind("TIME#", 0) == 0) return "TIME";
    if (u.rfind("D#", 0) == 0 || u.rfind("DATE#", 0) == 0) return "DATE";
    if (u[0] == '\'') return "STRING";
    return u.find('.', 1) != std::string::npos ? "REAL" : "ANA";
}

bool InList(const std::string& type, const std::string& list) {
    const std::vector<std::string> names = Dft_Split(list, ',');
    return std::find(names.begin(), names.end(), type) != names.end();
}

}  // namespace

// ---- checks ----

std::string Dft_CStWriter::TypeOf(const Dft_CElement* e) const {
    if (e->kind == DFT_CST || LooksLikeLiteral(e->name)) return LiteralType(e->name);
    if (e->number == 0 || !e->typeName.empty()) return e->typeName;
    return m_symbols.VariableType(ToUpperAscii(e->name));
}

int Dft_CStWriter::CheckVariable(Dft_CElement* e, const std::string& required) {
    if (LooksLikeLiteral(e->name)) {
        e->typeName = LiteralType(e->name);
        return 0;
    }
    e->typeName = m_symbols.VariableType(ToUpperAscii(e->name));
    if (e->typeName.empty()) {
        m_reporter.ReportModule0(dft_msg::UNKNOWN_WORD, e->name, e->x, e->y);
        return 1;
    }
    if (!required.empty() && e->typeName != required) {
        m_reporter.Report(dft_msg::TYPE_MISMATCH, e->name, e->x, e->y, required);
        return 1;
    }
    return 0;
}

int Dft_CStWriter::CheckBlock(Dft_CElement* box) {
    const Dft_COperator* op = m_operators.FindOperator(ToUpperAscii(box->name));
    if (op != nullptr) return CheckOperatorPins(box, *op);
    if (KindOfBlock(box) != Dft_ISymbols::NONE) return 0;
    m_reporter.Report(dft_msg::UNKNOWN_BLOCK, box->name, box->x, box->y);
    return 1;
}

// An operator takes the type of its first typed variable input; every other
// variable input and every variable it feeds must be of that type, within the
// input and result lists of its table entry. Boolean operators and the
// comparisons' results are BOOLEAN; contacts and coils carry BOOLEAN.
int Dft_CStWriter::CheckOperatorPins(Dft_CElement* box, const Dft_COperator& op) {
    int faults = 0;
    const bool boolean = Dft_COperatorTable::IsBoolean(box->name);
    std::string own;
    for (Dft_CElement* s : box->inputs) {
        if (s == nullptr) continue;
        if (Dft_IsLadder(s->kind) || s->kind == DFT_LPR || s->kind == DFT_ORR) {
            if (!InList("BOOLEAN", op.inputTypes)) {
                m_reporter.Report(dft_msg::PIN_TYPE_MISMATCH, s->name, s->x, s->y, op.inputTypes);
                ++faults;
            }
            continue;
        }
        if (!Dft_IsVariableLike(s->kind)) continue;
        const std::string type = TypeOf(s);
        if (type.empty()) continue;  // reported as undeclared
        if (boolean && type != "BOOLEAN") {
            m_reporter.Report(dft_msg::PIN_TYPE_MISMATCH, s->name, s->x, s->y, "BOOLEAN");
            ++faults;
        } else if (type == "ANA") {
            if (!InList("DINT", op.inputTypes) && !Dft_COperatorTable::IsConversion(box->name)) {
                m_reporter.Report(dft_msg::TYPE_MISMATCH, s->name, s->x, s->y, op.inputTypes);
                ++faults;
            }
        } else if (!InList(type, op.inputTypes) || (!own.empty() && own != type)) {
            m_reporter.Report(dft_msg::TYPE_MISMATCH, s->name, s->x, s->y, own.empty() ? op.inputTypes : own);
            ++faults;
        } else if (own.empty()) {
            own = type;
        }
    }
    const bool conversion = Dft_COperatorTable::IsConversion(box->name);
    const bool boolResult = boolean || Dft_COperatorTable::IsComparison(box->name);
    box->typeName = boolResult ? "BOOLEAN" : conversion ? Dft_Split(op.resultTypes, ',')[0] : own;
    for (Dft_CElement* u : box->outputs) {
        if (u->kind != DFT_VAR || u->number == 0) continue;
        const std::string type = TypeOf(u);
        if (type.empty()) continue;
        const std::string wanted = box->typeName.empty() ? op.resultTypes : box->typeName;
        if (box->typeName.empty() ? !InList(type, wanted) : type != wanted) {
            m_reporter.Report(dft_msg::TYPE_MISMATCH, u->name, u->x, u->y, wanted);
            ++faults;
        }
    }
    return faults;
}

int Dft_CStWriter::CheckElements() {
    int faults = 0;
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (e->number == 0) continue;
        if (e->kind == DFT_VAR || e->kind == DFT_CST) {
            faults += CheckVariable(e, "");
        } else if (Dft_IsLadder(e->kind)) {
            faults += CheckVariable(e, "BOOLEAN");
        } else if (e->kind == DFT_JMP) {
            const auto& pinless = m_diagram.PinlessElements();
            const bool found = std::any_of(pinless.begin(), pinless.end(), [e](const Dft_CElement* l) {
                return l->kind == DFT_LAB && l->name == e->name && l->number != e->number;
            });
            if (!found) {
                m_reporter.Report(dft_msg::LABEL_MISSING, e->name, e->x, e->y);
                ++faults;
            }
        }
    }
    // Blocks after the variables: their pins read the variables' types.
    for (Dft_CElement* e : m_diagram.Elements())
        if (e->kind == DFT_BOX) faults += CheckBlock(e);
    return faults;
}

// ---- texts ----

Dft_ISymbols::BlockKind Dft_CStWriter::KindOfBlock(const Dft_CElement* box) const {
    return m_symbols.KindOfBlock(ToUpperAscii(box->name));
}

std::string Dft_CStWriter::InstanceName(const Dft_CElement* box) const {
    if (KindOfBlock(box) == Dft_ISymbols::FB_INSTANCE) return box->name;
    return "__INST" + std::to_string(box->number) + ToUpperAscii(box->name);
}

std::string Dft_CStWriter::MakeMemo(const Dft_CElement* contact) {
    std::string memo = "__MEMO";
    for (char c : ToUpperAscii(contact->name)) {
        if (c == ']') continue;
        memo += (c == '.' || c == '[') ? '_' : c;
    }
    if (m_memos.insert(memo).second) {
        m_closing += memo + " := " + contact->name + ";\n";
        if (m_symbols.VariableType(memo).empty()) Declare(const_cast<Dft_CElement*>(contact), memo, "BOOLEAN", false);
    }
    return memo;
}

std::string Dft_CStWriter::ContactText(Dft_CElement* contact) {
    const std::string& n = contact->name;
    switch (contact->kind) {
    case DFT_CTI: return Not(n);
    case DFT_CTP: return "(" + n + " & " + Not(MakeMemo(contact)) + ")";
    case DFT_CTN: return "(" + Not(n) + " & (" + MakeMemo(contact) + "))";
    default: return n;
    }
}

// The power flow at the right side of a contact.
std::string Dft_CStWriter::PowerFlow(Dft_CElement* contact) {
    const std::string c = ContactText(contact);
    Dft_CElement* s = contact->inputs.empty() ? nullptr : contact->inputs[0];
    if (s == nullptr) return c;
    if (s->kind == DFT_LPR) return contact->negated ? Not("TRUE") + " & " + c : c;
    const std::string flow = Dft_IsCoil(s->kind) ? s->name : Value(s, contact->sourcePins[0], contact);
    return "(" + WrapIf(contact->negated != 0, flow) + " & " + c + ")";
}

std::string Dft_CStWriter::InputValue(Dft_CElement* e, size_t pin) {
    Dft_CElement* s = pin < e->inputs.size() ? e->inputs[pin] : nullptr;
    return s == nullptr ? std::string() : Value(s, e->sourcePins[pin], e);
}

std::string Dft_CStWriter::Wrapped(Dft_CElement* e, size_t pin) {
    const bool negated = pin < e->inputNegation.size() && e->inputNegation[pin] != 0;
    return WrapIf(negated, InputValue(e, pin));
}

// The value a reader gets from output pin of source.
std::string Dft_CStWriter::Value(Dft_CElement* source, uint16_t pin, Dft_CElement* reader) {
    switch (source->kind) {
    case DFT_LPR: return "TRUE";
    case DFT_ORR: return OrExpression(source);
    case DFT_BOX: {
        const auto kind = KindOfBlock(source);
        if (kind == Dft_ISymbols::FB_TYPE || kind == Dft_ISymbols::FB_INSTANCE)
            return InstanceName(source) + "." + m_symbols.OutputName(ToUpperAscii(source->name), pin);
        return BlockExpression(source);
    }
    default:
        if (Dft_IsContact(source->kind)) return PowerFlow(source);
        if (Dft_IsCoil(source->kind)) {
            if (!Dft_IsCoil(reader->kind)) return source->name;
            Dft_CElement* s = source->inputs.empty() ? nullptr : source->inputs[0];
            return s == nullptr ? "TRUE" : Value(s, source->sourcePins[0], source);
        }
        return source->name;
    }
}

std::string Dft_CStWriter::BlockExpression(Dft_CElement* box) {
    if (Dft_Contains(m_evaluating, box)) {
        // A loop through blocks alone: no variable holds the value fed back.
        m_reporter.Report(dft_msg::NOT_TRANSLATED, box->name, box->x, box->y);
        ++m_failures;
        return box->name;
    }
    m_evaluating.push_back(box);
    const std::string upper = ToUpperAscii(box->name);
    const size_t n = box->inputs.size();
    std::vector<std::string> args;
    for (size_t i = 0; i < n; ++i) args.push_back(Wrapped(box, i));
    std::string text;
    if (m_operators.FindOperator(upper) == nullptr || Dft_COperatorTable::IsConversion(upper)) {
        text = upper + "(";
        for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
        text += ")";
    } else if (upper == "NOT") {
        const std::string& a = args.empty() ? std::string() : args[0];
        text = (!a.empty() && a.front() == '(' && a.back() == ')') ? "NOT" + a : Not(a);
    } else if (upper == "NEG") {
        text = "-(" + (args.empty() ? std::string() : args[0]) + ")";
    } else if (upper == "1 GAIN") {
        text = args.empty() ? std::string() : args[0];
    } else if (n == 1) {
        text = "(" + box->name + " " + args[0] + ")";
    } else {
        text = "(";
        for (size_t i = 0; i < n; ++i) text += (i ? " " + box->name + " " : "") + args[i];
        text += ")";
    }
    m_evaluating.pop_back();
    return text;
}

// Branches a, b give (a OR b); with three, (b OR a OR c), as the rail's inputs fill.
std::string Dft_CStWriter::OrExpression(Dft_CElement* orr) {
    const size_t n = orr->inputs.size();
    std::string t = "OR";
    for (size_t i = 0; i < n; ++i) {
        Dft_CElement* s = orr->inputs[i];
        std::string a;
        if (s == nullptr) continue;
        if (s->kind == DFT_LPR) a = orr->negated ? Not("TRUE") : "TRUE";
        else if (Dft_IsCoil(s->kind)) a = Value(s, orr->sourcePins[i], s);  // its power flow
        else a = Wrapped(orr, i);
        if (n == 1) t = a;
        else if (i + 1 == n) t = "(" + t + " " + a + ")";
        else if (i > 0) t = a + " OR " + t;
        else t = a + " " + t;
    }
    return t;
}

std::string Dft_CStWriter::CoilStatement(Dft_CElement* coil) {
    Dft_CElement* s = coil->inputs.empty() ? nullptr : coil->inputs[0];
    const std::string& k = coil->name;
    std::string f;
    if (s == nullptr || s->kind == DFT_LPR) {
        const std::string value = (coil->kind == DFT_RLD || coil->kind == DFT_RLS) ? "TRUE" : "FALSE";
        return k + " := " + WrapIf(coil->negated != 0, value);
    }
    const std::string p = Value(s, coil->sourcePins[0], coil);
    f = (Dft_IsLadder(s->kind) && coil->kind != DFT_RLD) ? p : WrapIf(coil->negated != 0, p);
    switch (coil->kind) {
    case DFT_RLI: return k + " := " + Not(f);
    case DFT_RLS: return "if " + f + " then " + k + " := TRUE; end_if";
    case DFT_RLR: return "if " + f + " then " + k + " := FALSE; end_if";
    default: return k + " := " + f;
    }
}

std::string Dft_CStWriter::Condition(Dft_CElement* e) {
    Dft_CElement* s = e->inputs.empty() ? nullptr : e->inputs[0];
    const std::string label = e->kind == DFT_RET ? std::string(kEndLabel) : "__LG_" + e->name;
    const std::string jump = "__GJ " + label + ";";
    if (s == nullptr || s->kind == DFT_LPR) {
        if (!e->negated) return jump.substr(0, jump.size() - 1);
        return "if " + Not("TRUE") + " then " + jump + " end_if";
    }
    const std::string c = Dft_IsCoil(s->kind) ? s->name : Value(s, e->sourcePins[0], e);
    return "if " + WrapIf(e->negated != 0, c) + " then " + jump + " end_if";
}

bool Dft_CStWriter::KeepsStatement(const Dft_CElement* e) const {
    switch (e->kind) {
    case DFT_VAR: return !e->inputs.empty() && e->inputs[0] != nullptr;
    case DFT_BOX: {
        const auto kind = KindOfBlock(e);
        return kind == Dft_ISymbols::FB_TYPE || kind == Dft_ISymbols::FB_INSTANCE;
    }
    case DFT_JMP: case DFT_RET: case DFT_LAB: return true;
    default: return Dft_IsCoil(e->kind);
    }
}

std::string Dft_CStWriter::Statement(Dft_CElement* e) {
    if (e->kind == DFT_LAB) return "__GL __LG_" + e->name;
    if (e->kind == DFT_JMP || e->kind == DFT_RET) return Condition(e);
    if (Dft_IsCoil(e->kind)) return CoilStatement(e);
    if (e->kind == DFT_BOX) {
        std::string call = InstanceName(e) + "(";
        for (size_t i = 0; i < e->inputs.size(); ++i) call += (i ? "," : "") + Wrapped(e, i);
        return call + ")";
    }
    return e->name + " := " + WrapIf(e->negated != 0, InputValue(e, 0));
}

// ---- networks ----

namespace {

// The first element of a network in reading order that is not a rail (the
// first element when all are rails).
const Dft_CElement* TopLeft(const Dft_CNetworkRecord& network) {
    const Dft_CElement* best = nullptr;
    for (const Dft_CElement* e : network.ordered) {
        if (e->kind == DFT_LPR || e->kind == DFT_RPR) continue;
        if (best == nullptr || Dft_ReadsBefore(e, best)) best = e;
    }
    return best != nullptr ? best : (network.ordered.empty() ? nullptr : network.ordered.front());
}

}  // namespace

std::vector<Dft_CNetworkRecord*> Dft_CStWriter::OrderNetworks() {
    std::vector<Dft_CNetworkRecord*> order;
    for (auto& network : m_diagram.Networks())
        if (TopLeft(*network) != nullptr) order.push_back(network.get());
    std::stable_sort(order.begin(), order.end(), [](const Dft_CNetworkRecord* a, const Dft_CNetworkRecord* b) {
        return Dft_ReadsBefore(TopLeft(*a), TopLeft(*b));
    });
    return order;
}

namespace {

// Execution order: every element comes after the elements that feed it (a
// walk back over the predecessors, which stops where a loop closes), the
// walks starting at the statements in reading order.
void Sequence(Dft_CElement* e, std::vector<Dft_CElement*>& seen, std::vector<Dft_CElement*>& order) {
    if (Dft_Contains(seen, e)) return;
    seen.push_back(e);
    for (Dft_CElement* p : e->predecessors) Sequence(p, seen, order);
    order.push_back(e);
}

}  // namespace

void Dft_CStWriter::Declare(Dft_CElement* e, const std::string& name, const std::string& type, bool instance) {
    const bool declared = instance ? m_symbols.DeclareInstance(name, type)
                                   : m_symbols.DeclareVariable(name, type.empty() ? "BOOLEAN" : type);
    if (declared) return;
    m_reporter.Report(dft_msg::NOT_DECLARED, name, e->x, e->y);
    ++m_failures;
}

// The temporaries of the network and the generated instances of its blocks.
void Dft_CStWriter::DeclareNetworkNames(const Dft_CNetworkRecord& network) {
    for (Dft_CElement* e : network.ordered) {
        if (e->kind == DFT_VAR && e->number == 0) {
            Dft_CElement* source = e->inputs.empty() ? nullptr : e->inputs[0];
            std::string type = e->typeName;
            if (type.empty() && source && source->kind == DFT_BOX && KindOfBlock(source) == Dft_ISymbols::FUNCTION)
                type = m_symbols.VariableType(ToUpperAscii(source->name));
            Declare(e, e->name, type, false);
        } else if (e->kind == DFT_BOX && KindOfBlock(e) == Dft_ISymbols::FB_TYPE) {
            Declare(e, InstanceName(e), ToUpperAscii(e->name), true);
        }
    }
}

void Dft_CStWriter::TranslateNetwork(Dft_CNetworkRecord& network) {
    m_diagram.InsertFanOutTemporaries(network.ordered);
    DeclareNetworkNames(network);
    std::vector<Dft_CElement*> statements;
    for (Dft_CElement* e : network.ordered)
        if (KeepsStatement(e)) Dft_InsertInReadingOrder(statements, e);
    std::vector<Dft_CElement*> seen, order;
    for (Dft_CElement* e : statements) Sequence(e, seen, order);
    for (Dft_CElement* e : order)
        if (KeepsStatement(e)) m_text += Statement(e) + ";\n";
}

int Dft_CStWriter::TranslateNetworks() {
    m_text.clear();
    m_closing.clear();
    m_failures = 0;
    for (Dft_CNetworkRecord* network : OrderNetworks()) TranslateNetwork(*network);
    m_text += "__GL " + std::string(kEndLabel) + ";\n" + m_closing;
    return m_failures;
}
