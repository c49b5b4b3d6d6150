// The pin type rules of operators (blocks without a symbol): their family
// decides what each kind of source and target may carry, and an operator
// without a type of its own takes the one its links demand.
#include <algorithm>

#include "toolchain/diagram/Dft_StWriter.h"
#include "platform/text/Text.h"

namespace {

using plat::text::ToUpperAscii;

// The name lists behind the families share no entry, so an operator has at most one family.
// NO_FAMILY makes both pin checks return without a fault. The enum is local to this file, so
// CheckOperatorBlockSource takes the family as an int.
enum Family { NO_FAMILY, ARITHMETIC, BOOLEAN_OP, CONVERSION, COMPARISON };

Family FamilyOf(const std::string& upper) {
    if (Dft_COperatorTable::IsArithmetic(upper)) return ARITHMETIC;
    if (Dft_COperatorTable::IsBoolean(upper)) return BOOLEAN_OP;
    if (Dft_COperatorTable::IsConversion(upper)) return CONVERSION;
    if (Dft_COperatorTable::IsComparison(upper)) return COMPARISON;
    return NO_FAMILY;
}

Family FamilyOf(const Dft_CElement* e) { return FamilyOf(ToUpperAscii(e->name)); }

// Compares whole names: INT is not found in "DINT,REAL", where a plain text search would match
// inside DINT.
bool InList(const std::string& type, const std::string& list) {
    const std::vector<std::string> names = Dft_Split(list, ',');
    return std::find(names.begin(), names.end(), type) != names.end();
}

// A comma means the type is still a choice among several; without one the text names a single type
// that must be met. Most branches below turn on this.
bool IsList(const std::string& types) { return types.find(',') != std::string::npos; }

// Lets an integer literal into a conversion whose list holds one of these types; arithmetic asks
// for DINT itself. With "INT,REAL" a conversion accepts the literal and arithmetic does not.
bool ListHasInteger(const std::string& list) {
    for (const char* t : {"DINT", "SINT", "INT", "LINT", "USINT", "UINT", "UDINT", "ULINT"})
        if (InList(t, list)) return true;
    return false;
}

// Tells whether two undecided operators could still agree on a type, without choosing one.
bool ListsShare(const std::string& text, const std::string& list) {
    for (const std::string& t : Dft_Split(text, ','))
        if (InList(t, list)) return true;
    return false;
}

// Tests the literal type of the element, not its typeName, which may just say ANA. A SINT literal
// fits INT, but Dft_CanWiden has no entry for REAL, so only REAL itself fits there.
bool Widens(const Dft_CElement* e, const std::string& to) { return Dft_CanWiden(e->GetLiteralType(), to); }

bool IsRailOrJump(uint16_t kind) { return kind == DFT_JMP || kind == DFT_RET || kind == DFT_ORR || kind == DFT_RPR; }

}  // namespace

// Returns 1 so that callers can add it to their fault count. It changes no type, and checking goes
// on after a fault.
int Dft_CStWriter::Mismatch(int32_t number, Dft_CElement* at, const std::string& type) {
    m_reporter.Report(number, at->name, at->x, at->y, type);
    return 1;
}

// Two linked operators agree on their type; an integer literal type widens.
int Dft_CStWriter::UnifyTypes(Dft_CElement* s, Dft_CElement* b) {
    // Callers pass a b that already has a type; an untyped s simply adopts it.
    if (s->typeName.empty()) {
        s->typeName = b->typeName;
        return 0;
    }
    const bool sAna = s->typeName == "ANA";
    const bool bAna = b->typeName == "ANA";
    if (!sAna && !bAna) return s->typeName == b->typeName ? 0 : Mismatch(dft_msg::TYPE_MISMATCH, s, b->typeName);
    // Only the ANA side may change. If s is ANA with literal type SINT and b is INT, s becomes
    // INT; two ANA sides match and both stay ANA.
    if (sAna && !bAna) {
        if (!Widens(s, b->typeName)) return Mismatch(dft_msg::TYPE_MISMATCH, s, b->typeName);
        s->typeName = b->typeName;
    } else if (bAna && !sAna) {
        if (!Widens(b, s->typeName)) return Mismatch(dft_msg::TYPE_MISMATCH, b, s->typeName);
        b->typeName = s->typeName;
    }
    return 0;
}

int Dft_CStWriter::CheckOperatorPins(Dft_CElement* b, const Dft_COperator& op) {
    return CheckOperatorOutputs(b, op) + CheckOperatorInputs(b, op);
}

int Dft_CStWriter::CheckOperatorOutputs(Dft_CElement* b, const Dft_COperator& op) {
    const Family family = FamilyOf(b);
    if (family == NO_FAMILY) return 0;
    int faults = 0;
    // For a conversion typeName holds the type it takes in, not the one it gives, so its result
    // comes from the table. Other families use the type already settled, if there is one.
    const std::string r = family == CONVERSION || b->typeName.empty() ? op.resultTypes : b->typeName;
    // Operator targets wait until the loop ends, because a variable target may first settle the
    // type of b that they have to match.
    std::vector<Dft_CElement*> operators;
    for (Dft_CElement* u : b->outputs) {
        if (u->kind == DFT_BOX) {
            const Family f = FamilyOf(u);
            // Boolean operators and blocks with a symbol are not collected;
            // CheckOperatorBlockSource and CheckInputPin test such a link from the target's side.
            if (f == CONVERSION || f == COMPARISON || f == ARITHMETIC) operators.push_back(u);
            continue;
        }
        // These families give BOOLEAN whatever their operands are, so ladder, rail and jump
        // targets fit without a test and only variables need one.
        if (family == BOOLEAN_OP || family == COMPARISON) {
            if (Dft_IsVariableLike(u->kind) && (u->typeName != "BOOLEAN" || !u->lookupFlag))
                faults += Mismatch(dft_msg::TYPE_MISMATCH, u, "BOOLEAN");
            continue;
        }
        // An array or structure takes no single result.
        if (Dft_IsVariableLike(u->kind) && !u->lookupFlag) {
            // ANA is shown as DINT in the message.
            faults += Mismatch(dft_msg::TYPE_MISMATCH, u, r == "ANA" ? "DINT" : r);
        } else if (Dft_IsVariableLike(u->kind)) {
            if (family == CONVERSION) {
                // The pairs count in one direction: a WORD result fits a UINT variable, but a UINT
                // result on a WORD variable is a mismatch.
                static const char* const same[][2] = {{"UINT", "WORD"}, {"USINT", "BYTE"}, {"UDINT", "DWORD"}, {"ULINT", "LWORD"}};
                bool ok = u->typeName == r;
                for (const auto& pair : same) ok = ok || (u->typeName == pair[0] && r == pair[1]);
                if (!ok) faults += Mismatch(dft_msg::TYPE_MISMATCH, u, r);
            } else if (IsList(r)) {
                // The variable decides among the allowed results: with "DINT,REAL" and a REAL
                // variable, b becomes REAL.
                if (InList(u->typeName, r)) b->typeName = u->typeName;
                else faults += Mismatch(dft_msg::TYPE_MISMATCH, u, r);
            } else if (r == "ANA") {
                if (Widens(b, u->typeName)) b->typeName = u->typeName;
                else faults += Mismatch(dft_msg::TYPE_MISMATCH, u, "DINT");
            } else if (u->typeName != r) {
                faults += Mismatch(dft_msg::TYPE_MISMATCH, u, r);
            }
        } else if (Dft_IsLadder(u->kind)) {
            // A conversion must give exactly BOOLEAN, while for arithmetic it is enough that
            // BOOLEAN is one of the choices, which then settles the type.
            if (family == CONVERSION ? r != "BOOLEAN" : !InList("BOOLEAN", r)) faults += Mismatch(dft_msg::TYPE_MISMATCH, u, r);
            else if (family == ARITHMETIC && IsList(r)) b->typeName = "BOOLEAN";
        } else if (IsRailOrJump(u->kind)) {
            if (family == CONVERSION || IsList(r)) {
                if (!InList("BOOLEAN", r) || (family == CONVERSION && r != "BOOLEAN")) faults += Mismatch(dft_msg::OUTPUT_TYPE_MISMATCH, b, r);
                else b->typeName = "BOOLEAN";
            } else if (r != "BOOLEAN") {
                // A rail or jump has no type of its own to blame, so the fault is reported at the
                // operator.
                faults += Mismatch(dft_msg::TYPE_MISMATCH, b, "BOOLEAN");
            }
        }
    }
    // Set before the operator targets are visited, so that UnifyTypes hands BOOLEAN to an untyped
    // arithmetic target.
    if (family == BOOLEAN_OP) b->typeName = "BOOLEAN";
    for (Dft_CElement* u : operators) {
        // Conversions and comparisons pass on their result type, since their typeName describes
        // operands. Arithmetic passes on its own type or, while it has none, takes that of a typed
        // target.
        if (family == CONVERSION) faults += ApplyOrCheckType(u, r);
        else if (family == COMPARISON) faults += ApplyOrCheckType(u, "BOOLEAN");
        else if (!b->typeName.empty()) faults += UnifyTypes(u, b);
        else if (!u->typeName.empty()) faults += ApplyOrCheckType(b, u->typeName);
    }
    return faults;
}

int Dft_CStWriter::CheckOperatorInputs(Dft_CElement* b, const Dft_COperator& op) {
    const Family family = FamilyOf(b);
    if (family == NO_FAMILY) return 0;
    int faults = 0;
    if (family == BOOLEAN_OP) b->typeName = "BOOLEAN";
    std::vector<Dft_CElement*> arithmetic;
    for (size_t i = 0; i < b->inputs.size(); ++i) {
        Dft_CElement* s = b->inputs[i];
        // An open pin has no source to test; CheckConnections reports missing inputs.
        if (s == nullptr) continue;
        // Read again for each input, because an earlier input may have settled the type of b. With
        // inputs "DINT,REAL", a REAL variable on pin 0 makes p REAL for pin 1.
        const std::string p = b->typeName.empty() ? op.inputTypes : b->typeName;
        const bool list = IsList(p);
        const bool negated = i < b->inputNegation.size() && b->inputNegation[i] == 1;
        if (family == ARITHMETIC && negated) {
            // Only "1 gain" already typed BOOLEAN may have a negated input; for the other
            // arithmetic operators DINT stands here, so negation is always a fault.
            const std::string own = b->name == "1 gain" ? b->typeName : "DINT";
            if (own != "BOOLEAN") faults += Mismatch(dft_msg::NEGATED_NOT_BOOLEAN, b, "");
        }
        auto fault = [&](Dft_CElement* at, const std::string& type) { faults += Mismatch(dft_msg::TYPE_MISMATCH, at, type); };
        if (Dft_IsVariableLike(s->kind)) {
            const std::string& t = s->typeName;
            if (family == BOOLEAN_OP) {
                if (t != "BOOLEAN" || !s->lookupFlag) faults += Mismatch(dft_msg::PIN_TYPE_MISMATCH, s, "BOOLEAN");
                continue;
            }
            // An array or structure is no operand.
            if (!s->lookupFlag) {
                fault(s, p == "ANA" ? "DINT" : p);
                continue;
            }
            // A conversion looks at the mark of its first pin. Arithmetic was tested above and is
            // left out of the next test, so one negation is not counted twice.
            const bool pinNegated = family == CONVERSION ? !b->inputNegation.empty() && b->inputNegation[0] == 1 : negated;
            if ((family == CONVERSION || family == COMPARISON) && pinNegated && t != "BOOLEAN")
                faults += Mismatch(dft_msg::NEGATED_NOT_BOOLEAN, b, "");
            if (family == COMPARISON) {
                if (list) {
                    if ((t != "ANA" && InList(t, p)) || (t == "ANA" && InList("DINT", p))) b->typeName = t;
                    else fault(s, p);
                } else if (p != t) {
                    // A literal after a typed operand takes that type: once a DINT variable has
                    // settled b, a SINT literal becomes DINT.
                    if (t == "ANA" && Widens(s, p)) s->typeName = p;
                    else fault(s, p);
                }
            } else if (list) {
                if (t != "ANA" && InList(t, p)) b->typeName = t;
                else if (t == "ANA" && (family == ARITHMETIC ? InList("DINT", p) : ListHasInteger(p))) b->typeName = "ANA";
                else fault(s, p);
            } else if (family == ARITHMETIC && t == "REAL" && p == "LREAL") {
                s->typeName = "LREAL";
            } else if (t != "ANA" && p != "ANA") {
                if (t != p) fault(s, p);
            } else if (t == "ANA" && p != "ANA") {
                if (Widens(s, p)) s->typeName = p;
                else fault(s, p);
            } else if (p == "ANA" && t != "ANA") {
                // Here the operator is the undecided side, so its own literal type must widen and
                // a failure is reported at b.
                if (Widens(b, t)) b->typeName = t;
                else fault(b, t);
            }
        } else if (Dft_IsLadder(s->kind)) {
            if (family == BOOLEAN_OP) continue;
            if (InList("BOOLEAN", p)) {
                // Only an open choice needs settling; a single p that passed the test is BOOLEAN
                // already.
                if (list) b->typeName = "BOOLEAN";
            } else if (family == COMPARISON) {
                fault(b, "BOOLEAN");
            } else if (list) {
                faults += Mismatch(family == CONVERSION ? dft_msg::TYPE_MISMATCH : dft_msg::PIN_TYPE_MISMATCH, s, p);
            } else {
                faults += Mismatch(family == CONVERSION ? dft_msg::TYPE_MISMATCH : dft_msg::PIN_TYPE_MISMATCH, b, "BOOLEAN");
            }
        } else if (s->kind == DFT_ORR || s->kind == DFT_LPR) {
            if (family == BOOLEAN_OP) continue;
            if (b->typeName.empty()) {
                if (p.find("BOOLEAN") != std::string::npos) b->typeName = "BOOLEAN";
                else faults += Mismatch(dft_msg::PIN_TYPE_MISMATCH, b, p);
            } else if (b->typeName != "BOOLEAN") {
                faults += Mismatch(dft_msg::PIN_TYPE_MISMATCH, b, b->typeName);
            }
        } else if (s->kind == DFT_BOX) {
            faults += CheckOperatorBlockSource(b, i, s, p, family);
            // Kept for a second pass, since a later input may settle the type. In (a + b) * c with
            // c REAL, the untyped + only has to share a type with *, then c makes * REAL.
            if (FamilyOf(s) == ARITHMETIC) arithmetic.push_back(s);
        }
    }
    // Arithmetic sources now follow the settled type; in the example above + becomes REAL. A
    // boolean operator needs no second pass, as its sources were held to BOOLEAN at once.
    if (family != BOOLEAN_OP && !b->typeName.empty())
        for (Dft_CElement* s : arithmetic) faults += UnifyTypes(s, b);
    return faults;
}

// A block feeding an operator: its output type, or its family's types,
// must fit the operator's input types p.
int Dft_CStWriter::CheckOperatorBlockSource(Dft_CElement* b, size_t i, Dft_CElement* s, const std::string& p,
                                            int family) {
    const bool list = IsList(p);
    auto fault = [&](Dft_CElement* at, const std::string& type) { return Mismatch(dft_msg::TYPE_MISMATCH, at, type); };
    // The class name goes first because an instance's own name does not tell its type.
    const std::string upper = ToUpperAscii(s->className.empty() ? s->name : s->className);
    if (KindOfBlock(s) != Dft_ISymbols::NONE) {
        const std::string out = m_symbols.OutputType(upper, i < b->sourcePins.size() ? b->sourcePins[i] : 0);
        // An output whose type the symbols do not give is accepted without a test.
        if (out.empty()) return 0;
        if (family == BOOLEAN_OP) return out == "BOOLEAN" ? 0 : fault(s, "BOOLEAN");
        if (list) {
            if (!InList(out, p)) return fault(s, p);
            b->typeName = out;
        } else if (p == "ANA") {
            if (!Widens(b, out)) return fault(s, out);
            b->typeName = out;
        } else if (out != p) {
            return fault(s, p);
        }
        return 0;
    }
    const Dft_COperator* sop = m_operators.FindOperator(upper);
    const std::string results = sop == nullptr ? std::string() : sop->resultTypes;
    switch (FamilyOf(upper)) {
    case ARITHMETIC: {
        if (family == BOOLEAN_OP) {
            if (s->typeName == "BOOLEAN") return 0;
            // An untyped arithmetic source is settled as BOOLEAN if its results allow that, so its
            // own check later sees the choice made here.
            if (s->typeName.empty() && InList("BOOLEAN", results)) {
                s->typeName = "BOOLEAN";
                return 0;
            }
            return fault(s, "BOOLEAN");
        }
        // With a settled type t is one name; without one it is the whole result list, which must
        // not be copied into a typeName.
        const bool fromName = !s->typeName.empty();
        const std::string t = fromName ? s->typeName : results;
        if (list) {
            // Sharing one type is enough here, and neither side is settled yet.
            if (!fromName) return ListsShare(t, p) ? 0 : fault(s, p);
            if (t == "ANA") return InList("DINT", p) ? 0 : fault(s, p);
            if (!InList(t, p)) return fault(s, p);
            b->typeName = t;
            return 0;
        }
        if (family == CONVERSION) return 0;
        if (!fromName) {
            // The target's single type picks from the source's results: p REAL against "DINT,REAL"
            // makes s REAL.
            if ((p != "ANA" && InList(p, t)) || (p == "ANA" && InList("DINT", t))) {
                s->typeName = p;
                return 0;
            }
            return family == COMPARISON ? 0 : fault(s, p);
        }
        if (t != "ANA" && p != "ANA") return t == p ? 0 : fault(s, p);
        if (t == "ANA") {
            if (!Widens(b, p)) return fault(s, p);
            b->typeName = p;
            return 0;
        }
        if (!Widens(s, t)) return fault(b, t);
        s->typeName = t;
        return 0;
    }
    case BOOLEAN_OP:
    case COMPARISON:
        if (family == BOOLEAN_OP) return 0;
        if (list ? !InList("BOOLEAN", p) : p != "BOOLEAN") return fault(s, p);
        // A comparison records its operand type even when p is a single name, because p may come
        // from the table while typeName is still empty.
        if (list || family == COMPARISON) b->typeName = "BOOLEAN";
        return 0;
    case CONVERSION: {
        const std::vector<std::string> r = Dft_Split(results, ',');
        // Only the first listed result of a conversion counts; without a table entry it is empty.
        const std::string first = r.empty() ? std::string() : r.front();
        if (family == BOOLEAN_OP) return results == "BOOLEAN" ? 0 : fault(s, "BOOLEAN");
        if (list) {
            if (!InList(first, p)) return fault(s, p);
            b->typeName = first;
        } else if (p == "ANA" && family != COMPARISON) {
            if (!Widens(b, first)) return fault(b, first);
            b->typeName = first;
        } else if (p != first) {
            return fault(s, p);
        } else if (family == COMPARISON) {
            b->typeName = first;
        }
        return 0;
    }
    // A source that is neither a known block nor in a family is accepted without a test.
    default: return 0;
    }
}
