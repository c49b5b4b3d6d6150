/*
 * Turns the bytes of one POU module into instructions, code blocks, stepping points and SFC links,
 * and from these into run operations. Decode drives the stages in a fixed order: header, "__MAIN"
 * addresses, code table, stepping table, link table; each uses what earlier ones stored, and a
 * failing stage ends the decoding with a status and a text. An instruction carries two offsets,
 * its place in the module's code table and the generator's own count. Blocks, jumps and stepping
 * points are matched by the second, through FindInstruction.
 */
#include "simulator/vm/Sim_PouCode.h"

#include <algorithm>
#include <limits>

namespace sim_pou_code {

// Header fields: the target name, then twelve long values.
constexpr size_t kTargetNameBytes = 16;
constexpr size_t kHeaderLongs = 12;
// The enumerators index the long values by position, so their order is the module's. With 4-byte
// longs kDataBlockOffset, index 8, is read at byte 16 + 8 * 4 = 48.
enum HeaderField : size_t {
    kFormatVersion, kResourceCheckSum, kModuleCheckSum, kModuleId, kTotalSize, kSizeWithoutHeader,
    kResourceNameOffset, kModuleNameOffset, kDataBlockOffset,
};
// DecodeHeader cuts four characters off the module name, so a change of this prefix must change
// that number too.
constexpr const char* kPouPrefix = "POU_";
// Long fields of "__MAIN": link, code, stepping (or reserved), relative link.
constexpr size_t kMainLongs = 4;
// Short fields of a step description and of a transition description.
constexpr uint32_t kStepFields = 6;
// One pair of code offset and size; a step description has three such pairs.
constexpr uint32_t kTransitionFields = 2;
// Short fields ahead of the stepping entries.
constexpr uint32_t kSteppingHeaderShorts = 8;

// This instruction has an index item ahead of the operands its shape lists, so DecodeBlocks treats
// it apart.
constexpr uint16_t kMemCopy = 335;

// Rounds up to a multiple, which need not be a power of two: 6 with alignment 4 gives 8. An
// alignment of 0 or 1 leaves the value as it is.
uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// The item's top bit is its sign: 0xFFFE in 2 bytes gives -2.
int64_t SignExtendItem(uint32_t value, uint32_t bytes) {
    if (bytes >= 4) return static_cast<int32_t>(value);
    if (bytes == 2) return static_cast<int16_t>(value);
    return static_cast<int8_t>(value);
}

bool IsJump(Sim_Family f) {
    return f == Sim_Family::Jump || f == Sim_Family::JumpIf || f == Sim_Family::JumpIfNot;
}

// The displacement a jump carries: short forms signed; the long forms give
// the direction in their code (a goto its magnitude, a conditional jump its
// signed value, cut to the item's width).
int64_t Displacement(uint16_t code, uint32_t raw, uint32_t itemBytes) {
    switch (code) {
    case 344: case 346: case 348: return raw;
    case 345: return -static_cast<int64_t>(raw);
    case 347: case 349:
        // Narrow items drop the high bits of a value known to be negative, so 2^16 is taken off a
        // 2-byte item: 0xFFF0 gives 65520 - 65536 = -16. Plain sign extension would turn 0x7000
        // into a forward jump, where this gives -36864.
        return itemBytes >= 4 ? SignExtendItem(raw, itemBytes) : static_cast<int64_t>(raw) - (int64_t{1} << (8 * itemBytes));
    default: return SignExtendItem(raw, itemBytes);
    }
}

// A text field: its characters up to the NUL, false without one in range.
bool TextAt(const uint8_t* bytes, size_t size, size_t at, std::string& text) {
    text.clear();
    for (size_t k = at; k < size; ++k) {
        if (bytes[k] == 0) return true;
        text.push_back(static_cast<char>(bytes[k]));
    }
    // The text holds the characters read so far, so it counts only when the result is true.
    return false;
}

}  // namespace sim_pou_code

using namespace sim_pou_code;

// The bounds test subtracts rather than adds, so a large position cannot wrap around. On failure
// value keeps its old content. The bytes 12 34 (hex) read as 0x1234 in big-endian order and as
// 0x3412 otherwise.
bool Sim_CPouCode::Read(size_t at, uint32_t width, uint32_t& value) const {
    if (width == 0 || width > 4 || at > m_size || m_size - at < width) return false;
    value = 0;
    for (uint32_t k = 0; k < width; ++k) {
        const uint32_t byte = m_bytes[at + k];
        value |= m_format.bigEndian ? byte << (8 * (width - 1 - k)) : byte << (8 * k);
    }
    return true;
}

// Returns the status it stores, so a caller can record a failure and leave in one statement.
Sim_CodeStatus Sim_CPouCode::Fail(Sim_CodeStatus status, const std::string& text) {
    m_status = status;
    m_error = text;
    return status;
}

Sim_CodeStatus Sim_CPouCode::Decode(const uint8_t* bytes, size_t size, const Sim_CodeFormat& format) {
    *this = Sim_CPouCode();
    // The bytes are borrowed, not copied, and must stay valid until Decode returns. Null bytes
    // count as size 0 and end as a truncated header.
    m_bytes = bytes;
    m_size = bytes ? size : 0;
    m_format = format;
    if (m_format.itemBytes != 2 && m_format.itemBytes != 4)
        return Fail(Sim_CodeStatus::BadHeader, "item size not 2 or 4");
    // Module addresses are multiplied by this factor to give bytes; a factor of 0 would turn every
    // address into 0, which stands for an absent table.
    if (m_format.unitFactor == 0) m_format.unitFactor = 1;
    Sim_CodeStatus status = DecodeHeader();
    if (status != Sim_CodeStatus::Ok) return status;

    const uint32_t L = m_format.longBytes, U = m_format.unitFactor;
    uint32_t main[kMainLongs] = {};
    for (size_t k = 0; k < kMainLongs; ++k)
        if (!Read(m_dataBlock + k * L, L, main[k])) return Fail(Sim_CodeStatus::Truncated, "__MAIN beyond the module");
    const uint64_t total = m_totalBytes;
    // The product is 64 bits wide, so a large unit count is compared with the total before it
    // could wrap.
    auto place = [&](uint32_t units) { return static_cast<uint64_t>(units) * U; };
    for (uint32_t v : main)
        if (place(v) > total) return Fail(Sim_CodeStatus::BadMain, "__MAIN address beyond the module");
    const uint64_t link = place(main[0]), code = place(main[1]), stepping = place(main[2]), relLink = place(main[3]);
    const uint64_t mainEnd = m_dataBlock + kMainLongs * L;
    if (code < mainEnd) return Fail(Sim_CodeStatus::BadMain, "code table inside the header");
    // A zero address means that the table is absent. When present, the link table lies between
    // "__MAIN" and the code, since its end is taken from the code's start.
    if (link && (link < mainEnd || link > code)) return Fail(Sim_CodeStatus::BadMain, "link table misplaced");
    if (stepping && stepping < code) return Fail(Sim_CodeStatus::BadMain, "stepping table before the code");
    if (relLink && relLink < code) return Fail(Sim_CodeStatus::BadMain, "relative link table before the code");

    // The code ends at the nearest table after it. With a total of 400, relative links at 360 and
    // stepping at 300, it ends at 300.
    uint64_t codeEnd = total;
    if (relLink) codeEnd = relLink;
    if (stepping) codeEnd = std::min(codeEnd, stepping);
    if (link) m_link.assign(m_bytes + link, m_bytes + code);
    // A relative link table replaces the bytes of a plain one taken above, and ends at the
    // stepping table if that follows it.
    if (relLink) {
        m_relativeLinks = true;
        const uint64_t end = stepping > relLink ? stepping : total;
        m_link.assign(m_bytes + relLink, m_bytes + end);
    }
    // The instructions must exist before the stepping table is read, because its points are
    // attached to them.
    status = DecodeCode(static_cast<size_t>(code), static_cast<size_t>(codeEnd));
    if (status != Sim_CodeStatus::Ok) return status;
    if (stepping) {
        status = DecodeStepping(static_cast<size_t>(stepping), static_cast<size_t>(relLink > stepping ? relLink : total));
        if (status != Sim_CodeStatus::Ok) return status;
    } else if (link && !relLink) {
        // A POU with a link table has no stepping address: a stepping table
        // would follow the code table, whose end the code gives.
        uint32_t end = 0;
        if (!m_code.empty()) {
            const Sim_Instruction& last = m_code.back();
            end = last.offset + static_cast<uint32_t>((1 + last.operands.size()) * m_format.itemBytes);
        }
        // Offsets of instructions count from the start of the code table. If the last one is at 20
        // with two operands of 2 bytes each, the code ends at 26, and a table alignment of 4 puts
        // the candidate table at 28.
        const size_t after = static_cast<size_t>(code) + AlignUp(end, m_format.tableAlign);
        if (after < total && total - after >= kSteppingHeaderShorts * m_format.shortBytes) {
            // Whether a stepping table is there is only a guess, so it is tried on a copy: a
            // failure leaves this object's status and error untouched and simply means no
            // stepping. Steps and code are taken over together because they refer to each other by
            // index.
            Sim_CPouCode probe = *this;
            if (probe.DecodeStepping(after, static_cast<size_t>(total)) == Sim_CodeStatus::Ok) {
                m_steps = std::move(probe.m_steps);
                m_code = std::move(probe.m_code);
            }
        }
    }
    if (!m_link.empty()) {
        status = DecodeLinks();
        if (status != Sim_CodeStatus::Ok) return status;
    }
    std::vector<Sim_RunOp> ops = Sim_PrepareRunOps(m_code, m_steps.size(), m_relativeLinks);
    m_operandSpan = Sim_RunOperandSpan(ops);
    std::vector<std::pair<size_t, size_t>> ranges;
    // Each range is half open, and the order is that of m_blocks, so starts[k] below belongs to
    // block k.
    for (const Sim_CodeBlock& b : m_blocks) ranges.emplace_back(b.first, b.first + b.count);
    Sim_FuseForSteps(ops, ranges);
    std::vector<size_t> starts;
    m_runOps = Sim_LayBlockRuns(ops, Sim_RunLandings(ops, ranges), ranges, starts);
    for (size_t k = 0; k < m_blocks.size(); ++k) m_blocks[k].run = starts[k];
    m_status = Sim_CodeStatus::Ok;
    // All results hold their own copies, so the caller may release the module's bytes after
    // success.
    m_bytes = nullptr;
    return m_status;
}

Sim_CodeStatus Sim_CPouCode::DecodeLinks() {
    // The first transition and step, the numbers of transitions and steps,
    // the offsets of the step and transition entries; each entry the
    // offsets of its predecessor and successor lists (0: none), each list
    // values up to a 0.
    const uint32_t I = m_format.itemBytes, S = m_format.shortBytes;
    const size_t size = m_link.size();
    const uint8_t* saved = m_bytes;
    const size_t savedSize = m_size;
    // Read is pointed at the link table for a while, so that its offsets count from the start of
    // that table. The old bytes must be restored before any return, which is why failures below
    // are collected in ok.
    m_bytes = m_link.data();
    m_size = size;
    uint32_t counts[4] = {};
    bool ok = Read(0, I, m_sfc.firstTransition) && Read(I, I, m_sfc.firstStep);
    // With 2-byte items and shorts the first two values are at 0 and 2, and the four counts and
    // offsets at 4, 6, 8 and 10.
    for (uint32_t k = 0; ok && k < 4; ++k) ok = Read(2 * I + k * S, S, counts[k]);
    const uint32_t transitions = counts[0], steps = counts[1];
    const uint32_t stride = AlignUp(2 * S, m_format.tableAlign);
    auto list = [&](uint32_t at, std::vector<uint32_t>& values) {
        // Offset 0 is an empty list, which is valid. A list without its closing 0 runs on until
        // Read fails at the end of the table.
        if (at == 0) return true;
        for (size_t k = at;; k += I) {
            uint32_t v = 0;
            if (!Read(k, I, v)) return false;
            if (v == 0) return true;
            values.push_back(v);
        }
    };
    auto entries = [&](uint32_t table, uint32_t count, std::vector<Sim_SfcElementLinks>& out) {
        // The count is bounded before the resize, so a wrong one cannot request a huge allocation:
        // 100 bytes with a stride of 4 allow at most 25 entries.
        if (count > size / stride) return false;
        out.resize(count);
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t predecessors = 0, successors = 0;
            const size_t at = table + static_cast<size_t>(k) * stride;
            if (!Read(at, S, predecessors) || !Read(at + S, S, successors) || !list(predecessors, out[k].predecessors) ||
                !list(successors, out[k].successors))
                return false;
        }
        return true;
    };
    ok = ok && entries(counts[2], steps, m_sfc.steps) && entries(counts[3], transitions, m_sfc.transitions);
    m_bytes = saved;
    m_size = savedSize;
    if (!ok) {
        // Entries read before the failure are dropped, so no partial network remains.
        m_sfc = Sim_SfcLinks();
        return Fail(Sim_CodeStatus::BadLinks, "SFC link table inconsistent");
    }
    return Sim_CodeStatus::Ok;
}

Sim_CodeStatus Sim_CPouCode::DecodeHeader() {
    const uint32_t L = m_format.longBytes;
    uint32_t fields[kHeaderLongs] = {};
    for (size_t k = 0; k < kHeaderLongs; ++k)
        if (!Read(kTargetNameBytes + k * L, L, fields[k]))
            return Fail(Sim_CodeStatus::Truncated, "module header beyond the bytes");
    const uint64_t U = m_format.unitFactor;
    const uint64_t total = fields[kTotalSize] * U;
    const uint64_t data = fields[kDataBlockOffset] * U;
    const uint64_t headerEnd = kTargetNameBytes + kHeaderLongs * L;
    // Bytes after the module's own total size are accepted; only a shorter buffer is an error.
    if (total > m_size) return Fail(Sim_CodeStatus::Truncated, "module shorter than its total size");
    if (data < headerEnd || data > total) return Fail(Sim_CodeStatus::BadHeader, "data block offset out of range");
    // The size without header counts from the data block: 304 bytes with the data block at 96 must
    // give a total of 400.
    if (fields[kSizeWithoutHeader] * U + data != total)
        return Fail(Sim_CodeStatus::BadHeader, "sizes of the header disagree");
    // Both names, with their closing NUL, must lie between the fixed fields and the data block, so
    // the text search is bounded by data and not by the module's end.
    const uint64_t names[] = {fields[kResourceNameOffset] * U, fields[kModuleNameOffset] * U};
    std::string texts[2];
    for (size_t k = 0; k < 2; ++k)
        if (names[k] < headerEnd || names[k] >= data ||
            !TextAt(m_bytes, static_cast<size_t>(data), static_cast<size_t>(names[k]), texts[k]))
            return Fail(Sim_CodeStatus::BadHeader, "name outside the header");
    if (texts[1].rfind(kPouPrefix, 0) != 0) return Fail(Sim_CodeStatus::BadHeader, "not a POU module: " + texts[1]);
    m_resourceName = texts[0];
    m_pouName = texts[1].substr(4);
    m_pouNumber = fields[kModuleId];
    m_moduleCheckSum = fields[kModuleCheckSum];
    m_totalBytes = static_cast<uint32_t>(total);
    m_dataBlock = static_cast<uint32_t>(data);
    return Sim_CodeStatus::Ok;
}

Sim_CodeStatus Sim_CPouCode::DecodeCode(size_t begin, size_t end) {
    // The code table: the offsets of the step (or body) and transition
    // descriptions, the descriptions, then the code blocks.
    const uint32_t S = m_format.shortBytes;
    const size_t tableSize = end - begin;
    // Positions are relative to the code table, and a read past its end fails even when the module
    // has more bytes.
    auto shortAt = [&](size_t at, uint32_t& v) { return at + S <= tableSize && Read(begin + at, S, v); };
    uint32_t steps = 0, transitions = 0;
    if (!shortAt(0, steps) || !shortAt(S, transitions)) return Fail(Sim_CodeStatus::Truncated, "code table too short");

    // The lowest code offset seen so far. It also bounds the description tables, which carry no
    // count: they end where the first code begins, so the loops below test it again after each
    // description.
    uint32_t firstCode = std::numeric_limits<uint32_t>::max();
    auto addBlock = [&](Sim_BlockKind kind, uint32_t element, uint32_t offset, uint32_t size) {
        // An empty piece makes no block, but the element number still advances, so later elements
        // keep their numbers.
        if (size == 0) return;
        m_blocks.push_back({kind, element, offset, size, 0, 0});
        firstCode = std::min(firstCode, offset);
    };
    uint32_t element = 0;
    if (steps) {
        const uint32_t stride = AlignUp(kStepFields * S, m_format.tableAlign);
        const Sim_BlockKind kinds[] = {Sim_BlockKind::StepP1, Sim_BlockKind::StepN, Sim_BlockKind::StepP0};
        // Steps end where the transitions begin, if those follow; otherwise at the first code. Six
        // shorts of 2 bytes take 12 bytes, or 16 with a table alignment of 8.
        for (size_t at = steps; at < (transitions > steps ? transitions : firstCode); at += stride, ++element) {
            uint32_t v[kStepFields] = {};
            for (uint32_t k = 0; k < kStepFields; ++k)
                if (!shortAt(at + k * S, v[k])) return Fail(Sim_CodeStatus::BadCodeTable, "description beyond the table");
            // The values are pairs of offset and size. Without transitions the POU is no step
            // chain, and its first pair is the body.
            for (uint32_t k = 0; k < 3; ++k)
                addBlock(transitions || k ? kinds[k] : Sim_BlockKind::Body, element, v[2 * k], v[2 * k + 1]);
        }
    }
    if (transitions) {
        const uint32_t stride = AlignUp(kTransitionFields * S, m_format.tableAlign);
        // The element number runs on from the steps: after three steps, numbered 0 to 2, the first
        // transition is element 3.
        for (size_t at = transitions; at < firstCode; at += stride, ++element) {
            uint32_t v[kTransitionFields] = {};
            for (uint32_t k = 0; k < kTransitionFields; ++k)
                if (!shortAt(at + k * S, v[k])) return Fail(Sim_CodeStatus::BadCodeTable, "description beyond the table");
            addBlock(Sim_BlockKind::Transition, element, v[0], v[1]);
        }
    }
    // A POU without any code is valid and leaves the instruction list empty.
    if (m_blocks.empty()) return Sim_CodeStatus::Ok;
    if (firstCode > tableSize) return Fail(Sim_CodeStatus::BadCodeTable, "code beyond the code table");
    const Sim_CodeStatus status = DecodeBlocks(begin + firstCode, end);
    return status != Sim_CodeStatus::Ok ? status : ResolveJumps();
}

Sim_CodeStatus Sim_CPouCode::DecodeBlocks(size_t begin, size_t end) {
    // The blocks follow one another: the instructions are read from the
    // first block on, the generator's offsets kept beside the module's.
    const uint32_t I = m_format.itemBytes;
    // Both limits are in the generator's offsets, as the descriptions give them.
    uint32_t firstCode = std::numeric_limits<uint32_t>::max(), codeEnd = 0;
    for (const Sim_CodeBlock& b : m_blocks) {
        firstCode = std::min(firstCode, b.codeOffset);
        codeEnd = std::max(codeEnd, b.codeOffset + b.size);
    }
    size_t at = begin;
    uint32_t generator = firstCode;
    // Moves both positions on by one item; they drift apart only at the memory copy below.
    auto item = [&](uint32_t& v) {
        if (at > end || end - at < I || !Read(at, I, v)) return false;
        at += I;
        generator += I;
        return true;
    };
    while (generator < codeEnd) {
        Sim_Instruction ins;
        ins.offset = static_cast<uint32_t>(at - begin) + firstCode;
        ins.codeOffset = generator;
        uint32_t code = 0;
        if (!item(code)) return Fail(Sim_CodeStatus::Truncated, "code beyond the code table");
        // A zero item is skipped on its own, with both positions already past it.
        if (code == 0) continue;  // pad of a block
        const Sim_TicInfo& info = Sim_TicLookup(code);
        if (info.family == Sim_Family::None)
            return Fail(Sim_CodeStatus::UnknownCode, "unknown instruction code " + std::to_string(code) + " at " +
                                                         std::to_string(ins.offset));
        ins.code = static_cast<uint16_t>(code);
        ins.info = &info;
        if (code == kMemCopy) {
            uint32_t index = 0;
            if (m_format.memCopyIndexInModule) {
                if (!item(index)) return Fail(Sim_CodeStatus::Truncated, "operand beyond the code table");
            } else {
                // The generator counts the index item even when the module leaves it out. With
                // 2-byte items and the code at 40, the first operand is at 44 in its count either
                // way. Without this step, later block offsets and jump targets would miss their
                // instructions.
                generator += I;
            }
        }
        // The shape has one character per operand. An L stands for a count that is stored itself
        // and followed by its references, so a count of 3 adds four operands.
        for (const char* s = info.shape; *s; ++s) {
            uint32_t v = 0;
            if (!item(v)) return Fail(Sim_CodeStatus::Truncated, "operand beyond the code table");
            ins.operands.push_back(v);
            if (*s != 'L') continue;
            // A count of operands, then that many references.
            if (v > (end - at) / I) return Fail(Sim_CodeStatus::Truncated, "operand list beyond the code table");
            for (uint32_t k = 0; k < v; ++k) {
                uint32_t r = 0;
                if (!item(r)) return Fail(Sim_CodeStatus::Truncated, "operand beyond the code table");
                ins.operands.push_back(r);
            }
        }
        // Jumps are measured from this end, and the block check below uses it too.
        ins.endCodeOffset = generator;
        m_code.push_back(std::move(ins));
    }
    for (Sim_CodeBlock& b : m_blocks) {
        const int32_t first = FindInstruction(b.codeOffset);
        // The offset must match the start of an instruction exactly; a block that starts on a pad
        // is rejected.
        if (first < 0) return Fail(Sim_CodeStatus::BadCodeTable, "block offset not at an instruction");
        b.first = static_cast<size_t>(first);
        size_t k = b.first;
        while (k < m_code.size() && m_code[k].codeOffset < b.codeOffset + b.size) ++k;
        // An instruction that starts inside the block must also end there, or its operands would
        // belong to the next block.
        if (k > b.first && m_code[k - 1].endCodeOffset > b.codeOffset + b.size)
            return Fail(Sim_CodeStatus::BadCodeTable, "instruction across the end of its block");
        b.count = k - b.first;
    }
    return Sim_CodeStatus::Ok;
}

Sim_CodeStatus Sim_CPouCode::ResolveJumps() {
    for (const Sim_CodeBlock& b : m_blocks) {
        for (size_t k = b.first; k < b.first + b.count; ++k) {
            Sim_Instruction& ins = m_code[k];
            if (!IsJump(ins.info->family)) continue;
            // The displacement is the last operand and counts from the end of the jump: one ending
            // at 20 with -8 goes to 12. The sum is signed 64-bit, so a target below zero is seen
            // as such and not wrapped.
            const int64_t target = static_cast<int64_t>(ins.endCodeOffset) +
                                   Displacement(ins.code, ins.operands.back(), m_format.itemBytes);
            const int64_t blockEnd = static_cast<int64_t>(b.codeOffset) + b.size;
            const int32_t at = target >= 0 && target <= std::numeric_limits<uint32_t>::max()
                                   ? FindInstruction(static_cast<uint32_t>(target))
                                   : -1;
            if (at >= static_cast<int32_t>(b.first) && static_cast<size_t>(at) < b.first + b.count) {
                // The target is an index into the instruction list, not an offset.
                ins.target = at;
            } else if (target >= static_cast<int64_t>(m_code[b.first + b.count - 1].endCodeOffset) &&
                       target <= blockEnd) {
                // To the end of the block (its pad included): the block ends.
                ins.target = static_cast<int32_t>(b.first + b.count);
            } else {
                return Fail(Sim_CodeStatus::BadJump, "jump at " + std::to_string(ins.codeOffset) + " leaves its block");
            }
        }
    }
    return Sim_CodeStatus::Ok;
}

Sim_CodeStatus Sim_CPouCode::DecodeStepping(size_t begin, size_t end) {
    const uint32_t S = m_format.shortBytes, I = m_format.itemBytes;
    // Keeps every read inside the stepping table, even where the module goes on behind it.
    auto read = [&](size_t at, uint32_t width, uint32_t& v) { return at < end && end - at >= width && Read(at, width, v); };
    uint32_t header[kSteppingHeaderShorts] = {};
    for (uint32_t k = 0; k < kSteppingHeaderShorts; ++k)
        if (!read(begin + k * S, S, header[k])) return Fail(Sim_CodeStatus::BadStepping, "stepping header truncated");
    const uint32_t headerEnd = kSteppingHeaderShorts * S;
    // The header gives the offset of the first entry; a value inside the header itself is replaced
    // by the header's end.
    const uint32_t first = header[2] >= headerEnd ? header[2] : headerEnd;
    const uint32_t count = header[3];
    // An entry is a short offset, a byte for the operands and the instruction code at the next
    // item boundary. With 2-byte shorts, 2-byte items put the code at 4 with a stride of 6, and
    // 4-byte items at 4 with a stride of 8.
    const uint32_t codeAt = AlignUp(S + 2, I);
    const uint32_t stride = AlignUp(codeAt + I, I);
    // A coarse limit that stops absurd counts early; the reads in the loop check each entry
    // exactly.
    if (count > (end - begin) / stride + 1) return Fail(Sim_CodeStatus::BadStepping, "stepping entries beyond the table");
    // A point's offset counts from the start of the POU's body code.
    const uint32_t base = m_blocks.empty() ? 0 : m_blocks.front().codeOffset;
    std::vector<Sim_SteppingPoint> points;
    for (uint32_t k = 0; k < count; ++k) {
        const size_t at = begin + first + static_cast<size_t>(k) * stride;
        uint32_t offset = 0, operands = 0, code = 0;
        if (!read(at, S, offset) || !read(at + S, 1, operands) || !read(at + codeAt, I, code))
            return Fail(Sim_CodeStatus::BadStepping, "stepping entry truncated");
        if (k == 0 && offset == 0 && code == 0) continue;  // the end-sequence entry
        // A point whose offset matches no instruction is kept with -1, so the numbering of the
        // points does not shift.
        points.push_back({offset, static_cast<uint8_t>(operands), code, FindInstruction(base + offset)});
    }
    // Links the instructions back to their points by index. When two points share an instruction,
    // the later one wins.
    for (size_t k = 0; k < points.size(); ++k)
        if (points[k].instruction >= 0) m_code[static_cast<size_t>(points[k].instruction)].step = static_cast<int32_t>(k);
    m_steps = std::move(points);
    return Sim_CodeStatus::Ok;
}

// The binary search relies on m_code being in ascending generator order, which DecodeBlocks
// ensures by appending as it reads. An offset inside an instruction or on a pad gives -1.
int32_t Sim_CPouCode::FindInstruction(uint32_t codeOffset) const {
    const auto it = std::lower_bound(m_code.begin(), m_code.end(), codeOffset,
                                     [](const Sim_Instruction& i, uint32_t v) { return i.codeOffset < v; });
    return it != m_code.end() && it->codeOffset == codeOffset ? static_cast<int32_t>(it - m_code.begin()) : -1;
}

// Gives null for an index outside the blocks. The pointer refers into m_blocks and is valid only
// until the next Decode.
const Sim_CodeBlock* Sim_CPouCode::BlockOf(size_t instruction) const {
    for (const Sim_CodeBlock& b : m_blocks)
        if (instruction >= b.first && instruction < b.first + b.count) return &b;
    return nullptr;
}

// Null is an ordinary answer for an element without code of that kind, since empty pieces were not
// added. Transitions are asked for by their running number, which starts after the steps.
const Sim_CodeBlock* Sim_CPouCode::FindBlock(Sim_BlockKind kind, uint32_t element) const {
    for (const Sim_CodeBlock& b : m_blocks)
        if (b.kind == kind && b.element == element) return &b;
    return nullptr;
}
