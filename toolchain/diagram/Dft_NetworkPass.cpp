// The network pass of the ST writer: network order, start elements, the walk
// over predecessors and successors with its sequence numbers, and the release
// of sources whose text a target took in whole.
#include <algorithm>

#include "toolchain/diagram/Dft_Network.h"
#include "toolchain/diagram/Dft_StWriter.h"
#include "platform/text/Text.h"
#include "platform/trace/QzCTrace.h"

namespace {

using dft_text::StartsWith;

bool IsTemporaryName(const std::string& name) { return StartsWith(name, "__MO_") || StartsWith(name, "__EDTMP"); }

// True for an empty list, so a caller that needs at least one entry must test for that itself.
bool AllOf(const std::vector<Dft_CElement*>& list, bool (*test)(const Dft_CElement*)) {
    return std::all_of(list.begin(), list.end(), test);
}

bool IsLeftRail(const Dft_CElement* e) { return e->kind == DFT_LPR; }
bool IsBareTemporary(const Dft_CElement* e) { return IsTemporaryName(e->name) && e->predecessors.empty(); }

// The first element in reading order that is not a rail (the last element
// met from the back when all are rails).
const Dft_CElement* TopLeft(const std::vector<Dft_CElement*>& list) {
    const Dft_CElement* best = nullptr;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const Dft_CElement* e = *it;
        if (e->kind == DFT_LPR || e->kind == DFT_RPR) continue;
        if (best == nullptr || Dft_ReadsBefore(e, best)) best = e;
    }
    return best != nullptr ? best : (list.empty() ? nullptr : list.front());
}

// Removes the link on both sides; the walk uses these two lists as its remaining work.
void Unlink(Dft_CElement* s, Dft_CElement* p) {
    Dft_Remove(s->successors, p);
    Dft_Remove(p->predecessors, s);
}

}  // namespace

// Top to bottom by each network's top-left element (for a network of rails
// alone its first element); networks of equal places keep their order, and
// those without elements go last. Each network's top-left element is found
// once.
std::vector<Dft_CNetworkRecord*> Dft_CStWriter::OrderNetworks() {
    std::vector<std::pair<const Dft_CElement*, Dft_CNetworkRecord*>> tops;
    for (auto& network : m_diagram.Networks()) tops.emplace_back(TopLeft(network->ordered), network.get());
    std::stable_sort(tops.begin(), tops.end(), [](const auto& a, const auto& b) {
        // A missing element must be tested before the comparison. Two networks without elements
        // compare as equal, which keeps the ordering valid for the sort.
        return a.first != nullptr && (b.first == nullptr || Dft_ReadsBefore(a.first, b.first));
    });
    std::vector<Dft_CNetworkRecord*> order;
    for (const auto& [top, network] : tops) order.push_back(network);
    return order;
}

// All networks are walked before the failure flags are tested, so one bad network does not stop
// the others. Returns 1 on success and 0 on failure; a failed walk is traced ahead of instance
// errors.
int Dft_CStWriter::TranslateNetworks() {
    m_order = OrderNetworks();
    m_diagram.SetOutputTypes([this](const Dft_CElement* block, uint16_t pin) {
        if (m_orderMode || block->kind != DFT_BOX) return std::string();
        // A box without a class name is looked up under its own name in upper case.
        return m_symbols.OutputType(block->className.empty() ? plat::text::ToUpperAscii(block->name) : block->className,
                                    pin);
    });
    for (Dft_CNetworkRecord* network : m_order) TranslateNetwork(*network);
    if (m_walkFailed) {
        QzCTrace_CTrace().Trace("DFT: Error in network translation: a loop is not cut");
        return 0;
    }
    if (m_instanceErrors > 0) {
        QzCTrace_CTrace().Trace("DFT: Error in temporary or instance variable creation ");
        return 0;
    }
    return 1;
}

void Dft_CStWriter::TranslateNetwork(Dft_CNetworkRecord& network) {
    // CollectStartElements reads the network through this pointer, so it must be set before that
    // call.
    m_current = &network.ordered;
    m_diagram.InsertFanOutTemporaries(*m_current);
    if (network.cycle) {
        if (m_settings.parameterMemory) Renumber();
        MarkFeedback();
        BreakFeedback();
    }
    if (!m_orderMode) DeclareTemporaries();
    // Taken after temporaries and feedback variables are inserted, so that the limit covers them
    // too. Ten elements allow a depth of 104.
    m_walkLimit = 4 * static_cast<int>(m_current->size()) + 64;
    const std::vector<Dft_CElement*> starts = CollectStartElements();
    m_deferred.clear();
    // With nowhere to start, the network's list is emptied and nothing of it is translated.
    if (starts.empty()) {
        m_current->clear();
        return;
    }
    for (Dft_CElement* start : starts) {
        TranslateElement(start);
        // Set after the walk, so it replaces any text the walk gave the label.
        if (start->kind == DFT_LAB) start->text = "__GL " + JumpLabel(start->name);
        // Walking a deferred element can append to m_deferred, so the loop runs over a copy and
        // the member is cleared first.
        const std::vector<Dft_CElement*> deferred = m_deferred;
        m_deferred.clear();
        for (Dft_CElement* e : deferred) TranslateElement(e);
    }
    // Released elements leave the list only now, in one pass. This drops them from the network's
    // list and does not destroy them.
    std::erase_if(*m_current, [this](const Dft_CElement* e) { return m_released.count(e) != 0; });
    m_released.clear();
}

// Elements fed by an element that nothing but the rail feeds, and blocks and
// labels that nothing feeds. A network where none qualifies starts at the
// elements fed by the rail alone (a coil or jump straight on the rail).
std::vector<Dft_CElement*> Dft_CStWriter::CollectStartElements() const {
    std::vector<Dft_CElement*> starts;
    for (Dft_CElement* p : *m_current) {
        if (IsTemporaryName(p->name)) continue;
        bool qualifies = false;
        if (!p->predecessors.empty()) {
            for (const Dft_CElement* q : p->predecessors) {
                // Rails and temporaries do not make their target a start. For rail, contact, coil
                // the coil qualifies through the contact, which only the rail feeds; the contact
                // itself does not.
                if (IsTemporaryName(q->name) || q->kind == DFT_LPR) continue;
                if (q->predecessors.empty() || AllOf(q->predecessors, IsLeftRail) ||
                    AllOf(q->predecessors, IsBareTemporary)) {
                    qualifies = true;
                    break;
                }
            }
        } else {
            qualifies = p->kind == DFT_BOX || p->kind == DFT_LAB;
        }
        if (qualifies) Dft_InsertInReadingOrder(starts, p);
    }
    if (!starts.empty()) return starts;
    // The test for an empty list is needed because AllOf accepts one.
    for (Dft_CElement* p : *m_current)
        if (!p->predecessors.empty() && !IsTemporaryName(p->name) && AllOf(p->predecessors, IsLeftRail))
            Dft_InsertInReadingOrder(starts, p);
    return starts;
}

// Counts the nesting of walks. The early return leaves the depth balanced, and the callers still
// unlink the pair through Sequence, so their loops come to an end.
void Dft_CStWriter::TranslateElement(Dft_CElement* p) {
    // A loop that no feedback variable cut would walk without end.
    if (m_walkDepth > m_walkLimit) {
        m_walkFailed = true;
        return;
    }
    ++m_walkDepth;
    TranslateElementWalk(p);
    --m_walkDepth;
}

// Works off the predecessors first, then builds the text from the inputs, then follows the
// outputs. Each pass unlinks one predecessor, so the list shrinks while sources are walked
// recursively.
void Dft_CStWriter::TranslateElementWalk(Dft_CElement* p) {
    while (!p->predecessors.empty()) {
        Dft_CElement* s = p->predecessors.front();
        if (Dft_Contains(p->seenPredecessors, s)) {
            Dft_Remove(p->predecessors, s);
        } else {
            // A source on the same nonzero depth is noted before it is walked. If the recursion
            // comes back to this pair, the source is not entered again.
            if (s->depth == p->depth && s->depth > 0) p->seenPredecessors.push_back(s);
            if (!s->predecessors.empty()) TranslateElement(s);
        }
        Sequence(s, p);
        // A source that still has predecessors here was not finished; TranslateNetwork walks it
        // again after the current start element.
        if (!s->predecessors.empty() && !Dft_Contains(m_deferred, s)) m_deferred.push_back(s);
    }
    // Walking a source also follows its outputs, which can already have translated this element.
    // The flag keeps its inputs from being appended twice.
    if (!p->translated) TranslateInputs(p);
    if (!p->successors.empty()) FollowOutputs(p);
}

// Numbers an element once its last predecessor is unlinked. If A and B feed ADD, the first call
// numbers A, the second B and then ADD. Existing numbers are kept, so a repeated call for one pair
// does no harm.
void Dft_CStWriter::Sequence(Dft_CElement* s, Dft_CElement* p) {
    Unlink(s, p);
    // A temporary that leads into a feedback successor gets no number as a source here.
    if (s->sequence == 0 && s->predecessors.empty() && !(p->feedbackSuccessor && s->temporary))
        s->sequence = NextSequence();
    if (p->sequence == 0 && p->predecessors.empty()) {
        p->sequence = NextSequence();
        if (p->temporary)
            for (Dft_CElement* copy : p->copies) copy->sequence = p->sequence;
    }
}

// Builds the text of p only when no input is an expression still waiting for its own inputs.
// Otherwise p stays untranslated for a later visit.
void Dft_CStWriter::TranslateInputs(Dft_CElement* p) {
    bool ready = true;
    for (Dft_CElement* q : p->inputs) {
        if (q == nullptr) continue;
        if (q->text.empty()) InitElementText(q);
        const uint16_t k = q->translationKind;
        const bool expression = k == DFT_TK_CONVERSION || k == DFT_TK_OPERATOR || k == DFT_TK_FUNCTION ||
                                k == DFT_TK_EXPRESSION;
        if (expression && !q->translated && !q->inputs.empty()) ready = false;
    }
    if (ready) {
        if (p->text.empty()) InitElementText(p);
        p->translated = 1;
    }
    for (Dft_CElement* q : p->inputs) {
        if (q == nullptr) continue;
        // The texts begun above are dropped again, so that a later visit starts them afresh.
        if (!ready) {
            q->text.clear();
            continue;
        }
        // Both counters move before the link is translated, because ReleaseSource compares them at
        // its end. A null input does not advance the pin.
        ++p->currentInputPin;
        ++q->consumedOutputs;
        TranslateLink(q, p);
    }
}

void Dft_CStWriter::FollowOutputs(Dft_CElement* p) {
    const bool temporary = IsTemporaryName(p->name);
    while (!p->successors.empty()) {
        Dft_CElement* s = p->successors.front();
        if (s == p) {
            Dft_Remove(p->successors, s);
            continue;
        }
        // Read before the walk, which changes both lists. Without predecessors the element is not
        // walked again; only its remaining outputs are followed below.
        const bool hadPredecessors = !s->predecessors.empty();
        bool hadSuccessors = false;
        if (hadPredecessors) TranslateElement(s);
        else hadSuccessors = !s->successors.empty();
        Sequence(p, s);
        if (!hadPredecessors && hadSuccessors) FollowOutputs(s);
        // A temporary with readers left goes back among the successors, at the place of its next
        // reader. If p feeds T and C, and T's next reader Y stands below C, the order becomes C,
        // then T. T no longer has p as predecessor, so it then takes the branch without a walk.
        if (!s->successors.empty() && IsTemporaryName(s->name) && !Dft_Contains(p->successors, s)) {
            const Dft_CElement* next = s->successors.front();
            auto at = std::find_if(p->successors.begin(), p->successors.end(),
                                   [next](const Dft_CElement* e) { return Dft_ReadsBefore(next, e); });
            p->successors.insert(at, s);
        }
        // A temporary serves one reader per call, which lets the caller put other successors
        // between its readers.
        if (temporary) break;
    }
}

// Picks the text step by the kinds of both ends. A result of 1 means the target took the source's
// text and the source may be released; 0 keeps the source in the network.
void Dft_CStWriter::TranslateLink(Dft_CElement* source, Dft_CElement* target) {
    const uint16_t sk = source->kind;
    const uint16_t tk = target->kind;
    int result = 1;
    if (source == target) {
        result = 1;
    } else if (Dft_IsVariableLike(sk) || sk == DFT_BOX || Dft_IsLadder(sk)) {
        // An operator feeding a box directly appends nothing; it is traced and kept.
        if (sk == DFT_BOX && source->translationKind == DFT_TK_OPERATOR && tk == DFT_BOX) {
            QzCTrace_CTrace().Trace("Operator:  must be translated as variable:" + source->name);
            result = 0;
        } else if (tk == DFT_BOX) {
            result = target->translationKind == DFT_TK_OPERATOR ? AppendOperand(source, target)
                                                                 : AppendArgument(source, target);
        } else if (Dft_IsVariableLike(tk)) {
            if (Dft_IsVariableLike(sk)) result = AssignFromVariable(source, target);
            else if (Dft_IsLadder(sk)) result = AssignFromLadder(source, target);
            else if (source->translationKind == DFT_TK_FB_TYPE || source->translationKind == DFT_TK_FB_INSTANCE)
                result = AssignFromFunctionBlock(source, target);
            else result = AssignFromBlock(source, target);
        } else if (Dft_IsContact(tk)) {
            result = IntoContact(source, target);
        } else if (Dft_IsCoil(tk)) {
            result = IntoCoil(source, target);
        } else if (tk == DFT_ORR) {
            result = IntoOr(source, target);
        } else if (tk == DFT_JMP || tk == DFT_RET) {
            result = Conditional(source, target);
        } else if (tk == DFT_RPR) {
            if (sk == DFT_BOX) result = source->translationKind == DFT_TK_FB_INSTANCE ? 0 : 1;
            else if (Dft_IsLadder(sk)) result = Dft_IsContact(sk) ? 1 : 0;
        } else if (Dft_IsLadder(sk)) {
            result = 0;
        }
        // The right rail is released along with the ladder link, whatever the result for the
        // source.
        if (Dft_IsLadder(sk) && tk == DFT_RPR) m_released.insert(target);
    } else if (sk == DFT_ORR) {
        // The text of the OR goes in front of what the target already holds.
        target->text = source->text + " " + target->text;
    } else if (sk == DFT_PAR) {
        result = tk == DFT_BOX ? AppendParameter(source, target) : 1;
    } else if (sk == DFT_LPR) {
        // For contacts, coils, jumps, returns and variables the result stays 1, so the rail counts
        // as taken whatever those steps return.
        if (tk == DFT_BOX) result = AppendArgument(source, target);
        else if (tk == DFT_ORR) result = IntoOr(source, target);
        else if (Dft_IsContact(tk)) IntoContact(source, target);
        else if (Dft_IsCoil(tk)) IntoCoil(source, target);
        else if (tk == DFT_JMP || tk == DFT_RET) Conditional(source, target);
        else if (Dft_IsVariableLike(tk)) AssignFromRail(target);
    }
    // Advanced after the text steps, which therefore still see the values for this link, and also
    // when the result is 0.
    ++source->linkCount;
    ++target->negationIndex;
    ReleaseSource(source, result);
}

// Releases a source only when its text was taken, its inputs are through and its last output is
// being read. In order mode, elements of a depth above 0 are kept.
void Dft_CStWriter::ReleaseSource(Dft_CElement* source, int result) {
    if (m_orderMode && source->depth > 0) return;
    if (result != 1) return;
    // A parameter element has no input of its own: its value is taken whole.
    // A variable waits only for the inputs linked to it: the editor gives
    // every variable an input side, also one that is only read.
    const int32_t inputs = Dft_IsVariableLike(source->kind)
                               ? static_cast<int32_t>(std::min<size_t>(source->inputCount, source->inputs.size()))
                               : static_cast<int32_t>(source->inputCount);
    // With two inputs the pin must have reached 1. A variable with an input side but nothing
    // linked has the bound -1 and does not wait.
    if (source->kind != DFT_PAR && source->currentInputPin < inputs - 1) return;
    // The cast comes before the subtraction, so an empty output list gives -1 and not a huge
    // unsigned value.
    if (source->kind != DFT_PAR && source->consumedOutputs < static_cast<int32_t>(source->outputs.size()) - 1) return;
    // The trailer moves to the first successor still linked, since the source itself leaves the
    // network.
    if (!source->successors.empty()) source->successors.front()->trailer += source->trailer;
    m_released.insert(source);
}
