/*
 * Turns link lines into connected elements, networks and element depths, and later puts variables
 * between outputs and their consumers. CreateTree must run in its order: the number index before
 * any link is resolved, all links before the pinless elements get networks, and the position sort
 * before the numbering, which reads the sorted list. While links are connected, an element's state
 * tells whether it already has a network (1 not yet, 0 placed), and m_current is the network of
 * the running walk. InsertFanOutTemporaries works on a list of elements that are already linked,
 * and keeps both ends of every link it reroutes in step.
 */
#include "toolchain/diagram/Dft_Diagram.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "platform/text/Text.h"

namespace {

using dft_text::DropLast;
using dft_text::From;
bool IsRail(const Dft_CElement* e) { return e->kind == DFT_LPR || e->kind == DFT_RPR; }

// Kinds whose negation is kept as one flag on the element. A box is not among them: its negation
// is kept per input pin by SetInput.
bool NegatableTarget(uint16_t kind) {
    return kind == DFT_CST || kind == DFT_VAR || kind == DFT_ORR || Dft_IsLadder(kind) || kind == DFT_RET ||
           kind == DFT_JMP;
}

// An empty result means the type has no letter; InsertTemporary then uses the whole type name if
// the type came from m_outputType.
const char* TypeLetter(const std::string& type) {
    if (type == "BOOLEAN" || type == "BOOL") return "B";
    if (type == "DINT") return "I";
    if (type == "REAL") return "R";
    if (type == "STRING") return "G";
    if (type == "TIME") return "T";
    if (type == "SINT") return "S";
    return "";
}

}  // namespace

int Dft_CDiagram::CreateTree() {
    m_byNumber.clear();
    m_networkOf.clear();
    for (Dft_CElement* e : Elements()) m_byNumber[e->number] = e;
    // emplace keeps an entry that is already there, so an element with pins wins over a pinless
    // one of the same number.
    for (Dft_CElement* e : PinlessElements()) m_byNumber.emplace(e->number, e);
    ReadLinks();
    const int result = ConnectLinks();
    // A pinless element gets a network of its own, numbered after those the links made.
    for (Dft_CElement* e : PinlessElements()) {
        AddToNetwork(NewNetwork(), e, false);
    }
    for (auto& record : m_networks) {
        record->SortByPosition();
        // NumberNetwork only ever sets m_cycle, so it is cleared for each network, or one
        // network's mark would spread to the later ones.
        m_cycle = false;
        NumberNetwork(*record);
        if (m_cycle) record->cycle = 1;
    }
    return result;
}

// Consumes lines from the front. Lines that do not begin with '@' are dropped, and the first line
// left that does not split into seven fields ends the reading; that line has been removed too.
void Dft_CDiagram::ReadLinks() {
    std::deque<std::string>& lines = Lines();
    while (!lines.empty()) {
        const std::string line = lines.front();
        lines.pop_front();
        if (!line.empty() && line[0] != '@') continue;
        const std::vector<std::string> f = Dft_Split(line, ',');
        if (f.size() != 7) break;
        Dft_CLink link;
        // Position 0 holds the '@', so a line starting "@ARC" is a plain link; any other letters
        // there make it a negated one.
        link.plain = f[0].substr(1, 3) == "ARC" ? 1 : 0;
        link.source = Dft_ReadNumber(From(f[3], 3));
        link.sourcePin = Dft_ReadNumber(DropLast(f[4]));
        link.target = Dft_ReadNumber(From(f[5], 3));
        link.targetPin = Dft_ReadNumber(DropLast(f[6]));
        m_links.push_back(link);
    }
}

// The links are taken walk by walk: a walk visits the remaining links in
// their order and takes those of the current element (the first link of a
// new network when there is none). Each element's links are found through
// an index of the links by element number, so the pass grows with the
// links, not with the links times the elements.
int Dft_CDiagram::ConnectLinks() {
    int result = 0;
    const size_t count = m_links.size();
    std::vector<char> taken(count, 0);
    std::unordered_map<uint16_t, std::vector<size_t>> byElement;
    for (size_t i = 0; i < count; ++i) {
        byElement[m_links[i].source].push_back(i);
        // A link from an element to itself is indexed once, so it is not listed twice under the
        // same number.
        if (m_links[i].target != m_links[i].source) byElement[m_links[i].target].push_back(i);
    }
    // first is the lowest link not yet taken; it moves only forward, so looking for the start of a
    // new network does not rescan the taken links.
    size_t left = count, first = 0;
    std::deque<uint16_t> queue;
    // Holds the numbers waiting in the queue, not all those ever seen: a number leaves it when it
    // becomes current and may be queued again.
    std::unordered_set<uint16_t> queued;
    auto enqueue = [&](uint16_t n) {
        if (queued.insert(n).second) queue.push_back(n);
    };
    auto isRail = [&](uint16_t n) { auto at = m_byNumber.find(n); return at != m_byNumber.end() && IsRail(at->second); };
    // A link counts as taken even when Connect fails, since otherwise left would never reach 0 and
    // the loop would not end.
    auto take = [&](size_t i) {
        result += Connect(m_links[i]);
        taken[i] = 1;
        --left;
    };
    // The links of the current element from position `from` on, in their order.
    auto walkCurrent = [&](uint16_t current, size_t from) {
        auto at = byElement.find(current);
        if (at == byElement.end()) return;
        for (size_t i : at->second) {
            if (i < from || taken[i]) continue;
            const Dft_CLink& link = m_links[i];
            if (link.source == current) {
                if (link.target != current) enqueue(link.target);
            } else if (!isRail(link.source)) {
                enqueue(link.source);
            }
            take(i);
        }
    };
    // Number 0 stands for no current element. With links 1 to 2, 3 to 4 and 2 to 5, the first walk
    // goes 1, 2, 5 and takes the first and third link; current then falls back to 0 and the link 3
    // to 4 opens the second network.
    uint16_t current = 0;
    while (left > 0) {
        if (current != 0) {
            walkCurrent(current, 0);
        } else {
            // A walk without a current element: each link starts a network
            // of its own until one gives a current element or a queue.
            for (size_t i = first; i < count && queue.empty(); ++i) {
                if (taken[i]) continue;
                const Dft_CLink& link = m_links[i];
                m_current = NewNetwork();
                if (!isRail(link.source)) current = link.source;
                // When the source is a rail, current is still 0, so the walk goes on from the
                // target through the queue.
                if (link.target != current) enqueue(link.target);
                take(i);
                if (current != 0) {
                    // Every link before i is already taken here, so starting at i + 1 misses none.
                    walkCurrent(current, i + 1);
                    break;
                }
            }
        }
        while (first < count && taken[first]) ++first;
        // Taking from the front makes the walk breadth-first. An empty queue means nothing more is
        // reachable, and the next round opens a new network.
        if (!queue.empty()) {
            current = queue.front();
            queue.pop_front();
            queued.erase(current);
        } else {
            current = 0;
        }
    }
    m_links.clear();
    return result;
}

// Returns 2 and changes nothing when either number is unknown. Otherwise the link is entered on
// both sides: predecessors and successors by position, inputs and outputs by pin.
int Dft_CDiagram::Connect(const Dft_CLink& link) {
    auto s = m_byNumber.find(link.source);
    auto t = m_byNumber.find(link.target);
    if (s == m_byNumber.end() || t == m_byNumber.end()) return 2;
    Dft_CElement* source = s->second;
    Dft_CElement* target = t->second;
    uint16_t targetPin = link.targetPin;
    // An OR rail ignores the pin in the link and takes the next free one: with two inputs present,
    // the new link goes to pin 2.
    if (target->kind == DFT_ORR) targetPin = static_cast<uint16_t>(target->inputs.size());
    if (source->typedBox) source->executable = 1;
    if (target->kind == DFT_BOX || NegatableTarget(target->kind)) target->executable = 1;
    // State 0 means this left rail already carries a link. A rail element of its own for each
    // further link keeps rungs from being merged into one network merely because they start at the
    // same rail. This must come before JoinNetworks, which sets the state to 0.
    if (source->kind == DFT_LPR && source->state == 0) source = AddLeftRailElement();
    JoinNetworks(source, target, link.plain != 0);
    Dft_LinkByPosition(target, source);
    source->AddOutput(link.sourcePin, targetPin, target);
    target->SetInput(targetPin, link.sourcePin, source, link.plain == 0);
    // Reached for every link into the block, but the used mark on the record lets the parameters
    // be joined only once.
    if (target->kind == DFT_BOX || target->kind == DFT_ORR) JoinParameters(target);
    return 0;
}

// The parameter elements of a block feed it as by plain links from their
// output 1 to the pins they name; they record no output connection.
void Dft_CDiagram::JoinParameters(Dft_CElement* target) {
    auto& records = ParameterRecords();
    auto record = std::find_if(records.begin(), records.end(), [target](const Dft_CParameterRecord& r) {
        return r.number == target->number && r.used == 0;
    });
    if (record == records.end()) return;
    record->used = 1;
    // elementNumbers and inputPins run in parallel: entry k of one belongs to entry k of the
    // other. A number without an element is passed over.
    for (size_t k = 0; k < record->elementNumbers.size(); ++k) {
        auto at = m_byNumber.find(record->elementNumbers[k]);
        if (at == m_byNumber.end()) continue;
        Dft_CElement* parameter = at->second;
        JoinNetworks(parameter, target, true);
        Dft_LinkByPosition(target, parameter);
        target->SetInput(record->inputPins[k], 1, parameter, false);
    }
}

Dft_CNetworkRecord* Dft_CDiagram::NetworkOf(const Dft_CElement* e) {
    auto at = m_networkOf.find(e);
    return at == m_networkOf.end() ? nullptr : at->second;
}

// Does not take e out of an earlier record; that is up to the caller. Head or end matters later,
// since the stable position sort keeps this order among elements at the same place.
void Dft_CDiagram::AddToNetwork(Dft_CNetworkRecord* record, Dft_CElement* e, bool atHead) {
    if (atHead)
        record->elements.insert(record->elements.begin(), e);
    else
        record->elements.push_back(e);
    m_networkOf[e] = record;
}

Dft_CNetworkRecord* Dft_CDiagram::NewNetwork() {
    auto record = std::make_unique<Dft_CNetworkRecord>();
    record->number = static_cast<int32_t>(m_networks.size()) + 1;
    m_networks.push_back(std::move(record));
    return m_networks.back().get();
}

// Keeps the numbers equal to the position plus one: when 2 of 1, 2, 3 goes, 3 becomes 2, and
// NewNetwork can go on numbering by the size. The record is destroyed here, so m_networkOf must no
// longer point to it.
void Dft_CDiagram::RemoveNetwork(Dft_CNetworkRecord* record) {
    auto at = std::find_if(m_networks.begin(), m_networks.end(), [&](const auto& r) { return r.get() == record; });
    if (at == m_networks.end()) return;
    for (auto later = at + 1; later != m_networks.end(); ++later) --(*later)->number;
    m_networks.erase(at);
}

// Places the two ends of a link in one network, by which of them is still unplaced. A target goes
// to the head and a source to the end, so consumers tend to stand before what feeds them.
void Dft_CDiagram::JoinNetworks(Dft_CElement* source, Dft_CElement* target, bool plain) {
    const bool sourceFresh = source->state == 1;
    const bool targetFresh = target->state == 1;
    if (sourceFresh && targetFresh) {
        AddToNetwork(m_current, source, false);
        // An element linked to itself must be entered only once.
        if (source != target) AddToNetwork(m_current, target, true);
    } else if (targetFresh) {
        Dft_CNetworkRecord* net = NetworkOf(source);
        if (net) AddToNetwork(net, target, true);
    } else if (sourceFresh) {
        Dft_CNetworkRecord* net = NetworkOf(target);
        if (net) AddToNetwork(net, source, false);
    } else {
        Dft_CNetworkRecord* sn = NetworkOf(source);
        Dft_CNetworkRecord* tn = NetworkOf(target);
        Dft_CNetworkRecord* into = nullptr;
        Dft_CNetworkRecord* from = nullptr;
        // m_current has to survive the merge because the running walk still adds to it, and the
        // record merged from is deleted. If neither side is m_current, the target's network stays.
        if (sn == m_current || tn == m_current) {
            into = m_current;
            from = sn == m_current ? tn : sn;
        } else {
            into = tn;
            from = sn;
        }
        if (into && from && into != from) {
            // The elements are redirected and copied before RemoveNetwork frees their old record.
            for (Dft_CElement* e : from->elements) m_networkOf[e] = into;
            into->elements.insert(into->elements.end(), from->elements.begin(), from->elements.end());
            RemoveNetwork(from);
        }
    }
    // From here on both ends count as placed, which also makes Connect give a left rail's next
    // link a new rail element.
    source->state = 0;
    target->state = 0;
    if (!plain) {
        if (NegatableTarget(target->kind)) target->negated = 1;
        if (target->kind == DFT_ORR) source->negatedIntoOr = 1;
    }
}

// A predecessor not yet walked adds 1, and 1 more in parameter-memory mode
// for an untyped block: its outputs go through memories.
int Dft_CDiagram::LinkCount(const Dft_CElement* p) const {
    return m_parameterMemory && p->kind == DFT_BOX && !p->typedBox ? 2 : 1;
}

// The count of p's ancestors when p feeds successor alone and every one of
// its ancestors feeds one element alone: counted once and kept (-1 when two
// paths reach one of them, or they form a loop: the walk is taken each time).
int Dft_CDiagram::CountAlone(const Dft_CElement* p, const Dft_CElement* successor,
                             std::unordered_map<const Dft_CElement*, int>& alone) {
    return Dft_CountAlone(
        p, successor, alone, [](const Dft_CElement*) { return true; },
        [this](const Dft_CElement* q) { return LinkCount(q); });
}

// Counts the links met on the way back from e. An element already on the walk adds 1 and is not
// entered again, which ends the recursion in a loop. If A feeds B and C and both feed D, D gets 4
// (B, A, C and A again), with m_cycle set; in a plain chain A, B, C the last gets 2. The figures
// are for a link count of 1.
int Dft_CDiagram::CountPredecessors(Dft_CElement* e, Dft_CWalk& walk) {
    int count = 0;
    walk.onWalk.insert(e);
    for (Dft_CElement* p : e->predecessors) {
        if (walk.onWalk.count(p) != 0) {
            ++count;
            m_cycle = true;
            continue;
        }
        // A kept count replaces the walk through everything behind p; a negative result means it
        // has to be walked.
        const int behind = CountAlone(p, e, *walk.alone);
        count += LinkCount(p) + (behind >= 0 ? behind : CountPredecessors(p, walk));
    }
    return count;
}

void Dft_CDiagram::NumberNetwork(Dft_CNetworkRecord& record) {
    std::unordered_map<const Dft_CElement*, int> alone;
    // The elements of one loop reach the same elements: the walk from each
    // counts every link into them once (a first reach of an element by its
    // link count) and differs only in where it starts. The count of the
    // first element walked gives the others theirs without a walk of their
    // own; the walk around the loop is then taken once, not once for each
    // of its elements.
    const std::unordered_map<const Dft_CElement*, int> loops = Dft_LoopNumbers(record.ordered);
    std::unordered_map<int, int> members;
    for (const auto& [e, loop] : loops) ++members[loop];
    std::unordered_map<int, int> loopCounts;
    for (Dft_CElement* e : record.ordered) {
        if (e->predecessors.empty() && e->successors.empty()) continue;
        const auto found = loops.find(e);
        // Dft_LoopNumbers also numbers elements that are in no loop, so only a number with more
        // than one member is a real loop.
        const int loop = found != loops.end() && members[found->second] > 1 ? found->second : -1;
        if (loop >= 0)
            if (auto known = loopCounts.find(loop); known != loopCounts.end()) {
                // The kept value includes the extra link count of the element it was taken from;
                // each other member subtracts its own. If X (link count 2) and Y (1) feed each
                // other, X gets 2, 3 is kept, and Y gets 3 - 0 = 3.
                e->depth = known->second - (LinkCount(e) - 1);
                continue;
            }
        Dft_CWalk walk;
        walk.alone = &alone;
        e->depth = CountPredecessors(e, walk);
        if (loop >= 0) loopCounts[loop] = e->depth + (LinkCount(e) - 1);
    }
    for (Dft_CElement* e : record.ordered) e->state = 0;
    if (record.ordered.empty()) return;
    // The first of equally deep elements wins, which is the first in position order. It moves to
    // the head and the others keep their order.
    auto deepest = std::max_element(record.ordered.begin(), record.ordered.end(),
                                    [](const Dft_CElement* a, const Dft_CElement* b) { return a->depth < b->depth; });
    Dft_CElement* head = *deepest;
    record.ordered.erase(deepest);
    record.ordered.insert(record.ordered.begin(), head);
}

// Each temporary is inserted at i, right before its source, so i is raised after every insertion
// to stay on the source. Without that the same block would be met again.
void Dft_CDiagram::InsertFanOutTemporaries(std::vector<Dft_CElement*>& network) {
    for (size_t i = 0; i < network.size(); ++i) {
        Dft_CElement* e = network[i];
        if (e->kind == DFT_BOX) {
            const bool memory = m_parameterMemory && !e->typedBox;
            for (uint16_t pin = 0; pin < e->outputCount; ++pin) {
                // Outside memory mode a pin needs at least two links, and a typed box gets no
                // temporary at all. In memory mode every pin of an untyped block gets one, even
                // without a consumer.
                if (!memory && (e->typedBox || e->CountOutputLinks(pin) < 2)) continue;
                // A block whose only output link leads back to itself gets no memory.
                if (memory && e->outputCount == 1 && e->outputs.size() == 1 && e->outputs[0] == e) continue;
                InsertTemporary(network, e, pin, i, memory);
                ++i;
            }
        } else if (e->kind == DFT_ORR && (m_parameterMemory || e->outputCount > 1)) {
            InsertTemporary(network, e, 0, i, m_parameterMemory);
            ++i;
        }
    }
}

void Dft_CDiagram::InsertTemporary(std::vector<Dft_CElement*>& network, Dft_CElement* source, uint16_t outputPin,
                                   size_t position, bool memoryOutput) {
    std::string type = source->typeName;
    std::string typeText = TypeLetter(type);
    if (type.empty() && m_outputType) {
        type = m_outputType(source, outputPin);
        // From m_outputType, "DINT" gives "I", and a type without a letter gives its full name.
        // With the counter at 0, the first name is then "__EDTMPI1" followed by the source name.
        typeText = *TypeLetter(type) != '\0' ? TypeLetter(type) : type;
    }
    // The counter is raised only for "__EDTMP" names; a memory name is built from the source's
    // number.
    const std::string name = memoryOutput ? "__MO_" + std::to_string(source->number)
                                          : "__EDTMP" + typeText + std::to_string(++m_tempCounter) + m_sourceName;
    Dft_CElement* temp = AddVariableElement(source, name);
    temp->executable = 1;
    temp->memoryOutput = memoryOutput ? 1 : 0;
    temp->typeName = type;
    if (source->kind == DFT_BOX) {
        temp->valueBlock = source->className.empty() ? plat::text::ToUpperAscii(source->name) : source->className;
        temp->valuePin = outputPin;
    }
    network.insert(network.begin() + static_cast<std::ptrdiff_t>(position), temp);

    // Collected beforehand because the loop below changes source->outputs. A consumer fed on two
    // pins by this output is listed twice, once for each link.
    std::vector<Dft_CElement*> consumers;
    for (size_t k = 0; k < source->outputs.size(); ++k)
        if (source->outputPins[k] == outputPin) Dft_InsertInReadingOrder(consumers, source->outputs[k]);

    uint16_t lastPin = 0;
    for (Dft_CElement* consumer : consumers) {
        uint16_t pin = lastPin;
        for (size_t k = 0; k < consumer->inputs.size(); ++k) {
            // Pins already rerouted hold temp instead of source, so a consumer listed twice gets
            // its next pin on the second pass. If no pin matches, the previous consumer's pin is
            // used.
            if (consumer->inputs[k] == source && consumer->sourcePins[k] == outputPin) {
                pin = static_cast<uint16_t>(k);
                break;
            }
        }
        if (consumer->inputs.empty()) pin = 0;
        lastPin = pin;
        // The source now feeds the temporary, the temporary the consumer.
        // The connection from this very pin: the source may feed the same
        // consumer from another of its outputs too.
        size_t k = 0;
        while (k < source->outputs.size() &&
               (source->outputs[k] != consumer || source->outputPins[k] != outputPin))
            ++k;
        const auto out = source->outputs.begin() + static_cast<std::ptrdiff_t>(k);
        // The first consumer's entry is turned into the link to the temporary and later ones are
        // erased. An output feeding A, B and C ends with one link to temp, and temp has three.
        const bool already = Dft_Contains(source->successors, temp);
        if (already) {
            Dft_Remove(source->successors, consumer);
            // The three output lists are parallel, so the same index has to go from each of them.
            source->outputs.erase(out);
            source->outputPins.erase(source->outputPins.begin() + static_cast<std::ptrdiff_t>(k));
            source->targetPins.erase(source->targetPins.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            std::replace(source->successors.begin(), source->successors.end(), consumer, temp);
            *out = temp;
            source->targetPins[k] = 0;
        }
        temp->successors.push_back(consumer);
        temp->AddOutput(0, pin, consumer);
        std::replace(consumer->predecessors.begin(), consumer->predecessors.end(), source, temp);
        if (pin < consumer->inputs.size() && consumer->inputs[pin] == source) {
            consumer->inputs[pin] = temp;
            consumer->sourcePins[pin] = 0;
        }
        // Linked to the source once, with the first consumer. Without consumers the loop does not
        // run and the temporary stays unlinked.
        if (temp->predecessors.empty()) {
            temp->predecessors.push_back(source);
            temp->SetInput(0, outputPin, source, false);
        }
        // One more element now lies before the consumer.
        ++consumer->depth;
    }
}
