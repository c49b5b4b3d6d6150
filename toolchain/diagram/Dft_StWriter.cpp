#include "toolchain/diagram/Dft_StWriter.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/text/Text.h"

namespace {

using plat::text::ToUpperAscii;

constexpr const char* kEndLabel = "__LG0000";

std::string Not(const std::string& x) { return Dft_Not(x); }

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
}  // namespace

// ---- checks ----

// A variable's type, access mode and shape; a member of an SFC child
// cannot be named from here.
int Dft_CStWriter::CheckVariable(Dft_CElement* e, const std::string& required) {
    // A literal has no symbol; a contact or coil on one still takes a value
    // of the type it needs (TRUE, not a number or a time).
    if (LooksLikeLiteral(e->name)) {
        e->typeName = LiteralType(e->name);
        return required.empty() ? 0 : CheckVariableType(e, required);
    }
    const std::string upper = ToUpperAscii(e->name);
    // A name the table does not know may be a path to a member or element.
    Dft_CSymbolInfo info = m_symbols.Describe(upper);
    if (!info.found && upper.find('.') != std::string::npos) info = m_symbols.DescribePath(upper);
    e->typeName = m_symbols.VariableType(upper);
    if (e->typeName.empty() && info.found)  // an array or its element, a structure
        e->typeName = info.array || info.scalar ? info.elementType : info.typeName;
    if (e->typeName.empty()) {
        m_reporter.ReportModule0(m_symbols.UnresolvedMessage(upper), e->name, e->x, e->y);
        return 1;
    }
    e->accessMode = info.access;
    e->hasSymbol = info.found ? 1 : 0;
    e->isArray = info.array ? 1 : 0;
    e->symbolType = info.typeName;
    // Direct addresses, and qualified and indexed names not read as a path,
    // reach one value.
    e->lookupFlag = info.scalar || upper[0] == '%' || (!info.found && upper.find_first_of(".[") != std::string::npos)
                        ? 1
                        : 0;
    if (const size_t dot = upper.find('.'); dot != std::string::npos && dot > 0 &&
                                            m_symbols.Describe(upper.substr(0, dot)).sfcChild) {
        m_reporter.Report(dft_msg::SFC_CHILD_MEMBER, e->name, e->x, e->y);
        return 1;
    }
    if (!required.empty() && e->typeName != required) {
        m_reporter.Report(dft_msg::TYPE_MISMATCH, e->name, e->x, e->y, required);
        return 1;
    }
    if (!required.empty() && e->lookupFlag == 0) {
        m_reporter.Report(dft_msg::CONTACT_NOT_SCALAR, e->name, e->x, e->y);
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

void Dft_CStWriter::GroupParameters() {
    auto& records = m_diagram.ParameterRecords();
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (e->kind != DFT_PAR) continue;
        auto record = std::find_if(records.begin(), records.end(),
                                   [e](const Dft_CParameterRecord& r) { return r.number == e->inputCount; });
        if (record == records.end()) continue;
        record->elementNumbers.push_back(e->number);
        record->inputPins.push_back(e->outputCount);
        record->texts.push_back(e->name);
        record->used = 0;
        e->inputCount = 1;
        e->outputCount = 1;
    }
}

int Dft_CStWriter::CheckElements() {
    const int faults = FirstCheck();
    return faults != 0 ? faults : SecondCheck();
}

int Dft_CStWriter::FirstCheck() {
    int faults = 0;
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (e->number == 0) continue;
        if (e->kind == DFT_VAR || e->kind == DFT_CST) {
            faults += CheckVariable(e, "");
        } else if (Dft_IsLadder(e->kind)) {
            faults += CheckVariable(e, "BOOLEAN");
        } else if (e->kind == DFT_RET || e->kind == DFT_LPR || e->kind == DFT_ORR) {
            e->typeName = "BOOLEAN";
        } else if (e->kind == DFT_JMP) {
            e->typeName = "BOOLEAN";
            const auto& pinless = m_diagram.PinlessElements();
            // Names differ in case alone as the compiler's labels do not.
            const std::string label = ToUpperAscii(e->name);
            const bool found = std::any_of(pinless.begin(), pinless.end(), [&](const Dft_CElement* l) {
                return l->kind == DFT_LAB && ToUpperAscii(l->name) == label && l->number != e->number;
            });
            if (!found) {
                m_reporter.Report(dft_msg::LABEL_MISSING, e->name, e->x, e->y);
                ++faults;
            }
        }
    }
    for (const Dft_CElement* e : m_diagram.PinlessElements()) {
        if (!m_symbols.Describe(ToUpperAscii(e->name)).sfcChild) continue;
        m_reporter.Report(dft_msg::SFC_CHILD_CALLED, e->name, e->x, e->y);
        ++faults;
    }
    for (Dft_CElement* e : m_diagram.Elements()) {
        if (e->kind != DFT_BOX || m_operators.FindOperator(ToUpperAscii(e->name)) != nullptr) continue;
        if (KindOfBlock(e) == Dft_ISymbols::NONE) {
            m_reporter.Report(dft_msg::UNKNOWN_BLOCK, e->name, e->x, e->y);
            ++faults;
        } else if (m_symbols.Describe(ToUpperAscii(e->name)).sfcChild) {
            m_reporter.Report(dft_msg::SFC_CHILD_CALLED, e->name, e->x, e->y);
            ++faults;
        }
    }
    return faults;
}

int Dft_CStWriter::SecondCheck() {
    int faults = CheckConnections();
    if (faults != 0) return faults;
    // Blocks after the variables: their pins read the variables' types;
    // operators first, then the calls that their results feed.
    for (Dft_CElement* e : m_diagram.Elements())
        if (e->kind == DFT_BOX && m_operators.FindOperator(ToUpperAscii(e->name)) != nullptr) faults += CheckBlock(e);
    for (Dft_CElement* e : m_diagram.Elements())
        if (e->kind == DFT_BOX && m_operators.FindOperator(ToUpperAscii(e->name)) == nullptr)
            faults += CheckSymbolBlock(e);
    return faults + CheckElementLinks();
}

// ---- element texts ----

Dft_ISymbols::BlockKind Dft_CStWriter::KindOfBlock(const Dft_CElement* box) const {
    return m_symbols.KindOfBlock(box->className.empty() ? ToUpperAscii(box->name) : box->className);
}

void Dft_CStWriter::InitElementText(Dft_CElement* e) {
    e->text = e->name;
    if (e->kind == DFT_BOX) {
        ClassifyBlock(e);
        return;
    }
    e->translationKind = e->kind;
    // Inside a function block its own data is written without the block's name.
    if (e->kind == DFT_VAR && m_settings.pouKind == Dft_CCompileSettings::FUNCTION_BLOCK &&
        m_symbols.IsBlockMember(ToUpperAscii(e->name))) {
        const size_t dot = e->name.find('.');
        if (dot != std::string::npos) e->name = e->text = e->name.substr(dot + 1);
    }
    if (e->kind == DFT_CTI) e->text = Not(e->name);
    if (e->kind == DFT_CTP) e->text = "(" + e->name + " & " + Not(MakeMemo(e)) + ")";
    if (e->kind == DFT_CTN) e->text = "(" + Not(e->name) + " & (" + MakeMemo(e) + "))";
}

void Dft_CStWriter::ClassifyBlock(Dft_CElement* box) {
    const std::string upper = ToUpperAscii(box->name);
    if (box->className.empty()) box->className = upper;
    const std::string open = box->inputCount == 0 ? "()" : "(";
    // A name of the operator table is an operator, though the block list
    // also holds it as a standard function (AND, OR, ADD...): written as a
    // call, the front end refuses it where an operand is expected.
    const bool isOperator = m_operators.FindOperator(upper) != nullptr;
    switch (isOperator ? Dft_ISymbols::NONE : KindOfBlock(box)) {
    case Dft_ISymbols::FUNCTION:
        box->text = upper + open;
        box->translationKind = DFT_TK_FUNCTION;
        break;
    case Dft_ISymbols::FB_INSTANCE:
        box->text = box->name + open;
        box->translationKind = DFT_TK_FB_INSTANCE;
        box->executable = 1;
        break;
    case Dft_ISymbols::FB_TYPE:
        box->translationKind = DFT_TK_FB_TYPE;
        box->text = MakeInstanceName(box) + open;
        box->executable = 1;
        break;
    default:
        if (Dft_COperatorTable::IsConversion(upper)) {
            box->text = upper + "(";
            box->translationKind = DFT_TK_CONVERSION;
        } else {
            box->translationKind = DFT_TK_OPERATOR;
            if (upper == "1 GAIN") box->name = box->text = "1";
            if (upper == "NEG" || upper == "NOT") box->text = upper;
        }
    }
    box->initialTranslationKind = box->translationKind;
}

// "__INST", the block's number and its type name; declared once.
std::string Dft_CStWriter::MakeInstanceName(Dft_CElement* box) {
    const std::string name = "__INST" + std::to_string(box->number) + box->className;
    box->name = name;
    box->translationKind = DFT_TK_FB_INSTANCE;
    if (!m_orderMode && m_instances.insert(name).second && !m_symbols.DeclareInstance(name, box->className))
        ++m_instanceErrors;
    return name;
}

// "__MEMO", for a body after the POU's first its number and "_", the
// contact's name with "." and "[" made "_" and "]" dropped, in upper case,
// "_" and the contact's number: every edge contact keeps the value it read
// at its own evaluation before, so two contacts on one variable each see its
// change, also two of one number in two actions of a chart. The memory takes
// that value right after the last statement that reads the contact
// (EmitNetworks), also one an earlier build declared already (a block's
// member).
std::string Dft_CStWriter::MakeMemo(const Dft_CElement* contact) {
    std::string memo = "__MEMO";
    if (m_settings.body > 0) memo += std::to_string(m_settings.body) + "_";
    for (char c : ToUpperAscii(contact->name)) {
        if (c == ']') continue;
        memo += (c == '.' || c == '[') ? '_' : c;
    }
    memo += "_" + std::to_string(contact->number);
    if (m_memos.emplace(memo, contact->name).second) DeclareEdgeVariable(memo, *contact);
    return memo;
}

void Dft_CStWriter::DeclareEdgeVariable(const std::string& name, const Dft_CElement& at) {
    if (m_orderMode || !m_symbols.VariableType(name).empty() || m_symbols.DeclareVariable(name, "BOOLEAN")) return;
    m_reporter.Report(dft_msg::NOT_DECLARED, name, at.x, at.y);
    ++m_warnings;
}

// The instance name of a function block and "." and the output parameter
// that feeds target; the source takes that parameter's type.
std::string Dft_CStWriter::OutputReference(Dft_CElement* source, const Dft_CElement* target) {
    int pin = -1;
    if (target->kind == DFT_BOX || target->kind == DFT_ORR) {
        const int at = target->currentInputPin;
        if (at >= 0 && static_cast<size_t>(at) < target->sourcePins.size()) pin = target->sourcePins[at];
    } else {
        for (size_t k = 0; k < source->outputs.size(); ++k) {
            const Dft_CElement* t = source->outputs[k];
            if (t->name == target->name && t->number == target->number) {
                pin = source->outputPins[k];
                break;
            }
        }
    }
    if (pin < 0) return source->name;
    const std::string output = m_symbols.OutputName(source->className, static_cast<uint16_t>(pin));
    if (output.empty()) return source->name;
    const std::string type = m_symbols.OutputType(source->className, static_cast<uint16_t>(pin));
    if (!type.empty()) source->typeName = type;
    return source->name + "." + output;
}

// An operator over literals alone typed SINT is computed as ANY_TO_SINT of
// the expression; true when the text was rewritten.
bool Dft_CStWriter::WrapConstantOperation(Dft_CElement* e) {
    if (e->typeName == "DINT" || e->text.size() < 2) return false;
    const std::string inner = e->text.substr(1, e->text.size() - 2);
    const std::string separator = e->name;
    if (separator.empty()) return false;
    size_t from = 0;
    for (;;) {
        const size_t at = inner.find(separator, from);
        std::string part = inner.substr(from, at == std::string::npos ? std::string::npos : at - from);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!IsLiteralConstant(part)) return false;
        if (at == std::string::npos) break;
        from = at + separator.size();
    }
    e->text = "ANY_TO_SINT" + e->text;
    return true;
}

void Dft_CStWriter::SintCheck(Dft_CElement* q) {
    if (q->translationKind != DFT_TK_OPERATOR || q->typeName != "SINT") return;
    if (!WrapConstantOperation(q)) return;
    m_reporter.Report(dft_msg::SINT_OPERATION, q->name, q->x, q->y);
    ++m_warnings;
}

namespace {

// A block called through a symbol of its own (not an operator or a built-in function).
bool HasBlockSymbol(const Dft_CElement* e) {
    return e->kind == DFT_BOX && (e->translationKind == DFT_TK_FUNCTION || e->translationKind == DFT_TK_FB_TYPE ||
                                  e->translationKind == DFT_TK_FB_INSTANCE);
}

}  // namespace

std::string Dft_CStWriter::BlockSymbolName(const Dft_CElement* box) const {
    return box->className.empty() ? ToUpperAscii(box->name) : box->className;
}

std::string Dft_CStWriter::InferVariableType(Dft_CElement* v) {
    for (Dft_CElement* q : v->successors) {
        if (Dft_IsVariableLike(q->kind)) {
            if (q->typeName.empty()) q->typeName = m_symbols.VariableType(ToUpperAscii(q->name));
            if (!q->typeName.empty()) v->typeName = q->typeName;
            return v->typeName;
        }
        if (Dft_COperatorTable::IsConversion(q->name)) continue;
        const auto fed = std::find(q->inputs.begin(), q->inputs.end(), v);
        const auto pin = static_cast<uint16_t>(fed - q->inputs.begin());
        std::string type = q->typeName;
        if (HasBlockSymbol(q)) type = fed == q->inputs.end() ? std::string() : m_symbols.InputType(BlockSymbolName(q), pin);
        if (!type.empty()) {
            v->typeName = type;
            return type;
        }
    }
    for (const Dft_CElement* r : v->predecessors) {
        std::string type;
        if (Dft_IsVariableLike(r->kind)) {
            type = r->typeName;
        } else if (Dft_COperatorTable::IsConversion(r->name)) {
            const std::vector<std::string> results = m_operators.AllowedResultTypes(r->name);
            if (!results.empty()) type = results.front();
        } else if (HasBlockSymbol(r)) {
            const auto at = std::find(v->inputs.begin(), v->inputs.end(), r);
            const uint16_t pin = at == v->inputs.end() ? 0 : v->sourcePins[static_cast<size_t>(at - v->inputs.begin())];
            type = m_symbols.OutputType(BlockSymbolName(r), pin);
        } else {
            continue;
        }
        if (!type.empty()) v->typeName = type;
        break;
    }
    return v->typeName;
}

std::string Dft_CStWriter::OutputTypeForTemporary(Dft_CElement* temporary, const Dft_CElement* source,
                                                  uint16_t pin) {
    if (source->kind == DFT_BOX &&
        (source->translationKind == DFT_TK_FB_TYPE || source->translationKind == DFT_TK_FB_INSTANCE)) {
        const std::string type = m_symbols.OutputType(BlockSymbolName(source), pin);
        if (!type.empty()) return type;
    }
    return InferVariableType(temporary);
}

// Variables the translation made in the current network: fan-out and
// feedback temporaries, typed by what they store or what they feed.
void Dft_CStWriter::DeclareTemporaries() {
    for (Dft_CElement* e : *m_current) {
        if (e->number != 0 || e->kind != DFT_VAR) continue;
        const std::string upper = ToUpperAscii(e->name);
        if (!m_symbols.VariableType(upper).empty() || m_declared.count(upper)) continue;
        std::string type = e->typeName;
        if (e->memoryOutput) {
            m_declared.insert(upper);
            if (type.empty() && !e->predecessors.empty()) type = e->predecessors.front()->typeName;
            if (type.empty()) type = "BOOLEAN";
            // The memory of an array or structure output is no value of the
            // memory lists: it is a variable of the output's shape.
            const bool composite = !e->valueBlock.empty() && m_symbols.IsCompositeOutput(e->valueBlock, e->valuePin);
            if (composite ? !m_symbols.DeclareValueVariable(e->name, type, e->valueBlock, e->valuePin)
                      : AddMemoryVariable(e->name, type) != 0) {
                m_reporter.Report(dft_msg::NOT_DECLARED, e->name, e->x, e->y);
                ++m_warnings;
            }
            continue;
        }
        if (type.empty()) {
            const Dft_CElement* source = e->predecessors.empty() ? nullptr : e->predecessors.front();
            type = source != nullptr ? OutputTypeForTemporary(e, source, e->sourcePins.empty() ? 0 : e->sourcePins[0])
                                     : InferVariableType(e);
        }
        if (type.empty()) type = "BOOLEAN";
        e->typeName = type;
        m_declared.insert(upper);
        if (!m_symbols.DeclareTemporary(e->name, type, e->valueBlock, e->valuePin)) {
            m_reporter.Report(dft_msg::NOT_DECLARED, e->name, e->x, e->y);
            ++m_warnings;
        }
    }
}

bool Dft_CStWriter::IsLiteralConstant(const std::string& text) const {
    const std::string upper = ToUpperAscii(text);
    return std::any_of(m_constants.begin(), m_constants.end(), [&](const Dft_CConstant& c) { return c.text == upper; });
}

// ---- emission ----

namespace {

// p is written before b: an earlier sequence number; on equal numbers the
// write of a temporary before its read, else the smaller depth.
bool EmitsBefore(const Dft_CElement* p, const Dft_CElement* b) {
    if (p->sequence != b->sequence) return p->sequence < b->sequence;
    if (p->temporary && b->temporary) return p->text.rfind(p->name, 0) == 0;
    return p->depth < b->depth;
}

bool IsOrderedElement(const Dft_CElement* e) {
    if (e->kind == DFT_BOX || (e->kind >= DFT_ORR && e->kind <= DFT_RLR)) return true;
    return e->text.empty() || (e->kind == DFT_VAR && e->depth > 0);
}

}  // namespace

namespace {

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ']' || c == '%';
}

// The statement assigns the variable: its name stands before a ":=".
bool AssignsVariable(const std::string& statement, const std::string& variable) {
    const std::string text = ToUpperAscii(statement), name = ToUpperAscii(variable);
    if (name.empty()) return false;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if (at > 0 && IsNameCharacter(text[at - 1])) continue;
        size_t after = at + name.size();
        while (after < text.size() && text[after] == ' ') ++after;
        if (text.compare(after, 2, ":=") == 0) return true;
    }
    return false;
}

}  // namespace

std::vector<Dft_CStWriter::MemoUpdate> Dft_CStWriter::MemoUpdates(const std::vector<Dft_CElement*>& work) {
    std::vector<MemoUpdate> updates(work.size());
    if (m_memos.empty()) return updates;
    // A contact's text holds its memory as "NOT(m)" or "(m)".
    std::vector<std::string> met;
    std::unordered_map<std::string, size_t> last;
    for (size_t i = 0; i < work.size(); ++i) {
        const std::string& text = work[i]->text;
        for (size_t at = text.find("__MEMO"); at != std::string::npos;
             at = text.find("__MEMO", at + 1)) {
            const size_t end = text.find(')', at);
            if (end == std::string::npos) break;
            std::string memo = text.substr(at, end - at);
            if (m_memos.count(memo) == 0) continue;
            if (last.count(memo) == 0) met.push_back(memo);
            last[memo] = i;
        }
    }
    for (const std::string& memo : met) {
        const size_t i = last[memo];
        const std::string& variable = m_memos.at(memo);
        if (!AssignsVariable(work[i]->text + work[i]->trailer, variable)) {
            updates[i].after += memo + " := " + variable + ";\n";
            continue;
        }
        // The statement writes the variable after its contact read it: the
        // memory takes the value read, kept before the statement runs.
        const std::string read = memo + "_READ";
        DeclareEdgeVariable(read, *work[i]);
        updates[i].before += read + " := " + variable + ";\n";
        updates[i].after += memo + " := " + read + ";\n";
    }
    return updates;
}

std::string Dft_CStWriter::JumpLabel(const std::string& name) const {
    return "__LG_" + (m_settings.body > 0 ? std::to_string(m_settings.body) + "_" : std::string()) + name;
}

std::string Dft_CStWriter::EndLabel() const {
    return m_settings.body > 0 ? kEndLabel + ("_" + std::to_string(m_settings.body)) : std::string(kEndLabel);
}

void Dft_CStWriter::EmitStatement(const Dft_CElement& e, const MemoUpdate& updates) {
    std::string text = e.text;
    const size_t jump = text.find(" then __GJ ");
    if (!updates.after.empty() && (e.kind == DFT_JMP || e.kind == DFT_RET) && jump != std::string::npos) {
        std::string inside = updates.after;
        std::replace(inside.begin(), inside.end(), '\n', ' ');
        text.insert(jump + 6, inside);
    }
    m_text += updates.before;
    if (!text.empty()) m_text += text + ";\n";
    m_text += e.trailer + updates.after;
}

int32_t Dft_CStWriter::EmitNetworks(int32_t* otherCount, int32_t* orderArray, int32_t* otherArray) {
    m_executed.clear();
    m_notExecuted.clear();
    std::set<uint16_t> seen;
    for (Dft_CNetworkRecord* network : m_order) {
        std::vector<Dft_CElement*> work;
        for (Dft_CElement* p : network->ordered) {
            // The work list stays ordered by sequence number: p goes after
            // every smaller number and before every larger one, and among
            // its equals before the first one it is written before.
            auto at = std::lower_bound(work.begin(), work.end(), p->sequence,
                                       [](const Dft_CElement* b, int32_t sequence) { return b->sequence < sequence; });
            while (at != work.end() && (*at)->sequence == p->sequence && !EmitsBefore(p, *at)) ++at;
            work.insert(at, p);
        }
        // The statements in the order they run; the same walk lists the
        // elements executed, so the order shown is the order compiled.
        const std::vector<MemoUpdate> updates = m_orderMode ? std::vector<MemoUpdate>() : MemoUpdates(work);
        for (size_t i = 0; i < work.size(); ++i) {
            Dft_CElement* e = work[i];
            if (!m_orderMode) EmitStatement(*e, updates[i]);
            seen.insert(e->number);
            if (e->number == 0) continue;
            const uint16_t k = e->translationKind;
            bool executed = e->executable != 0;
            if ((e->kind == DFT_BOX || k == DFT_TK_CONVERSION || k == DFT_TK_OPERATOR || k == DFT_TK_EXPRESSION) &&
                executed) {
                const size_t linked = e->inputs.size() - static_cast<size_t>(std::count(e->inputs.begin(), e->inputs.end(), nullptr));
                if (linked < e->inputCount) executed = false;
                if (!e->typedBox && e->outputs.empty()) executed = false;
            }
            if (executed)
                m_executed.push_back(e->number);
            else if (IsOrderedElement(e))
                m_notExecuted.push_back(e->number);
        }
    }
    for (const Dft_CElement* e : m_diagram.Elements())
        if (IsOrderedElement(e) && !seen.count(e->number)) m_notExecuted.push_back(e->number);
    if (orderArray != nullptr) std::copy(m_executed.begin(), m_executed.end(), orderArray);
    if (otherArray != nullptr) std::copy(m_notExecuted.begin(), m_notExecuted.end(), otherArray);
    if (otherCount != nullptr) *otherCount = static_cast<int32_t>(m_notExecuted.size());
    m_text += "__GL " + EndLabel() + ";\n";
    return static_cast<int32_t>(m_executed.size());
}

// ---- memory variables ----

std::string Dft_CanonicalTypeName(const std::string& name) {
    static const std::map<std::string, std::string> names = {
        {"BOOLEAN", "BOOL"}, {"BOOL", "BOOL"}, {"BYTE", "USINT"}, {"WORD", "UINT"}, {"DWORD", "UDINT"},
        {"LWORD", "ULINT"}, {"DINT", "DINT"}, {"REAL", "REAL"}, {"STRING", "STRING"}, {"TIME", "TIME"},
        {"SINT", "SINT"}, {"INT", "INT"}, {"LINT", "LINT"}, {"USINT", "USINT"}, {"UINT", "UINT"},
        {"UDINT", "UDINT"}, {"ULINT", "ULINT"}, {"DATE", "DATE"}, {"LREAL", "LREAL"}};
    auto at = names.find(name);
    return at == names.end() ? std::string() : at->second;
}

int Dft_CStWriter::AddMemoryVariable(const std::string& name, const std::string& type) {
    static const std::map<std::string, int> lists = {
        {"BOOL", 0}, {"SINT", 1}, {"USINT", 1}, {"INT", 2}, {"UINT", 2}, {"DINT", 3}, {"UDINT", 3}, {"REAL", 4},
        {"TIME", 5}, {"DATE", 5}, {"STRING", 6}, {"LINT", 7}, {"ULINT", 7}, {"LREAL", 7}};
    const std::string canonical = Dft_CanonicalTypeName(type);
    auto at = lists.find(canonical);
    if (at == lists.end()) return 1;
    m_memories[at->second].emplace_back(name, canonical);
    return 0;
}

std::vector<std::pair<std::string, std::string>> Dft_CStWriter::CombinedMemoryList() const {
    std::vector<std::pair<std::string, std::string>> combined;
    for (int list : {0, 1, 3, 4, 5, 6, 2, 7})
        combined.insert(combined.end(), m_memories[list].begin(), m_memories[list].end());
    return combined;
}

int Dft_CStWriter::DeclareMemoryVariables() {
    const auto combined = CombinedMemoryList();
    if (m_settings.pouKind == Dft_CCompileSettings::FUNCTION) return 1;
    if (m_settings.pouKind == Dft_CCompileSettings::FUNCTION_BLOCK) return DeclareBlockMemories(combined);
    if (!m_settings.reserve) return 1;
    for (const auto& [name, type] : combined) {
        if (!m_symbols.VariableType(plat::text::ToUpperAscii(name)).empty()) continue;
        if (!m_symbols.DeclareVariable(name, type == "BOOL" ? "BOOLEAN" : type)) {
            m_reporter.Report(dft_msg::NOT_DECLARED, name, 0, 0);
            ++m_warnings;
        }
    }
    return 1;
}

// The block keeps the instance size its previous build recorded: the new
// memories take from the room left, the rest is filled with BOOLs. On a
// first build the request's reserve is the room the filler takes.
int Dft_CStWriter::DeclareBlockMemories(const std::vector<std::pair<std::string, std::string>>& memories) {
    int result = 1;
    int32_t previous = 0;
    const int32_t current = m_symbols.BlockDataSize();
    const bool found = m_symbols.PreviousBlockSize(previous);
    int32_t remaining = found ? previous - current : m_settings.reserve ? m_settings.reserveSize : 0;
    if (m_settings.reserve) {
        for (const auto& [name, type] : memories) {
            if (found) remaining -= m_symbols.TypeSize(type);
            if (remaining < 0 && !m_settings.simulator) {
                m_reporter.Report(dft_msg::RESERVE_EXCEEDED, m_reporter.pou, 0, 0);
                result = 0;
                break;
            }
            const std::string typeName = type == "BOOL" ? "BOOLEAN" : type;
            if (m_symbols.VariableType(plat::text::ToUpperAscii(name)).empty() &&
                !m_symbols.DeclareVariable(name, typeName)) {
                m_reporter.Report(dft_msg::NOT_DECLARED, name, 0, 0);
                ++m_warnings;
            }
        }
    }
    if (found) remaining = previous - m_symbols.BlockDataSize();
    if (remaining > 0 && !m_symbols.DeclareFiller(remaining)) {
        m_reporter.Report(dft_msg::NOT_DECLARED, "__MO_BPARAM", 0, 0);
        ++m_warnings;
    }
    return result;
}

void Dft_CStWriter::WriteMemoryList(const std::string& outputPath) const {
    if (m_orderMode) return;
    const std::string path = outputPath + ".fmo";
    const auto combined = CombinedMemoryList();
    if (!m_settings.reserve || combined.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    std::ofstream out(path, std::ios::trunc);
    for (const auto& [name, type] : combined) out << name << "," << type << "\n";
}
