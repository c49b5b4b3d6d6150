/*
 * Writes the object file of one POU from its code blocks: symbols, SFC link tables, descriptions
 * and machine code, in that order. The code goes through the generator twice, once with GCOB_SIZE
 * to fix sizes, offsets and jumps and once with GCOB_EMIT to write it, so both passes must come to
 * the same sizes. GenCiToObj starts the run and WriteParts sets its order. The Gen and On hooks
 * supply what depends on the target. Symbol marks, the error count and the list of current
 * instructions are state shared between the steps, and a rise in the error count is how several
 * steps learn that a nested call failed.
 */
#include "toolchain/codegen/Gcob_ObjectGen.h"

#include "toolchain/codegen/Gcob_LabelCheck.h"
#include "toolchain/codegen/Gcob_Messages.h"
#include "toolchain/core/Gclb_Context.h"
#include "toolchain/core/Gclb_Instruction.h"
#include "toolchain/core/Gclb_Table.h"
#include "toolchain/core/Gctr_SymbolTable.h"
#include "platform/paths/Paths.h"
#include "platform/trace/QzCTrace.h"

#include <algorithm>
#include <unordered_set>

using namespace gclb;

namespace {

const char* const kEndBlock = "  * end block :";
const char* const kEndSequence = "  * end sequence :";

bool IsAnalogBitCall(const cls_gclb0smb* called) {
    return called && (called->GetName() == "__ANARBIT" || called->GetName() == "__ANAWBIT");
}

}  // namespace

// Several blocks can belong to one element. Each element is listed once, at the place of its first
// block, and this order decides the order of the descriptions.
std::vector<DCP_CSfcObject*> GCOB_Elements(const GCOB_BlockList& blocks) {
    std::vector<DCP_CSfcObject*> elements;
    std::unordered_set<const DCP_CSfcObject*> seen;
    for (const DCP_CCodeBlock& b : blocks)
        if (seen.insert(b.m_pElement).second) elements.push_back(b.m_pElement);
    return elements;
}

// The writer takes the file of the context's current output at this moment, so that output has to
// be set before the generator is made.
cls_gcob0obj::cls_gcob0obj(cls_gclb0ctx& ctx) : m_rCtx(ctx), m_oWriter(ctx.Out().GetFile()) {
    m_oWriter.SetContext(&ctx);
}

cls_gcob0obj::~cls_gcob0obj() = default;

void cls_gcob0obj::Trace(const std::string& text) { QzCTrace_CTrace().Trace("SMB :" + text.substr(0, 254)); }

void cls_gcob0obj::SetAddressMode(int32_t mode) {
    // The mode is kept here as given, while the writer gets 1 for anything but 2. GenSfcTables
    // tests the kept value and treats other modes separately.
    m_lAddressMode = mode;
    m_oWriter.SetAddressMode(mode == 2 ? 2 : 1);
}

// Gives null for a missing table; callers check the result before they use it.
cls_gclb0smb* cls_gcob0obj::Symbol(int32_t number) const {
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    return table ? table->GetAt(number) : nullptr;
}

// Post counts nothing, so the count is raised here. GenCodeLayout and WriteParts compare it before
// and after a pass to detect a failure.
void cls_gcob0obj::Error(int32_t number, const std::string& item) {
    gcob_msg::Post(m_rCtx, number, item);
    ++m_lErrors;
}

void cls_gcob0obj::Warning(int32_t number, const std::string& item) {
    gcob_msg::Post(m_rCtx, number, item);
    ++m_lWarnings;
}

bool cls_gcob0obj::HasWriteError() const { return m_oWriter.HasWriteError(); }

uint32_t cls_gcob0obj::TooWideReference() const { return m_oWriter.GetTooWideReference(); }

// ---------------------------------------------------------------- the file

int32_t cls_gcob0obj::GenCiToObj(const std::string& name, GCOB_BlockList* blocks) {
    // A null list is traced and gives 0, the same result as a completed file.
    if (!blocks) {
        Trace("gcob0obj : GenCiToObj : list de bloc null");
        return 0;
    }
    // The two checks below run even when WriteParts has failed. A write error is looked at first
    // and hides a reference that is too wide.
    const int32_t result = WriteParts(name, *blocks);
    if (HasWriteError()) {
        // A file that did not reach the disk whole is no object file.
        Error(gcob_msg::OBJECT_FILE_WRITE, m_rCtx.Out().GetPath());
        return -1;
    }
    if (TooWideReference() != 0) {
        // The symbols of a resource are numbered on from POU to POU; the
        // references of a 16-bit target's code hold 16 bits, and a number
        // past them would be read as another symbol's.
        const cls_gctr0cmd* request = m_rCtx.GetCompileRequest();
        // The item of the message is the last folder of the output path. Trailing separators go
        // first: "out/RES1//" is handed on as "out/RES1".
        std::string folder = request ? request->m_strOutputFolder : std::string();
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        Error(gcob_msg::REFERENCE_TOO_WIDE, plat::paths::FileName(folder));
        return -1;
    }
    return result;
}

// The order is binding. GenSym sets the marks that CollectInterface reads, GenCodeLayout gives the
// blocks the sizes and offsets that jumps are resolved with, and the code is written last. Any -1
// stops at once, with the parts put so far already handed to the writer.
int32_t cls_gcob0obj::WriteParts(const std::string& name, GCOB_BlockList& blocks) {
    SetUpCodeWriter();
    m_oWriter.PutName(name);
    const int32_t kind = GenSym(blocks);
    if (kind < 0) return -1;
    m_oWriter.PutBeginSymb();
    m_oWriter.PutLabel(0xFFFE);
    // Link tables are written for kind 0, a POU with at least one transition; kind 1 goes straight
    // on to the code.
    if (kind == 0 && GenSfcTables(blocks) < 0) return -1;
    m_oWriter.PutBeginCode();
    std::vector<cls_gclb0smb*> interface;
    CollectInterface(m_rCtx.GetPou(), interface);
    if (GenCodeLayout(blocks, interface) < 0) return -1;
    if (ResolveJumps(blocks, *this) < 0) {
        ++m_lErrors;
        return -1;
    }
    // EmitBlocks returns nothing, so a failure while emitting shows as a higher error count.
    const int32_t errorsBefore = m_lErrors;
    EmitBlocks(blocks, interface);
    if (m_lErrors > errorsBefore) return -1;
    m_oWriter.PutEndCode();
    OnEndOfFile();
    m_oWriter.PutEndOfFile();
    return 0;
}

// ---------------------------------------------------------------- symbols

void cls_gcob0obj::MarkUsed(cls_gclb0smb* s) {
    if (!s) return;
    const uint32_t kind = s->GetObject();
    const uint32_t origin = s->GetOriginField();
    // USED_NOT is the value that stands for "referenced" in this class: it is set here and tested
    // in GenSym and CollectInterface. Symbols outside these kinds, classes and origins are left as
    // they are.
    const bool marked = kind == OBJ_V || kind == OBJ_C || kind == OBJ_A || kind == OBJ_O || kind == OBJ_B ||
                        kind == OBJ_F || s->GetDataClass() == DC_PARAM || origin == ORG_C || origin == ORG_LIB ||
                        origin == ORG_PRJ;
    if (marked) s->SetUsed(USED_NOT);
}

// Marks the symbols that one instruction refers to. Which of the three arguments are symbol
// numbers depends on the code; the others, such as those of a bound check, must not be looked up
// as symbols.
void cls_gcob0obj::MarkInstruction(cls_gclb0cin& ci) {
    switch (ci._m_ucCodeCi) {
    case CI_A1:
    case CI_A3: MarkUsed(Symbol(ci._m_lArg1)), MarkUsed(Symbol(ci._m_lArg2)); break;
    case CI_A2:
    case CI_A5:
    case CI_A6:
        MarkUsed(Symbol(ci._m_lArg1)), MarkUsed(Symbol(ci._m_lArg2)), MarkUsed(Symbol(ci._m_lArg3));
        OnIndexedAccess(ci);
        break;
    case CI_A4: {
        MarkUsed(Symbol(ci._m_lArg1));
        cls_gclb0smb* called = Symbol(ci._m_lArg2);
        MarkUsed(called);
        cls_gclb0smb* type = called ? called->GetBlockType() : nullptr;
        // For a call of anything but a library or project block, the result and the called symbol
        // are all there is to mark.
        if (!type || (type->GetOriginField() != ORG_LIB && type->GetOriginField() != ORG_PRJ)) break;
        // The parameters of a project or library block live in the instance.
        MarkUsed(type);
        cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
        auto markPair = [&](cls_gclb0smb* parameter) {
            if (!parameter) return;
            MarkUsed(parameter);
            const std::string& p = parameter->GetName();
            const size_t dot = p.find('.');
            // The parameter FB1.IN of the type is looked up as INST.IN for an instance INST. A
            // name without a dot is taken whole, because npos + 1 wraps to 0. The called symbol is
            // not null here, since a block type was found through it.
            cls_gclb0smb* own = table ? table->FindByName(called->GetName() + "." + p.substr(dot + 1)) : nullptr;
            if (!own) return;
            MarkUsed(own);
            own->SetObject(OBJ_V);
        };
        for (int32_t i = 0; i < type->GetInputCount(); ++i) markPair(type->GetInput(i));
        for (int32_t i = 0; i < type->GetOutputCount(); ++i) markPair(type->GetOutput(i));
        break;
    }
    case CI_C1:
    case CI_C2:
    case CI_P1: MarkUsed(Symbol(ci._m_lArg1)); break;
    case 13: case 14: case 15: case 16: case 43: case 44:
        MarkUsed(Symbol(ci._m_lArg2)), MarkUsed(Symbol(ci._m_lArg3));
        break;
    case CI_STATUS: MarkUsed(Symbol(ci._m_lArg1)), MarkUsed(Symbol(ci._m_lArg2)), MarkUsed(Symbol(ci._m_lArg3)); break;
    case CI_BOUNDCHK: MarkUsed(Symbol(ci._m_lArg3)); break;
    case CI_LIST1:
    case CI_LIST2:
        MarkUsed(Symbol(ci._m_lArg1)), MarkUsed(Symbol(ci._m_lArg2));
        for (int32_t n : ci.m_operands) MarkUsed(Symbol(n));
        break;
    case CI_I1: case CI_I2: case CI_L1: case CI_LINEMARK: case CI_PUSHCSTK: case CI_POPCSTK: break;
    // An unknown code is only traced at this point; GenInsBase raises the error if it does not
    // know the code either.
    default: Trace("gcob0obj : GenSym : code CI<" + std::to_string(ci._m_ucCodeCi) + "> not managed");
    }
}

// A start is recognised from two neighbouring instructions: a push of a child symbol and, directly
// after it, operator 13, either as a call or as instruction 13 or 43. Anything between the two
// hides the start. A child started twice is listed twice.
std::vector<std::string> cls_gcob0obj::StartedChildren(GCOB_BlockList& blocks) const {
    std::vector<std::string> started;
    for (DCP_CCodeBlock& block : blocks) {
        if (!block.m_pCode) continue;
        for (auto it = block.m_pCode->begin(); it != block.m_pCode->end(); ++it) {
            const cls_gclb0cin& push = **it;
            const auto next = std::next(it);
            // The last instruction has no successor, so the end is checked before next is
            // dereferenced.
            if (push._m_ucCodeCi != CI_P1 || next == block.m_pCode->end()) continue;
            const cls_gclb0smb* child = Symbol(push._m_lArg1);
            if (!child || child->GetType() != T_CHILD) continue;
            const cls_gclb0cin& start = **next;
            const bool starts = (start._m_ucCodeCi == CI_A4 && start.IsCallOf(OBJ_X) &&
                                 start.GetStdOperatorCode(start._m_lArg2) == 13) ||
                                start._m_ucCodeCi == 13 || start._m_ucCodeCi == 43;
            if (starts) started.push_back(child->GetName());
        }
    }
    return started;
}

void cls_gcob0obj::WarnChildrenNeverStarted(const std::vector<std::string>& started) {
    const cls_gclb0smb* pou = m_rCtx.GetPou();
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    if (!pou || !table) return;
    // For a POU named MAIN the prefix is "MAIN.__", and the symbol MAIN.__CH1 is the child CH1.
    const std::string prefix = pou->GetName() + ".__";
    std::vector<std::string> children;
    table->ForEach([&](cls_gclb0smb* s) {
        if (s->GetName().rfind(prefix, 0) == 0) children.push_back(s->GetName());
    });
    for (const std::string& full : children) {
        const std::string child = full.substr(prefix.size());
        // The code may name the child in full or without the prefix, so both forms count as a
        // start.
        const bool isStarted = std::find_if(started.begin(), started.end(), [&](const std::string& name) {
                                   return name == full || name == child;
                               }) != started.end();
        if (!isStarted) Warning(gcob_msg::CHILD_NEVER_STARTED, child);
    }
}

// Returns -1 on an error, 0 when some block belongs to a transition and 1 otherwise. Every block
// needs an element, since it is read here without a null check.
int32_t cls_gcob0obj::GenSym(GCOB_BlockList& blocks) {
    for (DCP_CCodeBlock& block : blocks)
        if (block.m_pCode)
            for (auto& ci : *block.m_pCode) MarkInstruction(*ci);
    // All instructions are marked before the table is written, and OnSymbolsMarked runs in
    // between, as the last step that sees the marks ahead of the writer.
    const std::vector<std::string> started = StartedChildren(blocks);
    cls_gclb0smb* pou = m_rCtx.GetPou();
    if (pou && pou->GetObject() == OBJ_B) WarnChildrenNeverStarted(started);
    OnSymbolsMarked(blocks);
    m_oWriter.SetSymbTable(m_rCtx.GetSymbolTable());
    m_oWriter.GenBinSymbTable(2);
    if (pou && pou->GetObject() == OBJ_F) {
        // The function's result is the variable of the function's name.
        cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
        const cls_gclb0smb* result = table ? table->FindVariable(pou->GetName()) : nullptr;
        // Without a variable of the function's name, the mark of the function symbol itself
        // decides.
        if (!result) result = pou;
        if (result->GetUsed() != USED_NOT) {
            Error(gcob_msg::RESULT_NEVER_ASSIGNED, pou->GetName());
            return -1;
        }
    }
    for (const DCP_CCodeBlock& b : blocks)
        if (b.m_pElement->m_bIsTransition) return 0;
    return 1;
}

// For a function, lists the referenced parameters in declaration order and returns their count.
// For other POUs the list gets the instance pointer, "__FB1" for FB1, and the result is 0 even
// when it was found.
int32_t cls_gcob0obj::CollectInterface(cls_gclb0smb* pou, std::vector<cls_gclb0smb*>& list) {
    if (!pou) return 0;
    if (pou->GetObject() == OBJ_F) {
        int32_t count = 0;
        for (int32_t i = 0; i < pou->GetCount(); ++i) {
            cls_gclb0smb* p = pou->get_par(i);
            if (p && p->GetUsed() == USED_NOT) list.push_back(p), ++count;
        }
        return count;
    }
    cls_gclb0tsy* table = m_rCtx.GetSymbolTable();
    // A POU without its instance pointer has no interface to fetch.
    if (cls_gclb0smb* self = table ? table->FindByName("__" + pou->GetName()) : nullptr) list.push_back(self);
    return 0;
}

// ---------------------------------------------------------------- SFC tables

int64_t cls_gcob0obj::LastSfcTableOffset(const std::vector<DCP_CSfcObject*>& steps,
                                         const std::vector<DCP_CSfcObject*>& transitions, int64_t firstList,
                                         int32_t item, int64_t transitionTable) {
    // Finds the highest start offset among the transition table and the lists, not their end. With
    // firstList 100, item 2 and lists of one and two names, the lists start at 100 and 104, and
    // 104 is returned if the table lies lower. A null list takes no room. The sums are 64 bits
    // wide so that a huge chart cannot wrap below the limit.
    int64_t last = transitionTable;
    int64_t offset = firstList;
    for (const auto* group : {&steps, &transitions})
        for (const DCP_CSfcObject* e : *group)
            for (const auto* names : {e->m_pPredecessors.get(), e->m_pSuccessors.get()}) {
                if (!names) continue;
                last = std::max(last, offset);
                offset += (static_cast<int64_t>(names->size()) + 1) * item;
            }
    return last;
}

int32_t cls_gcob0obj::GenSfcTables(GCOB_BlockList& blocks) {
    // Elements are told apart by block name here, while the descriptions use GCOB_Elements, which
    // goes by pointer.
    std::vector<DCP_CSfcObject*> elements;
    std::unordered_set<std::string> names;
    for (const DCP_CCodeBlock& b : blocks)
        if (names.insert(b.GetName()).second) elements.push_back(b.m_pElement);
    std::vector<DCP_CSfcObject*> steps, transitions;
    for (DCP_CSfcObject* e : elements) (e->m_bIsTransition ? transitions : steps).push_back(e);
    const int32_t a = m_lOffsetSize;
    const int32_t pad = DCP_CSfcObject::GetPadding(2 * a, TableAlign());
    // An entry is two offsets, predecessors and successors, plus padding: 4 bytes for an offset
    // size of 2 and no padding.
    const int32_t entry = 2 * a + pad;
    const int32_t s = static_cast<int32_t>(steps.size());
    const int32_t t = static_cast<int32_t>(transitions.size());
    int32_t item = 0;
    // This call also sets item, the size of one list entry, so it has to come before the offsets
    // are computed.
    const int32_t header = GetSfcHeaderSize(item);
    // The tables hold 16-bit offsets: a chart whose last table or list
    // starts past them is refused, never written with wrapped offsets.
    const int64_t last = LastSfcTableOffset(steps, transitions, header + int64_t{s + t + 2} * entry, item,
                                            GetLinkTableOffset() + int64_t{s + 1} * entry);
    if (last > 0xFFFF) {
        Error(gcob_msg::SFC_TABLES_TOO_LARGE, std::to_string(last));
        return -1;
    }

    if (!GenSfcFirst(t ? transitions.front()->m_strName : "", s ? steps.front()->m_strName : "")) return -1;
    const uint16_t link = GetLinkTableOffset();
    // The counts come with transitions first, but the tables below come with steps first.
    m_oWriter.PutShort(static_cast<uint16_t>(t));
    m_oWriter.PutComment("  * number of transition");
    m_oWriter.PutShort(static_cast<uint16_t>(s));
    m_oWriter.PutComment("  * number of step");
    m_oWriter.PutShort(link);
    m_oWriter.PutComment("  * Offset -> link step table");
    // The step table has one entry more than there are steps, its terminator. With 3 steps and
    // entries of 4 bytes, the transition table starts 16 bytes after the step table.
    m_oWriter.PutShort(static_cast<uint16_t>(link + (s + 1) * entry));
    m_oWriter.PutComment("  * Offset -> link transition table");

    // The lists begin after both tables and their two terminators: 3 steps, 2 transitions and
    // entries of 4 bytes put the first list 28 bytes past the header.
    int32_t offset = header + (s + t + 2) * entry;
    auto padding = [&] {
        for (int32_t i = 0; i < pad; ++i) m_oWriter.PutByte(0);
        if (pad > 0) m_oWriter.PutComment(" ");
    };
    // Offsets are handed out before the lists exist. The loop that writes the lists must therefore
    // visit groups, elements and predecessor/successor in this same order, and skip null lists as
    // well, or the offsets would point into the wrong list.
    auto listOffset = [&](const std::vector<std::string>* names) {
        if (!names) return m_oWriter.PutShort(0);
        m_oWriter.PutShort(static_cast<uint16_t>(offset));
        offset += (static_cast<int32_t>(names->size()) + 1) * item;
    };
    for (const auto* group : {&steps, &transitions}) {
        for (DCP_CSfcObject* e : *group) {
            listOffset(e->m_pPredecessors.get());
            listOffset(e->m_pSuccessors.get());
            m_oWriter.PutComment("  * Offsets -> predecessor and successor of " + e->m_strName);
            padding();
        }
        // An entry of two zero offsets ends each of the two tables.
        m_oWriter.PutShort(0);
        m_oWriter.PutShort(0);
        m_oWriter.PutComment(" * Terminated");
        padding();
    }

    for (const auto* group : {&steps, &transitions}) {
        for (DCP_CSfcObject* e : *group) {
            const std::string kind = e->m_bIsTransition ? "transition " : "step ";
            const std::pair<const std::vector<std::string>*, const char*> lists[] = {
                {e->m_pPredecessors.get(), "  * predecessor of the "}, {e->m_pSuccessors.get(), "  * successor of the "}};
            for (const auto& [names, text] : lists) {
                if (!names) continue;
                if (!GenSfcLinkList(*names)) return -1;
                m_oWriter.PutComment(text + kind + e->m_strName);
                if (m_lAddressMode == 1) {
                    // The terminator must fill one list entry, because the offsets count names + 1
                    // entries per list. An entry of 4 bytes with offset size 2 takes two zero
                    // shorts; the test of a keeps the division from having a zero divisor.
                    for (int32_t i = 0; a > 0 && i < item / a; ++i) m_oWriter.PutShort(0);
                } else if (m_lAddressMode == 2) {
                    m_oWriter.PutLong(0);
                } else {
                    m_oWriter.PutShort(0);
                }
                m_oWriter.PutComment("  * Terminated");
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------- layout and sizes

int32_t cls_gcob0obj::GenCodeLayout(GCOB_BlockList& blocks, const std::vector<cls_gclb0smb*>& interface) {
    const std::vector<DCP_CSfcObject*> elements = GCOB_Elements(blocks);
    const int32_t a = m_lOffsetSize;
    const int32_t align = TableAlign();
    int32_t descriptions = 0;
    // The size of all descriptions is needed first, since the code starts behind them. It has to
    // agree with what WriteDesc and its padding put out further down.
    for (const DCP_CSfcObject* e : elements) descriptions += e->GetDescSize(align, a);
    const int32_t errorsBefore = m_lErrors;
    int64_t code = 0;
    for (DCP_CCodeBlock& b : blocks)
        if (b.m_pCode) code += SizeBlock(b, interface);
    // An instruction that has no code was reported while it was sized.
    if (m_lErrors > errorsBefore) return -1;
    // The limit is on the sum of all blocks; the loop that follows checks where the single blocks
    // start.
    if (code > 0xFFFF) {
        Error(gcob_msg::CODE_TOO_LARGE, std::to_string(code));
        return -1;
    }
    // The code area opens with the two list offsets, then the descriptions, then the first block.
    int32_t offset = 2 * a + descriptions;
    for (DCP_CCodeBlock& b : blocks) {
        const int32_t start = offset;
        offset = b.SetOffset(offset);
        // The descriptions hold 16-bit offsets: a block that starts past
        // them would be found at the low 16 bits of its offset.
        if (offset > start && start > 0xFFFF) {
            Error(gcob_msg::CODE_TOO_LARGE, std::to_string(code));
            return -1;
        }
    }

    // The index is kept from 1 so that 0 can mean "no transition".
    int32_t firstTransition = 0;
    for (size_t k = 0; k < elements.size() && !firstTransition; ++k)
        if (elements[k]->m_bIsTransition) firstTransition = static_cast<int32_t>(k) + 1;
    const int32_t stepEntry = 6 * a + DCP_CSfcObject::GetPadding(6 * a, align);
    // With three elements before the first transition, offset size 2 and no padding, a step entry
    // has 12 bytes and the transition list starts at 4 + 3 * 12 = 40.
    const int64_t transitionList = firstTransition ? 2 * a + int64_t{firstTransition - 1} * stepEntry : 0;
    // Its offset holds 16 bits, as the link tables' do.
    if (transitionList > 0xFFFF) {
        Error(gcob_msg::SFC_TABLES_TOO_LARGE, std::to_string(transitionList));
        return -1;
    }
    m_oWriter.PutShort(static_cast<uint16_t>(2 * a));
    m_oWriter.PutComment("  * Offset -> step or non SFC description list");
    m_oWriter.PutShort(static_cast<uint16_t>(transitionList));
    m_oWriter.PutComment("  * Offset -> transition description list");
    for (DCP_CSfcObject* e : elements) {
        // WriteDesc returns how many zero bytes must follow. The blocks have their offsets by now,
        // which the descriptions store.
        const int32_t pad = e->WriteDesc(m_oWriter, align, a);
        for (int32_t i = 0; i < pad; ++i) m_oWriter.PutByte(0);
        m_oWriter.PutComment(kEndSequence + e->m_strName);
    }
    return 0;
}

// Code outside a chart gets an end block even when empty; within a chart it takes a step that has
// code. Sizing and emitting both ask here, so the answer must not change between the passes.
bool cls_gcob0obj::WantsEndBlock(const DCP_CCodeBlock& block) const {
    return !block.IsSfc() || (block.IsStep() && block.m_pCode && !block.m_pCode->empty());
}

int32_t cls_gcob0obj::SizeBlock(DCP_CCodeBlock& block, const std::vector<cls_gclb0smb*>& interface) {
    // The caller has checked that the block has code.
    GCOB_CiList& code = *block.m_pCode;
    const int32_t s1 = GenInterface(interface, GCOB_SIZE, code);
    const int32_t s2 = GenCode(code, GCOB_SIZE);
    // These values are taken after the interface and the code have been sized, and stored in the
    // block. Emission reads the prologue value from there, because the members may by then belong
    // to another block.
    block.m_wPrologue = m_wPrologue;
    block.m_wEpilogue = m_wEpilogue;
    const int32_t s3 = GenBlockPrologue(GCOB_SIZE, block.m_wPrologue);
    const int32_t s4 = WantsEndBlock(block) ? GenEndBlock(GCOB_SIZE) : 0;
    const int32_t s5 = GenBlockEpilogue(GCOB_SIZE, block.m_wPrologue);
    return block.ComputeSize(s1 + s2 + s3, s4, s5, m_lCodeAlign);
}

void cls_gcob0obj::EmitBlocks(GCOB_BlockList& blocks, const std::vector<cls_gclb0smb*>& interface) {
    for (DCP_CCodeBlock& block : blocks) {
        if (!block.m_pCode) continue;
        GCOB_CiList& code = *block.m_pCode;
        // The writing order is prologue, interface, code, end block, epilogue, padding. The sizes
        // were taken in another order, but they cover the same parts.
        GenBlockPrologue(GCOB_EMIT, block.m_wPrologue);
        EmitInterface(interface, code);
        OnCodeSize(GenCode(code, GCOB_EMIT));
        if (WantsEndBlock(block)) GenEndBlock(GCOB_EMIT);
        GenBlockEpilogue(GCOB_EMIT, block.m_wPrologue);
        GenBlockPad(block);
        if (!code.empty() || !block.IsSfc()) m_oWriter.PutComment(kEndBlock + block.GetName());
    }
}

void cls_gcob0obj::GenBlockPad(const DCP_CCodeBlock& block) {
    for (int i = 0; i < block.m_ucPad; ++i) m_oWriter.PutByte(0);
}

int32_t cls_gcob0obj::GenInterface(const std::vector<cls_gclb0smb*>& list, int mode, const GCOB_CiList&) {
    int32_t size = 0;
    for (cls_gclb0smb* s : list) size += GetPar(s, mode);
    size += GenInterfaceEnd(mode);
    // The hook hears of the interface size during this call. EmitInterface repeats the same
    // accesses without it.
    OnInterfaceSize(size);
    return size;
}

void cls_gcob0obj::EmitInterface(const std::vector<cls_gclb0smb*>& list, const GCOB_CiList&) {
    for (cls_gclb0smb* s : list) GetPar(s, GCOB_EMIT);
    GenInterfaceEnd(GCOB_EMIT);
}

// ---------------------------------------------------------------- instructions

int32_t cls_gcob0obj::GenCode(GCOB_CiList& code, int mode) {
    // m_pCurrentCode, m_current and m_index describe the list being generated. GenInsBase uses
    // them to look back at pushes and ahead to calls, so it is valid only from within this loop.
    m_pCurrentCode = &code;
    m_current.clear();
    for (auto& ci : code) {
        // The flags decide the result instruction: both passes see the same.
        ci->TrtCodeCi();
        m_current.push_back(ci.get());
    }
    // The first instruction flagged as function output is the one whose result gets stored.
    cls_gclb0cin* result = nullptr;
    for (cls_gclb0cin* ci : m_current)
        if (ci->_m_ucOutFnc) {
            result = ci;
            break;
        }
    GCOB_StepMark* pending = nullptr;
    int32_t sum = 0;
    for (m_index = 0; m_index < m_current.size(); ++m_index) {
        cls_gclb0cin& ci = *m_current[m_index];
        int32_t size = 0;
        if (ci._m_ucCodeCi == CI_I2) {
            // The result is stored ahead of each return. If the store takes 6 bytes and the return
            // 2, this instruction is sized 8.
            const int32_t stored = result ? PutPar(*result, mode) : 0;
            size = stored + GenIns(ci, mode);
            // A step mark waiting with operation 68 also takes in the bytes of that store, and is
            // then done.
            if (pending && pending->m_lOper == 68) {
                pending->m_lSize += stored;
                pending = nullptr;
            }
        } else if (ci._m_ucCodeCi == CI_LINEMARK) {
            // A line mark produces no code and keeps size 0. In the emit pass the hook gets the
            // bytes before it and the index of the next instruction, and may return a mark to be
            // completed later.
            if (mode == GCOB_EMIT) pending = OnCode30(ci._m_lArg1, ci._m_lArg2, code, m_index + 1, sum);
        } else {
            size = GenIns(ci, mode);
        }
        ci._m_lSizeObj = size;
        sum += size;
    }
    // Code that runs off the end has to store the result too. The bytes are charged to the last
    // instruction, so that the instruction sizes still add up to the returned sum.
    if (result && !m_current.empty()) {
        const int32_t stored = PutPar(*result, mode);
        m_current.back()->_m_lSizeObj += stored;
        sum += stored;
    }
    return sum;
}

// The extra code for step activity and block parameters comes before the instruction itself, and
// its bytes count towards the same instruction.
int32_t cls_gcob0obj::GenIns(cls_gclb0cin& ci, int mode) {
    int32_t size = 0;
    if (ci._m_ucStpAct) size += GenStpActivityIns(ci, mode);
    if (ci._m_ucOutBlk) size += GenOutBlkIns(ci, mode);
    return size + GenInsBase(ci, mode);
}

int32_t cls_gcob0obj::GenStpActivityIns(cls_gclb0cin& ci, int mode) {
    if (ci._m_ucCodeCi == CI_A5) return GenStpActivity(ci, 1, mode);
    Trace("cls_gcob0obj::GenStpActivityIns : code CI<" + std::to_string(ci._m_ucCodeCi) + "> not managed");
    return 0;
}

// Produces extra code for operands that are input parameters of a block instance. The switch picks
// the operands to examine; the first argument is a candidate only for C1, C2 and P1.
int32_t cls_gcob0obj::GenOutBlkIns(cls_gclb0cin& ci, int mode) {
    std::vector<int32_t> operands;
    switch (ci._m_ucCodeCi) {
    case CI_A1: case CI_A3: operands = {ci._m_lArg2}; break;
    case CI_A2: case CI_A6: operands = {ci._m_lArg2, ci._m_lArg3}; break;
    case CI_A5: operands = {ci._m_lArg3}; break;
    case CI_C1: case CI_C2: case CI_P1: operands = {ci._m_lArg1}; break;
    default:
        Trace("cls_gcob0obj:GenOutBlkIns : code CI<" + std::to_string(ci._m_ucCodeCi) + "> not managed");
        return 0;
    }
    // If the symbol table is not a cls_gctr0tsy, the cast gives null and no operand gets code.
    const auto* table = dynamic_cast<const cls_gctr0tsy*>(m_rCtx.GetSymbolTable());
    int32_t size = 0;
    for (int32_t n : operands) {
        const cls_gclb0smb* s = Symbol(n);
        if (!s || !s->IsInputParam()) continue;
        int32_t position = 0, instance = -1;
        // A result of 0 means found, with position and instance filled in.
        if (!table || table->FindInstanceParameter(s, position, instance) != 0) continue;
        size += GenOutBlk(position, instance, n, s->GetType(), mode);
    }
    return size;
}

int32_t cls_gcob0obj::GenInsBase(cls_gclb0cin& ci, int mode) {
    switch (ci._m_ucCodeCi) {
    case CI_A1: return GenInsCI_A1(ci, mode);
    case CI_A2: return GenInsCI_A2(ci, mode);
    case CI_A3: return GenInsCI_A3(ci, mode);
    case CI_A4: {
        const cls_gclb0smb* called = Symbol(ci._m_lArg2);
        if (!IsAnalogBitCall(called)) return GenInsCI_A4(ci, mode);
        // The operands are the parameter pushes just before the call.
        const bool read = called->GetName() == "__ANARBIT";
        const size_t needed = read ? 2 : 3;
        // The check also keeps the unsigned index from wrapping in the subtractions below. A read
        // called at index 6 takes its operands from 4 and 5, a write from 3, 4 and 5.
        if (m_index < needed) {
            Error(gcob_msg::NOT_TRANSLATABLE, called->GetName());
            return 0;
        }
        cls_gclb0cin& p1 = *m_current[m_index - 1];
        cls_gclb0cin& p2 = *m_current[m_index - 2];
        if (read) return GenInsAnaRead(ci, p2, p1, mode);
        return GenInsAnaWrite(ci, *m_current[m_index - 3], p2, p1, mode);
    }
    case CI_A5: return GenInsCI_A5(ci, mode);
    case CI_A6: return GenInsCI_A6(ci, mode);
    case CI_C1: return GenInsCI_C1(ci, mode);
    case CI_C2: return GenInsCI_C2(ci, mode);
    case CI_I1: return GenInsGoto(ci, mode);
    case CI_I2: return GenInsReturn(ci, mode);
    case CI_P1:
        // The next call decides: a push that leads to an analog bit call has no code of its own,
        // as the call fetches the operand from the push instruction. Instructions between the push
        // and that call are passed over.
        for (size_t i = m_index + 1; i < m_current.size(); ++i) {
            if (m_current[i]->_m_ucCodeCi != CI_A4) continue;
            if (IsAnalogBitCall(Symbol(m_current[i]->_m_lArg2))) return 0;
            break;
        }
        return GenInsPushPar(ci, mode);
    // Without labels the instruction has size 0 in both passes.
    case CI_L1: return m_bNoLabels ? 0 : GenInsLabel(ci, mode);
    case 13: case 14: case 15: case 16: case CI_STATUS: case 43: case 44: return GenInsSfcOperator(ci, mode);
    case CI_PUSHCSTK:
    case CI_POPCSTK: return GenInsCallStack(ci, mode);
    case CI_BOUNDCHK: return GenInsBoundCheck(ci, mode);
    case CI_LIST1:
    case CI_LIST2: return GenInsCallList(ci, mode);
    default:
        Trace("gcob0obj:GenInsBase : code CI<" + std::to_string(ci._m_ucCodeCi) + "> not managed");
        // An instruction without code would leave a hole in the POU: the
        // compile fails instead.
        Error(gcob_msg::NOT_TRANSLATABLE, "CI " + std::to_string(ci._m_ucCodeCi));
        return 0;
    }
}
