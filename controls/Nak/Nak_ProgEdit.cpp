// The LD program: cells, element references, edits and their undo history.
#include <algorithm>
#include <cctype>
#include <utility>

#include "controls/Nak/Nak_CLDProg.h"

namespace {

using NakList = std::vector<NakElement>;

// One row of the table that ties an element keyword to its nak_kind code.
struct NakKeyword {
    const char* word;
    int32_t kind;
};
// Read in both directions, so each word and each kind stands here once. Blocks, jumps and returns
// have no row because NakKindOf tells them by their element type.
constexpr NakKeyword kNakKeywords[] = {
    {"OTE", nak_kind::kCoil},    {"OTO", nak_kind::kCoilNegated},      {"OTS", nak_kind::kCoilSet},
    {"OTR", nak_kind::kCoilReset}, {"OTP", nak_kind::kCoilPulseRise},  {"OTF", nak_kind::kCoilPulseFall},
    {"XIC", nak_kind::kContact}, {"XIO", nak_kind::kContactNegated},  {"XIP", nak_kind::kContactRise},
    {"XIF", nak_kind::kContactFall}, {"XIL", nak_kind::kLink}};

// The match is case-sensitive; an unknown word gives kNone.
int32_t NakKindOfKeyword(const std::string& word) {
    for (const NakKeyword& k : kNakKeywords)
        if (word == k.word) return k.kind;
    return nak_kind::kNone;
}

// Null for a kind without a keyword. Insert and ChangeType use that as their test of whether a
// kind can be a contact, coil or link.
const char* NakKeywordOfKind(int32_t kind) {
    for (const NakKeyword& k : kNakKeywords)
        if (kind == k.kind) return k.word;
    return nullptr;
}

int32_t NakKindOf(const NakElement& e) {
    switch (e.type) {
    case NakElement::Type::Io: return NakKindOfKeyword(e.keyword);
    case NakElement::Type::Block: return nak_kind::kBlock;
    case NakElement::Type::Jump: return nak_kind::kJump;
    case NakElement::Type::Return: return nak_kind::kReturn;
    case NakElement::Type::Branch: return nak_kind::kNone;
    }
    return nak_kind::kNone;
}

// A branch has kind kNone, so it does not count as an output even when its lists hold coils.
bool NakIsOutput(const NakElement& e) {
    const int32_t k = NakKindOf(e);
    return nak_kind::IsCoil(k) || k == nak_kind::kJump || k == nak_kind::kReturn;
}

// A block takes three columns: input pins in the first, its body in the second, output pins in the
// third.
int32_t NakWidth(const NakElement& e) { return e.type == NakElement::Type::Block ? 3 : 1; }
// One row per pin on the longer side: two inputs and one output take two rows.
int32_t NakHeight(const NakElement& e) {
    if (e.type != NakElement::Type::Block) return 1;
    return std::max<int32_t>(1, static_cast<int32_t>(std::max(e.inputs.size(), e.outputs.size())));
}

// The right edge and bottom of a list's cells (relative to the rung).
void NakExtent(const NakList& list, int32_t& right, int32_t& bottom) {
    // The results only ever grow, so the caller sets the starting values. Both are exclusive: a
    // block at column 1 gives a right edge of 4.
    for (const NakElement& e : list) {
        if (e.type == NakElement::Type::Branch) {
            for (const NakList& child : e.branches) NakExtent(child, right, bottom);
        } else {
            right = std::max(right, e.x + NakWidth(e));
            bottom = std::max(bottom, e.y + NakHeight(e));
        }
    }
}

// Lays out a list from (x, y); returns its end column, `height` its rows.
int32_t NakLayoutList(NakList& list, int32_t x, int32_t y, int32_t& height) {
    // An empty list still takes one row.
    height = 1;
    for (NakElement& e : list) {
        e.x = x;
        e.y = y;
        if (e.type == NakElement::Type::Branch) {
            // The lists of a branch start in the same column and are stacked downwards. From
            // column 2, lists of one and two contacts end at 3 and 4, so the next element stands
            // at 4 and the branch takes two rows.
            int32_t end = x, row = y;
            for (NakList& child : e.branches) {
                int32_t h = 1;
                end = std::max(end, NakLayoutList(child, x, row, h));
                // A list may be taller than one row through a block or a nested branch, and the
                // next list must start below all of it.
                row += h;
            }
            // Lists shorter than the widest end with a wire to the branch's end.
            x = end;
            height = std::max(height, row - y);
        } else {
            x += NakWidth(e);
            height = std::max(height, NakHeight(e));
        }
    }
    return x;
}

// Where a cell falls in a rung.
struct NakHit {
    // Points into the rung that was searched, so a hit is good only until that rung's lists change
    // or move.
    NakList* list = nullptr;
    size_t index = 0;
    int32_t kind = nak_kind::kNone;
    int32_t pin = -1;  // pin index of a pin hit
};

// Descends into branches and reports only the element inside, with the list that owns it, so
// callers can edit in place. A branch itself is never a hit, and neither is a cell with only wire.
bool NakFind(NakList& list, int32_t x, int32_t y, NakHit& hit) {
    for (size_t i = 0; i < list.size(); ++i) {
        NakElement& e = list[i];
        if (e.type == NakElement::Type::Branch) {
            for (NakList& child : e.branches)
                if (NakFind(child, x, y, hit)) return true;
            continue;
        }
        if (x < e.x || x >= e.x + NakWidth(e) || y < e.y || y >= e.y + NakHeight(e)) continue;
        hit.list = &list;
        hit.index = i;
        hit.kind = NakKindOf(e);
        if (e.type == NakElement::Type::Block) {
            const size_t row = static_cast<size_t>(y - e.y);
            // Only the outer columns are pins, and only as far down as that side has pins; other
            // cells give the block itself. The second input gives 103, the first output -102.
            if (x == e.x && row < e.inputs.size()) {
                hit.kind = nak_kind::kPinBase + static_cast<int32_t>(row);
                hit.pin = static_cast<int32_t>(row);
            } else if (x == e.x + 2 && row < e.outputs.size()) {
                hit.kind = -(nak_kind::kPinBase + static_cast<int32_t>(row));
                hit.pin = static_cast<int32_t>(row);
            }
        }
        return true;
    }
    return false;
}

// Blocks of a list in text order, counting into `count` until `target`.
bool NakCountBlocks(const NakList& list, const NakElement* target, int32_t& count) {
    // The target is found by address, so it must be an element of these very lists and not a copy.
    // When it is absent, count keeps the blocks passed, which lets GetRef go on with the next
    // rung.
    for (const NakElement& e : list) {
        if (e.type == NakElement::Type::Branch) {
            for (const NakList& child : e.branches)
                if (NakCountBlocks(child, target, count)) return true;
        } else if (e.type == NakElement::Type::Block) {
            ++count;
            if (&e == target) return true;
        }
    }
    return false;
}

// A name the text can carry: no comment closer, no line end.
bool NakNameFits(const std::string& text) {
    // An empty name passes, the longest has 255 characters, and a name ending in '*' is refused
    // too.
    return text.find("*)") == std::string::npos && text.find('\n') == std::string::npos &&
           text.find('\r') == std::string::npos && text.size() < 256 && (text.empty() || text.back() != '*');
}

bool NakEqualNoCase(const std::string& a, const std::string& b) {
    // Sizes are compared first, or std::equal could read past the end of b. The cast is needed
    // because toupper is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Reads "(*TYPE*)(*INSTANCE*)(s n,s n;s n,s n)"; false when malformed.
bool NakDecodeBlock(const std::string& text, NakElement& block) {
    size_t at = 0;
    // Reads one comment at the current position and moves behind its closer. The position never
    // passes the end of the text, so compare cannot throw; at the very end it just fails to match.
    const auto comment = [&](std::string& out) {
        if (text.compare(at, 2, "(*") != 0) return false;
        const size_t end = text.find("*)", at + 2);
        if (end == std::string::npos) return false;
        out = text.substr(at + 2, end - at - 2);
        at = end + 2;
        return true;
    };
    std::string type, instance;
    // The instance may be empty, the type may not.
    if (!comment(type) || !comment(instance) || type.empty()) return false;
    if (at >= text.size() || text[at] != '(' || text.back() != ')') return false;
    // The opening and closing parentheses are different characters, so at least two remain from
    // here and the length cannot wrap below zero.
    const std::string params = text.substr(at + 1, text.size() - at - 2);
    std::vector<NakPin> inputs, outputs;
    std::vector<NakPin>* into = &inputs;
    size_t p = 0;
    // Running up to and including the size lets the last entry be handled like the others. "IN
    // IN,PT PT;Q Q,ET ET" gives inputs IN and PT, then outputs Q and ET. Empty entries are
    // skipped.
    while (p <= params.size()) {
        size_t end = params.find_first_of(",;", p);
        if (end == std::string::npos) end = params.size();
        const std::string entry = params.substr(p, end - p);
        if (!entry.empty()) {
            // "short name" blank "name": the parameter is named by its name.
            const size_t blank = entry.rfind(' ');
            into->push_back({blank == std::string::npos ? entry : entry.substr(blank + 1), "", ""});
        }
        if (end < params.size() && params[end] == ';') {
            // A second semicolon is malformed, as there are only two sides.
            if (into == &outputs) return false;
            into = &outputs;
        }
        p = end + 1;
    }
    if (inputs.empty() || outputs.empty()) return false;
    for (std::vector<NakPin>* pins : {&inputs, &outputs}) {
        // Pins that keep their name on the same side keep their variable and alias, so changing a
        // block's type does not lose matching connections. A pin with a new name starts without a
        // variable.
        const std::vector<NakPin>& old = pins == &inputs ? block.inputs : block.outputs;
        for (NakPin& pin : *pins)
            for (const NakPin& was : old)
                if (NakEqualNoCase(was.name, pin.name)) pin.variable = was.variable, pin.alias = was.alias;
        for (const NakPin& pin : *pins)
            if (!NakNameFits(pin.name)) return false;
    }
    if (!NakNameFits(type) || !NakNameFits(instance)) return false;
    // The block is written only after every check has passed, so a false result leaves it as it
    // was.
    block.name = type;
    block.instance = instance;
    block.inputs = std::move(inputs);
    block.outputs = std::move(outputs);
    return true;
}

// The kind must be a block, a jump, a return or one with a keyword: the last case assigns the
// keyword pointer to a string, which must not be null. Insert tests this beforehand. A new block
// gets one unnamed pin on each side until SetRef gives it a type.
NakElement NakNewElement(int32_t kind) {
    NakElement e;
    if (kind == nak_kind::kBlock) {
        e.type = NakElement::Type::Block;
        e.inputs = {NakPin{}};
        e.outputs = {NakPin{}};
    } else if (kind == nak_kind::kJump) {
        e.type = NakElement::Type::Jump;
    } else if (kind == nak_kind::kReturn) {
        e.type = NakElement::Type::Return;
    } else {
        e.keyword = NakKeywordOfKind(kind);
    }
    return e;
}

// Removes the elements whose cell lies in the rectangle (rung-relative
// rows); a branch left with one list gives its elements to the list.
bool NakDeleteIn(NakList& list, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    // True only when an element was removed. Positions are not recomputed here, so the caller lays
    // the rung out again.
    bool changed = false;
    for (size_t i = 0; i < list.size();) {
        NakElement& e = list[i];
        if (e.type == NakElement::Type::Branch) {
            for (NakList& child : e.branches) changed |= NakDeleteIn(child, left, right, top, bottom);
            // Lists emptied by the deletion go first; the number left decides whether the branch
            // stays, dissolves into its list or disappears.
            std::erase_if(e.branches, [](const NakList& child) { return child.empty(); });
            if (e.branches.size() >= 2) {
                ++i;
            } else if (e.branches.size() == 1) {
                // Moved out before the erase, which destroys the branch that owns this list.
                NakList only = std::move(e.branches.front());
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), only.begin(), only.end());
                // The elements put in place of the branch were already tested inside it, so they
                // are skipped.
                i += only.size();
            } else {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            }
            continue;
        }
        // Both edges of the rectangle are inside. A block is judged by its top left cell alone, so
        // a rectangle over just its output pins leaves it.
        if (e.x >= left && e.x <= right && e.y >= top && e.y <= bottom) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

}  // namespace

CLDProg::CLDProg() = default;
CLDProg::~CLDProg() = default;

void CLDProg::SetFBList(const std::vector<std::string>& functionBlockNames) { m_fbNames = functionBlockNames; }

// ---------------------------------------------------------------- rungs and rows

namespace {
// The rows a rung takes: its elements' and its comment's.
int32_t NakRungHeight(const NakRung& rung) {
    // Starting at one row keeps a rung without elements visible and selectable.
    int32_t right = 0, bottom = 1;
    NakExtent(rung.elements, right, bottom);
    return bottom + (rung.comment.empty() ? 0 : 1);
}
}  // namespace

int32_t CLDProg::RungHeight(int32_t index) const { return m_heights[static_cast<size_t>(index)]; }

NakPoint CLDProg::CellOfCompilerPosition(int x, int y) const {
    // A compiler row is the rung number plus the row within the rung, so one value can fit several
    // rungs: 5 is row 0 of rung 5 or row 1 of rung 4. The highest number is tried first, and the
    // first candidate with an element at that column wins.
    const int rungs = RungCount();
    if (rungs == 0 || y < 1) return {std::max(0, x), 0};
    for (int number = std::min(y, rungs); number >= 1; --number) {
        const int index = number - 1, row = y - number;
        const int rows = RungHeight(index) - (Rung(index).comment.empty() ? 0 : 1);
        // Without this the row would run over into the rungs below.
        if (row >= rows) continue;
        const NakPoint cell{x, RungElementRow(index) + row};
        if (ElementAt(cell)) return cell;
    }
    // No candidate has an element there, so the first element row of the nearest rung number
    // serves.
    return {std::max(0, x), RungElementRow(std::min(y, rungs) - 1)};
}

int32_t CLDProg::RungElementRow(int32_t index) const {
    // The comment takes the rung's top row, and the elements start below it. Element rows are
    // stored relative to this row.
    return RungTop(index) + (Rung(index).comment.empty() ? 0 : 1);
}

int32_t CLDProg::RungAtRow(int32_t row) const {
    if (row < 0 || m_tops.empty()) return -1;
    // Finds the first rung that starts below the row; the one before it holds the row. With tops
    // 0, 2 and 3, row 2 gives index 1. Every rung has at least one row, so the tops strictly
    // ascend as the search needs.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), row);
    const int32_t index = static_cast<int32_t>(it - m_tops.begin()) - 1;
    // A row below the last rung belongs to none.
    if (index < 0 || row >= RungTop(index) + RungHeight(index)) return -1;
    return index;
}

namespace {
// The columns a rung takes: its elements and its end.
int32_t NakRungWidth(const NakRung& rung) {
    int32_t right = 0, bottom = 0;
    NakExtent(rung.elements, right, bottom);
    // One column is added for the rung's end: a single contact at column 1 ends at 2 and gives a
    // width of 3.
    return std::max(right + 1, rung.endX + 1);
}
}  // namespace

void CLDProg::GiveSize(NakPoint& size) const {
    // The widest rung, kept with the rungs' widths as they change.
    size.x = m_widthCounts.empty() ? 0 : m_widthCounts.rbegin()->first;
    // The tops already include all earlier heights, so the last rung alone gives the total.
    size.y = m_rungs.empty() ? 0 : RungTop(RungCount() - 1) + RungHeight(RungCount() - 1);
}

void CLDProg::CountWidth(int32_t width, int32_t delta) {
    // Counts how many rungs have each width. With widths 3, 5 and 5, dropping one 5 leaves 5 as
    // the widest; dropping the other removes the entry and 3 takes over.
    auto it = m_widthCounts.emplace(width, 0).first;
    it->second += delta;
    // An entry at zero must go, because GiveSize takes the largest key without looking at its
    // count.
    if (it->second <= 0) m_widthCounts.erase(it);
}

const NakElement* CLDProg::ElementAt(NakPoint cell, int32_t* kind) const {
    if (kind) *kind = nak_kind::kNone;
    const int32_t r = RungAtRow(cell.y);
    if (r < 0) return nullptr;
    // NakFind needs a mutable list for its hit but changes nothing, and the element is handed out
    // as const again.
    NakRung& rung = const_cast<NakRung&>(Rung(r));
    if (!rung.comment.empty() && cell.y == RungTop(r)) {
        // The comment has no element, so the result is null here as well; callers tell it from an
        // empty cell by the kind.
        if (kind) *kind = nak_kind::kRungComment;
        return nullptr;
    }
    NakHit hit;
    if (!NakFind(rung.elements, cell.x, cell.y - RungElementRow(r), hit)) return nullptr;
    if (kind) *kind = hit.kind;
    return &(*hit.list)[hit.index];
}

void CLDProg::LayoutRung(NakRung& rung) {
    int32_t height = 1;
    rung.x = 0;
    // Elements start in column 1. Column 0 stays free of them, and DeleteRect takes a rectangle
    // reaching it as a request for whole rungs.
    rung.endX = NakLayoutList(rung.elements, 1, 0, height);
    rung.endY = 0;
}

// ---------------------------------------------------------------- references

int32_t CLDProg::GetRef(NakRect rect, _EltRef* ref) {
    if (!ref) return 0;
    *ref = _EltRef{};
    // Only the top left corner of the rectangle selects.
    const NakPoint cell{rect.left, rect.top};
    int32_t kind = 0;
    const NakElement* e = ElementAt(cell, &kind);
    const int32_t r = RungAtRow(cell.y);
    if (kind == nak_kind::kRungComment) {
        ref->x = 0;
        ref->y = RungTop(r);
        ref->text = Rung(r).comment;
    } else if (e) {
        // The position reported is the element's own origin, which for a block may differ from the
        // cell asked for.
        ref->x = e->x;
        ref->y = RungElementRow(r) + e->y;
        if (nak_kind::IsPin(kind)) {
            // Undoes the coding of NakFind: 103 is input 1, -102 is output 0, both from 0.
            const int32_t pin = (kind > 0 ? kind : -kind) - nak_kind::kPinBase;
            const NakPin& p = (kind > 0 ? e->inputs : e->outputs)[static_cast<size_t>(pin)];
            ref->x = e->x + (kind > 0 ? 0 : 2);
            ref->y += pin;
            ref->text = p.variable;
            ref->SetAlias(p.alias);
            ref->text2 = p.name;
        } else if (kind == nak_kind::kBlock) {
            ref->text = e->name;
            ref->SetAlias(e->instance);
            ref->inputs = static_cast<int32_t>(e->inputs.size());
            // Blocks are counted from the first rung up to and including this one, so the number
            // changes when blocks are added or removed before it.
            int32_t count = 0;
            for (int32_t i = 0; i < RungCount(); ++i)
                if (NakCountBlocks(Rung(i).elements, e, count)) break;
            ref->number = count;
        } else {
            ref->text = e->name;
            ref->SetAlias(e->alias);
        }
    }
    // An empty cell leaves a cleared reference with code 0.
    ref->code = kind;
    return kind;
}

int32_t CLDProg::SetRef(NakRect rect, _EltRef* ref) {
    if (!ref) return 0;
    const NakPoint cell{rect.left, rect.top};
    const int32_t r = RungAtRow(cell.y);
    if (r < 0) return 0;
    // All changes go into a copy, so a refusal at any later point leaves both the program and the
    // undo history untouched.
    NakRung copy = Rung(r);
    const std::string alias = ref->Alias();
    if (!NakNameFits(alias)) return 0;
    if (ref->code == nak_set::kRungComment) {
        if (!NakNameFits(ref->text)) return 0;
        // Any cell of the rung will do. An empty text removes the comment and with it the rung's
        // comment row.
        copy.comment = ref->text;
    } else {
        if (!copy.comment.empty() && cell.y == RungTop(r)) return 0;
        NakHit hit;
        if (!NakFind(copy.elements, cell.x, cell.y - RungElementRow(r), hit)) return 0;
        NakElement& e = (*hit.list)[hit.index];
        // Accepted on any cell of the block, its pins included.
        if (ref->code == nak_set::kBlock) {
            if (e.type != NakElement::Type::Block || !NakDecodeBlock(ref->text, e)) return 0;
        } else if (!NakNameFits(ref->text)) {
            return 0;
        } else if (ref->code == nak_set::kPinVariable && nak_kind::IsPin(hit.kind)) {
            // The sign of the kind picks the side, and the index comes from the same hit, so it is
            // in range.
            NakPin& pin = (hit.kind > 0 ? e.inputs : e.outputs)[static_cast<size_t>(hit.pin)];
            pin.variable = ref->text;
            pin.alias = alias;
        } else if ((ref->code == nak_set::kVariable || ref->code == nak_set::kJump2) && !nak_kind::IsPin(hit.kind) &&
                   e.type != NakElement::Type::Block && e.type != NakElement::Type::Return) {
            e.name = ref->text;
            e.alias = alias;
        } else {
            return 0;
        }
    }
    // A new block type can change the number of pins and so the rows. ReplaceRangeRaw measures the
    // stored positions, so they must be current before the replacement.
    LayoutRung(copy);
    ReplaceRange(r, 1, {std::move(copy)});
    return 1;
}

// ---------------------------------------------------------------- edits

NakPoint CLDProg::Insert(NakPoint cell, int32_t kind, bool series, bool after) {
    // Refuses kinds that cannot be placed, which also keeps NakNewElement from getting a null
    // keyword.
    if (!NakKeywordOfKind(kind) && kind != nak_kind::kBlock && kind != nak_kind::kJump &&
        kind != nak_kind::kReturn)
        return {-1, -1};
    int32_t r = RungAtRow(cell.y);
    // A cell outside all rungs makes a new rung at the end of the program.
    const bool newRung = r < 0;
    NakRung copy;
    if (!newRung) copy = Rung(r);
    NakElement fresh = NakNewElement(kind);
    const bool output = NakIsOutput(fresh);
    NakList* list = &copy.elements;
    size_t index = 0;
    NakHit hit;
    const bool onElement = !newRung && !(!copy.comment.empty() && cell.y == RungTop(r)) &&
                           NakFind(copy.elements, cell.x, cell.y - RungElementRow(r), hit);
    if (onElement && series) {
        // The hit's own list may lie inside a branch, and the new element then joins that parallel
        // path.
        list = hit.list;
        index = hit.index + (after ? 1 : 0);
        list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(fresh));
    } else if (onElement) {
        NakElement& target = (*hit.list)[hit.index];
        // A parallel insert replaces the target with a branch of two lists, the old element above
        // and the new one below.
        NakElement branch;
        branch.type = NakElement::Type::Branch;
        branch.branches = {{std::move(target)}, {std::move(fresh)}};
        target = std::move(branch);
        list = &target.branches[1];
        index = 0;
    } else {
        NakList& top = copy.elements;
        // Off any element, the new one goes to the end of the rung, but a non-output goes before
        // the trailing outputs: a contact added to contact, coil gives contact, contact, coil.
        index = top.size();
        if (!output)
            while (index > 0 && NakIsOutput(top[index - 1])) --index;
        top.insert(top.begin() + static_cast<std::ptrdiff_t>(index), std::move(fresh));
    }
    // Layout writes only positions and does not resize any list, so list and index still find the
    // new element.
    LayoutRung(copy);
    const NakElement& placed = (*list)[index];
    // Read now, because the copy is moved away below.
    const int32_t rx = placed.x, ry = placed.y;
    if (newRung) {
        r = RungCount();
        ReplaceRange(r, 0, {std::move(copy)});
    } else {
        ReplaceRange(r, 1, {std::move(copy)});
    }
    // Asked only after the replacement, since a new rung has no row before it.
    return {rx, RungElementRow(r) + ry};
}

int32_t CLDProg::InsertRung(NakPoint cell) {
    // The empty rung goes before the rung at the cell, or to the end when there is none. The
    // result is an index from 0, not a rung number.
    int32_t r = RungAtRow(cell.y);
    if (r < 0) r = RungCount();
    NakRung rung;
    LayoutRung(rung);
    ReplaceRange(r, 0, {std::move(rung)});
    return r;
}

bool CLDProg::SetCommentMode(NakPoint cell, const std::string& mode) {
    const int32_t r = RungAtRow(cell.y);
    if (r < 0 || (mode != "S" && mode != "H" && !mode.empty())) return false;
    NakRung copy = Rung(r);
    NakHit hit;
    if (!copy.comment.empty() && cell.y == RungTop(r)) return false;
    if (!NakFind(copy.elements, cell.x, cell.y - RungElementRow(r), hit)) return false;
    NakElement& e = (*hit.list)[hit.index];
    // An unchanged mode returns false before anything is recorded, so it leaves no empty undo
    // step.
    if (e.type != NakElement::Type::Io || e.commentMode == mode) return false;
    e.commentMode = mode;
    // The mode has no part in an element's size, so no new layout is needed.
    ReplaceRange(r, 1, {std::move(copy)});
    return true;
}

bool CLDProg::ChangeType(NakPoint cell, int32_t kind) {
    const int32_t r = RungAtRow(cell.y);
    if (r < 0 || !NakKeywordOfKind(kind) || kind == nak_kind::kLink) return false;
    NakRung copy = Rung(r);
    NakHit hit;
    if (!NakFind(copy.elements, cell.x, cell.y - RungElementRow(r), hit)) return false;
    NakElement& e = (*hit.list)[hit.index];
    const int32_t was = NakKindOf(e);
    // A coil may only become another coil and a contact another contact. Both are one cell wide,
    // so the positions stay right, including those shifted by AlignRungRight.
    const bool family = (nak_kind::IsCoil(was) && nak_kind::IsCoil(kind)) ||
                        (nak_kind::IsContact(was) && nak_kind::IsContact(kind));
    if (!family || was == kind) return false;
    e.keyword = NakKeywordOfKind(kind);
    ReplaceRange(r, 1, {std::move(copy)});
    return true;
}

bool CLDProg::DeleteRect(NakRect rect) {
    const int32_t first = RungAtRow(rect.top);
    if (first < 0) return false;
    int32_t last = RungAtRow(rect.bottom);
    // A rectangle reaching below the program ends with the last rung.
    if (last < 0) last = RungCount() - 1;
    // Whole rungs go, comments included. Otherwise only elements are deleted, and a rung left
    // without any stays as an empty one.
    if (rect.left <= 0) {
        ReplaceRange(first, last - first + 1, {});
        return true;
    }
    std::vector<NakRung> changed;
    bool any = false;
    for (int32_t i = first; i <= last; ++i) {
        NakRung copy = Rung(i);
        const int32_t row0 = RungElementRow(i);
        // Rows are made relative to each rung: with elements from row 4, rows 5 to 9 become 1 to
        // 5. In a later rung the top turns negative and so covers its first rows.
        if (NakDeleteIn(copy.elements, rect.left, rect.right, rect.top - row0, rect.bottom - row0)) {
            any = true;
            LayoutRung(copy);
        }
        // Untouched rungs are kept as well, so the range has the same count and goes back as a
        // single undo step.
        changed.push_back(std::move(copy));
    }
    if (any) ReplaceRange(first, last - first + 1, std::move(changed));
    return any;
}

bool CLDProg::PasteRungs(NakPoint cell, const std::string& text, int32_t mode) {
    std::vector<NakRung> rungs;
    std::string error;
    // The text is parsed completely first, so a faulty one changes nothing.
    if (!ParseRungs(text, rungs, error) || rungs.empty()) return false;
    int32_t r = RungAtRow(cell.y);
    if (r < 0)
        r = RungCount();
    else if (mode == nak_paste::kAfter)
        ++r;
    // Pasted rungs carry no breakpoint or current mark.
    for (NakRung& rung : rungs) rung.mark = nak_mark::kNone;
    ReplaceRange(r, 0, std::move(rungs));
    return true;
}

bool CLDProg::AlignRungRight(int32_t index) {
    if (index < 0 || index >= RungCount()) return false;
    int32_t target = 0;
    // The right edge to meet is the furthest end among all rungs.
    for (const NakRung& rung : m_rungs) target = std::max(target, rung.endX);
    NakRung copy = Rung(index);
    // Lays the rung out afresh to drop an earlier shift, so the distance is measured from its
    // natural end.
    LayoutRung(copy);
    size_t firstOut = copy.elements.size();
    while (firstOut > 0 && NakIsOutput(copy.elements[firstOut - 1])) --firstOut;
    // With a contact at 1, a coil at 2 and an end of 3, a target of 8 gives a shift of 5: the coil
    // moves to 7. A later LayoutRung of this rung undoes the shift.
    const int32_t shift = target - copy.endX;
    if (firstOut == copy.elements.size() || shift <= 0) return false;
    // Outputs are never branches, so no nested positions need to move along.
    for (size_t i = firstOut; i < copy.elements.size(); ++i) copy.elements[i].x += shift;
    copy.endX = target;
    ReplaceRange(index, 1, {std::move(copy)});
    return true;
}

void CLDProg::ReplaceRungs(std::vector<NakRung> rungs) { ReplaceRange(0, RungCount(), std::move(rungs)); }

namespace {
void NakCountOutputs(const NakList& list, CLDProg::Outputs& outputs) {
    for (const NakElement& e : list) {
        if (e.type == NakElement::Type::Branch) {
            for (const NakList& child : e.branches) NakCountOutputs(child, outputs);
            continue;
        }
        const int32_t kind = NakKindOf(e);
        if (nak_kind::IsCoil(kind)) ++outputs.coils;
        if (kind == nak_kind::kJump || kind == nak_kind::kJump2) ++outputs.jumps;
        if (kind == nak_kind::kReturn) ++outputs.returns;
    }
}
}  // namespace

CLDProg::Outputs CLDProg::CountOutputs() const {
    Outputs outputs;
    for (const NakRung& rung : m_rungs) NakCountOutputs(rung.elements, outputs);
    return outputs;
}

// ---------------------------------------------------------------- undo history

void CLDProg::ReplaceRangeRaw(int32_t first, int32_t count, std::vector<NakRung> with) {
    // Every change of the rungs passes through here, undo and redo included. It keeps rungs,
    // heights, widths, width counts and tops in step but records nothing. The range must lie
    // within the program.
    const auto at = static_cast<size_t>(first);
    const auto removed = static_cast<size_t>(count);
    const size_t added = with.size();
    std::vector<int32_t> heights(added), widths(added);
    // Measured before the rungs are moved from.
    for (size_t i = 0; i < added; ++i) {
        heights[i] = NakRungHeight(with[i]);
        widths[i] = NakRungWidth(with[i]);
    }
    // The old widths must be counted out before m_widths is overwritten.
    for (size_t i = at; i < at + removed; ++i) CountWidth(m_widths[i], -1);
    for (const int32_t width : widths) CountWidth(width, 1);
    if (added == removed) {
        // In place (an edit of rungs): the rungs after them stay where they are.
        for (size_t i = 0; i < added; ++i) {
            m_rungs[at + i] = std::move(with[i]);
            m_rungs[at + i].y = static_cast<int32_t>(at + i) + 1;
        }
        std::copy(heights.begin(), heights.end(),
                  m_heights.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(widths.begin(), widths.end(), m_widths.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        const auto begin = m_rungs.begin() + first;
        m_rungs.erase(begin, begin + count);
        m_rungs.insert(m_rungs.begin() + first, std::make_move_iterator(with.begin()),
                       std::make_move_iterator(with.end()));
        // The rung's y is its number: the compiler's step line of a breakpoint.
        for (int32_t i = first; i < RungCount(); ++i) m_rungs[static_cast<size_t>(i)].y = i + 1;
        // The heights and widths need the same erase and insert as the rungs, as all are read by
        // the same index.
        const auto hbegin = m_heights.begin() + first;
        m_heights.erase(hbegin, hbegin + count);
        m_heights.insert(m_heights.begin() + first, heights.begin(), heights.end());
        const auto wbegin = m_widths.begin() + first;
        m_widths.erase(wbegin, wbegin + count);
        m_widths.insert(m_widths.begin() + first, widths.begin(), widths.end());
    }
    // The first rows: counted again over the new rungs, moved by the
    // change of their height after them.
    const size_t rungs = m_rungs.size();
    // Read before the tops are resized and rewritten. The 0 for no following rung is harmless, as
    // the loops over later rungs then do not run.
    const int32_t oldNext = at + removed < m_tops.size() ? m_tops[at + removed] : 0;
    m_tops.resize(rungs);
    int32_t row = at > 0 ? m_tops[at - 1] + m_heights[at - 1] : 0;
    for (size_t i = at; i < at + added; ++i) {
        m_tops[i] = row;
        row += m_heights[i];
    }
    if (added != removed) {
        // After a change of count the old tops stand at the wrong indexes, so they are added up
        // again to the end.
        for (size_t i = at + added; i < rungs; ++i) {
            m_tops[i] = row;
            row += m_heights[i];
        }
    } else if (const int32_t shift = row - oldNext; shift != 0) {
        // If a rung grows from two rows to three and the next stood at row 4, row is now 5, and
        // every later top moves by 1.
        for (size_t i = at + added; i < rungs; ++i) m_tops[i] += shift;
    }
}

void CLDProg::ReplaceRange(int32_t first, int32_t count, std::vector<NakRung> with) {
    auto step = std::make_unique<Step>();
    Step::Replace part;
    part.first = first;
    // The old rungs are copied before the replacement overwrites them, and the new ones before
    // they are moved into it. The step can then run both ways.
    part.removed.assign(m_rungs.begin() + first, m_rungs.begin() + first + count);
    part.inserted = with;
    step->parts.push_back(std::move(part));
    ReplaceRangeRaw(first, count, std::move(with));
    Record(std::move(step));
}

void CLDProg::Record(std::unique_ptr<Step> step) {
    m_undo.push_back(std::move(step));
    // A new edit ends the redo branch, whose steps were recorded against a program that no longer
    // exists.
    m_redo.clear();
}

void CLDProg::Apply(Step& step, bool undo) {
    if (undo) {
        // Each part's index holds only for the program its predecessors left, so undo runs
        // backwards. If part one inserts rung 0 and part two changes rung 3, undoing part one
        // first would leave that rung at 2. The rungs are passed as copies, so the step can be
        // applied again.
        for (auto it = step.parts.rbegin(); it != step.parts.rend(); ++it)
            ReplaceRangeRaw(it->first, static_cast<int32_t>(it->inserted.size()), it->removed);
    } else {
        for (Step::Replace& part : step.parts)
            ReplaceRangeRaw(part.first, static_cast<int32_t>(part.removed.size()), part.inserted);
    }
}

long CLDProg::UndoRequest(int32_t code, int32_t /*unused*/) {
    switch (code) {
    case nak_undo::kCanUndo: return m_undo.empty() ? 0 : 1;
    case nak_undo::kCanRedo: return m_redo.empty() ? 0 : 1;
    case nak_undo::kNewHistory:
        // Only the history is dropped; the program stays as it is.
        m_undo.clear();
        m_redo.clear();
        return 1;
    case nak_undo::kUndo:
        if (m_undo.empty()) return 0;
        // Applied while still on its stack, then moved to the other one, so the same step serves
        // undo and redo alternately.
        Apply(*m_undo.back(), true);
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
        return 1;
    case nak_undo::kRedo:
        if (m_redo.empty()) return 0;
        Apply(*m_redo.back(), false);
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
        return 1;
    default: return 0;
    }
}

void CLDProg::WithdrawLastAction() {
    if (m_undo.empty()) return;
    // Unlike an undo request, the step is discarded afterwards and cannot be redone.
    Apply(*m_undo.back(), true);
    m_undo.pop_back();
}

void CLDProg::ReleaseOneAction() {
    // Joins the last step to the one before it, so a single undo reverts both; with fewer than two
    // there is nothing to join.
    if (m_undo.size() < 2) return;
    std::unique_ptr<Step> last = std::move(m_undo.back());
    m_undo.pop_back();
    // Appended in their order, which Apply relies on in both directions.
    for (Step::Replace& part : last->parts) m_undo.back()->parts.push_back(std::move(part));
}
