// Feedback loops of the ST writer: links that run against the execution
// order are cut before a network is walked. A variable fed back is read
// through a copy of itself; a block output fed back is written to a
// temporary after the block runs and read, with its value of the previous
// cycle, by the element that executes earlier. Only a link that lies on a
// loop is cut: a link out of the loop keeps reading the value of this cycle.
#include <algorithm>
#include <unordered_map>

#include "toolchain/diagram/Dft_StWriter.h"
#include "platform/text/Text.h"

namespace {

// Removes the first output connection of from to to.
void RemoveOutput(Dft_CElement* from, const Dft_CElement* to) {
    auto at = std::find(from->outputs.begin(), from->outputs.end(), to);
    if (at == from->outputs.end()) return;
    const auto k = at - from->outputs.begin();
    from->outputs.erase(at);
    from->outputPins.erase(from->outputPins.begin() + k);
    from->targetPins.erase(from->targetPins.begin() + k);
}

// q's predecessor list gets e at the place of input pin.
void InsertPredecessorAtPin(Dft_CElement* q, Dft_CElement* e, size_t pin) {
    const size_t at = std::min(pin, q->predecessors.size());
    q->predecessors.insert(q->predecessors.begin() + static_cast<std::ptrdiff_t>(at), e);
}

}  // namespace

// An element whose successor lies before it in execution order closes a
// loop: a variable successor, or the element itself when it is no block,
// becomes the element where the loop is cut. A block whose loop closes over
// blocks alone (its own input among them) is cut at its own output.
void Dft_CStWriter::MarkFeedback() {
    for (Dft_CElement* p : *m_current) {
        if (p->depth <= 0 || p->successors.empty()) continue;
        int counted = 0;
        std::vector<Dft_CElement*> collected;
        for (Dft_CElement* q : p->successors) {
            const bool earlier = q->depth >= 0 && q->depth < p->depth && !p->feedbackSuccessor;
            const bool level = q->depth == p->depth && (q->x < p->x || q == p);
            if (!earlier && !level) continue;
            ++counted;
            if (Dft_IsVariableLike(q->kind)) collected.push_back(q);
        }
        if (counted == 0) continue;
        if (p->kind == DFT_BOX) {
            for (Dft_CElement* q : collected) q->depth = -1;
            if (collected.empty()) p->depth = -1;
        } else {
            p->depth = -1;
            for (Dft_CElement* q : collected) q->feedbackSuccessor = 1;
        }
    }
}

void Dft_CStWriter::BreakFeedback() {
    bool handled = false;
    const std::vector<Dft_CElement*> list = *m_current;
    const std::unordered_map<const Dft_CElement*, int> loops = Dft_LoopNumbers(list);
    for (Dft_CElement* c : list) {
        if (c->depth != -1) continue;
        CutLoops(c, loops);
        c->depth = 0;
        handled = true;
    }
    if (handled) Renumber();
}

void Dft_CStWriter::CutLoops(Dft_CElement* c, const std::unordered_map<const Dft_CElement*, int>& loops) {
    const auto loopOf = [&loops](const Dft_CElement* e) {
        auto at = loops.find(e);
        return at == loops.end() ? -1 : at->second;
    };
    const std::vector<Dft_CElement*> predecessors = c->predecessors;
    for (Dft_CElement* p : predecessors) {
        const std::vector<Dft_CElement*> successors = c->successors;
        for (Dft_CElement* q : successors) {
            if (q->number == 0 || (q->depth >= p->depth && p->x < q->x)) continue;
            // A successor that does not lead back to c is fed after c in any order.
            if (loopOf(q) != loopOf(c)) continue;
            if (!Dft_Contains(*m_current, q) || !Dft_Contains(c->successors, q)) continue;
            auto fed = std::find(q->inputs.begin(), q->inputs.end(), c);
            if (c->kind == DFT_BOX) {
                if (fed == q->inputs.end()) continue;
                const size_t b = static_cast<size_t>(fed - q->inputs.begin());
                const uint16_t a = q->sourcePins[b];
                Dft_CElement* t = MakeFeedbackTemporary(c, a);
                Dft_CElement* w = m_diagram.AddSourceVariableElement(t);
                w->temporary = 1;
                w->x = t->x;
                w->y = t->y;
                w->depth = q->depth + 1;
                w->typeName = t->typeName;
                w->valueBlock = t->valueBlock;
                w->valuePin = t->valuePin;
                q->inputs[b] = t;
                q->sourcePins[b] = 0;
                t->AddOutput(0, static_cast<uint16_t>(b), q);
                t->successors.push_back(q);
                w->inputCount = 1;
                w->SetInput(0, a, c, false);
                w->predecessors.push_back(c);
                c->AddOutput(a, 0, w);
                RemoveOutput(c, q);
                Dft_Remove(c->successors, q);
                Dft_Remove(q->predecessors, c);
                InsertPredecessorAtPin(q, t, b);
                Dft_InsertInReadingOrder(c->successors, w);
                m_current->push_back(w);
                m_current->push_back(t);
            } else {
                Dft_CElement* r = m_diagram.AddSourceVariableElement(c);
                r->x = c->x;
                r->y = c->y;
                if (c->number == 0) {
                    // A variable of the translation: the copy is declared as
                    // its original is when the network lists it first.
                    r->memoryOutput = c->memoryOutput;
                    r->typeName = c->typeName;
                    r->valueBlock = c->valueBlock;
                    r->valuePin = c->valuePin;
                }
                c->copies.push_back(r);
                auto at = std::find(m_current->begin(), m_current->end(), q);
                m_current->insert(at + 1, r);
                size_t pin = 0;
                if (fed != q->inputs.end()) {
                    pin = static_cast<size_t>(fed - q->inputs.begin());
                    *fed = r;
                    q->sourcePins[pin] = 0;
                }
                RemoveOutput(c, q);
                Dft_Remove(c->successors, q);
                Dft_Remove(q->predecessors, c);
                InsertPredecessorAtPin(q, r, pin);
                r->AddOutput(0, static_cast<uint16_t>(pin), q);
                r->successors.push_back(q);
                if (c->number == 0) c->temporary = r->temporary = 1;
            }
        }
    }
}

// The read side of a block's fed-back output: "__EDTMP" and the next number
// of the diagram's temporaries, typed like the output.
Dft_CElement* Dft_CStWriter::MakeFeedbackTemporary(Dft_CElement* c, uint16_t pin) {
    const std::string name = "__EDTMP" + std::to_string(m_diagram.NextTemporaryNumber());
    const std::string block = c->className.empty() ? plat::text::ToUpperAscii(c->name) : c->className;
    std::string type = "BOOLEAN";
    if (!m_orderMode) {
        type = m_symbols.OutputType(block, pin);
        if (type.empty()) type = c->typeName;
    }
    Dft_CElement* t = m_diagram.AddVariableElement(c, name);
    t->inputCount = 0;
    t->temporary = 1;
    t->typeName = type;
    t->valueBlock = block;
    t->valuePin = pin;
    return t;
}

// A predecessor not walked yet counts 1 and is walked; one walked already
// counts 1 again.
int Dft_CStWriter::CountAncestors(Dft_CElement* e, AncestorWalk& walk) {
    int count = 0;
    for (Dft_CElement* p : e->predecessors) {
        ++count;
        if (p->visit) continue;
        const int behind = CountAlone(p, e, walk);
        p->visit = 1;
        if (walk.inList.count(p) != 0) walk.marked.push_back(p);
        count += behind >= 0 ? behind : CountAncestors(p, walk);
    }
    return count;
}

// The chains of a rung are counted once instead of once for each element
// after them: a chain of the network whose elements no walk has marked.
int Dft_CStWriter::CountAlone(const Dft_CElement* p, const Dft_CElement* successor, AncestorWalk& walk) {
    return Dft_CountAlone(
        p, successor, walk.alone,
        [&walk](const Dft_CElement* e) { return !e->visit && walk.inList.count(e) != 0; },
        [](const Dft_CElement*) { return 1; });
}

void Dft_CStWriter::Renumber() {
    AncestorWalk walk;
    walk.inList.insert(m_current->begin(), m_current->end());
    bool first = true;
    for (Dft_CElement* e : *m_current) {
        e->depth = CountAncestors(e, walk);
        // The marks of the network's elements go: after the first element
        // every one (marks an earlier walk left count for it alone), then
        // those it set.
        if (first)
            for (Dft_CElement* f : *m_current) f->visit = 0;
        else
            for (Dft_CElement* f : walk.marked) f->visit = 0;
        walk.marked.clear();
        first = false;
    }
}
