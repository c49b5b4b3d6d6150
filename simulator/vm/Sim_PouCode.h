#pragma once
// One POU code module decoded for the interpreter (Sim_CPouCode): its module
// header, its "__MAIN", its code table turned into a checked list of
// instructions (code, operand values, jump targets, code blocks), its
// stepping points, kept by code offset for the breakpoints, and the chart of
// an SFC POU (its link table).
//
// Takes: the bytes of one module "<res>_Pou_<POU>" as the image generator
// writes it, and the layout of the target's items (Sim_CodeFormat; the
// simulator's: 32-bit items, big endian). Leaves: the decoded module, or a
// status and a text saying what is wrong; a malformed module never reads
// outside its bytes.
#include "simulator/vm/Sim_RunOps.h"
#include "simulator/vm/Sim_TicCodes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Widths and byte order of the module's fields.
struct Sim_CodeFormat {
    uint32_t itemBytes = 4;   // codes, references and numbers of the code table
    uint32_t shortBytes = 2;  // short fields (offsets of the code table)
    uint32_t longBytes = 4;   // long fields of the header and "__MAIN"
    uint32_t unitFactor = 1;  // bytes of a memory unit (addresses in "__MAIN")
    uint32_t tableAlign = 4;  // alignment of the code table's descriptions
    // The byte order of the target's memory model; the simulator's swaps
    // (big endian), as a target row's default byte order does.
    bool bigEndian = true;
    // The index record of a memory copy takes bytes in the module. The image
    // generator writes none today while the code generator counts one item
    // for it in jump displacements and code offsets; false follows that.
    bool memCopyIndexInModule = false;
};

enum class Sim_CodeStatus : int32_t {
    Ok = 0,
    Truncated,      // a table or field lies beyond the module's bytes
    BadHeader,      // "__RDCC_MODULE_ID" inconsistent
    BadMain,        // "__MAIN" addresses outside the module
    BadCodeTable,   // descriptions or blocks outside the code table
    UnknownCode,    // an instruction code the interpreter does not know
    BadJump,        // a jump that does not land on an instruction of its block
    BadStepping,    // stepping table inconsistent
    BadLinks,       // SFC link table inconsistent
};

// Where a block of code belongs: a plain POU body or step action, or a
// transition condition.
enum class Sim_BlockKind : uint8_t { Body, StepP1, StepN, StepP0, Transition };

struct Sim_Instruction {
    uint32_t offset = 0;       // byte offset in the code table
    uint32_t codeOffset = 0;   // offset as the code generator counts it (jumps, stepping points)
    uint32_t endCodeOffset = 0;
    uint16_t code = 0;
    const Sim_TicInfo* info = nullptr;
    std::vector<uint32_t> operands;  // item values in module order
    int32_t target = -1;             // instruction index a jump lands on
    int32_t step = -1;               // stepping point index, -1 when none
};

struct Sim_CodeBlock {
    Sim_BlockKind kind = Sim_BlockKind::Body;
    uint32_t element = 0;      // description number (steps first, then transitions)
    uint32_t codeOffset = 0;   // as in the description
    uint32_t size = 0;
    size_t first = 0;          // instruction range [first, first + count)
    size_t count = 0;
    size_t run = 0;            // where its run forms start in RunOps()
};

struct Sim_SteppingPoint {
    uint32_t codeOffset = 0;   // as in the table: from the start of the body's code
    uint8_t operands = 0;
    uint32_t code = 0;
    int32_t instruction = -1;  // the instruction it stands at, -1 when none
};

// The chart of an SFC POU from its link table: the first transition and
// step, and for each step and transition (in the order of their blocks'
// elements) the values of its predecessors and successors: the VAs of the
// steps and transitions (offsets in the instance for an SFC block, whose
// links are relative).
struct Sim_SfcElementLinks {
    std::vector<uint32_t> predecessors;
    std::vector<uint32_t> successors;
};
struct Sim_SfcLinks {
    uint32_t firstTransition = 0;
    uint32_t firstStep = 0;
    std::vector<Sim_SfcElementLinks> steps;
    std::vector<Sim_SfcElementLinks> transitions;
};

class Sim_CPouCode {
public:
    Sim_CodeStatus Decode(const uint8_t* bytes, size_t size, const Sim_CodeFormat& format = {});
    Sim_CodeStatus Decode(const std::vector<uint8_t>& bytes, const Sim_CodeFormat& format = {}) {
        return Decode(bytes.data(), bytes.size(), format);
    }

    Sim_CodeStatus GetStatus() const { return m_status; }
    // What is wrong with the module (empty when it decoded).
    const std::string& GetError() const { return m_error; }

    // The POU number (the header's module ID) and name (the module name
    // without "POU_"), the resource name of the header.
    uint32_t GetPouNumber() const { return m_pouNumber; }
    const std::string& GetPouName() const { return m_pouName; }
    const std::string& GetResourceName() const { return m_resourceName; }
    uint32_t GetModuleCheckSum() const { return m_moduleCheckSum; }
    // Byte size of the module as its header gives it.
    uint32_t GetTotalBytes() const { return m_totalBytes; }

    const std::vector<Sim_Instruction>& Instructions() const { return m_code; }
    // The instructions in the form the interpreter's loop runs, made when
    // the module is decoded: for each block, one for each of its
    // instructions from its `run` on, then its ends (Sim_LayBlockRuns).
    const std::vector<Sim_RunOp>& RunOps() const { return m_runOps; }
    // The memory the run forms' own operands reach.
    const Sim_OperandSpan& RunOperandSpan() const { return m_operandSpan; }
    const std::vector<Sim_CodeBlock>& Blocks() const { return m_blocks; }
    const std::vector<Sim_SteppingPoint>& SteppingPoints() const { return m_steps; }
    // Where the debugger places a stepping point: its 1-based entry in the
    // POU's step file, which lists the points in the table's order
    // (breakpoints, the call stack and the stepping information use it).
    static uint32_t SteppingPosition(size_t index) { return static_cast<uint32_t>(index + 1); }
    // The positions of all the POU's stepping points, in order.
    std::vector<uint32_t> SteppingPositions() const {
        std::vector<uint32_t> positions;
        for (size_t i = 0; i < m_steps.size(); ++i) positions.push_back(SteppingPosition(i));
        return positions;
    }
    // Bytes of the link table (absolute or relative), as in the module.
    const std::vector<uint8_t>& LinkTable() const { return m_link; }
    bool HasRelativeLinks() const { return m_relativeLinks; }
    // The chart of an SFC POU (empty lists for a POU without links).
    const Sim_SfcLinks& SfcLinks() const { return m_sfc; }

    // The instruction at a generator code offset, -1 when none starts there.
    int32_t FindInstruction(uint32_t codeOffset) const;
    // The block of an instruction index (nullptr when none).
    const Sim_CodeBlock* BlockOf(size_t instruction) const;
    // The first block of that kind and element (nullptr when none).
    const Sim_CodeBlock* FindBlock(Sim_BlockKind kind, uint32_t element = 0) const;

private:
    Sim_CodeStatus Fail(Sim_CodeStatus status, const std::string& text);
    Sim_CodeStatus DecodeHeader();
    Sim_CodeStatus DecodeCode(size_t begin, size_t end);
    Sim_CodeStatus DecodeBlocks(size_t begin, size_t end);
    Sim_CodeStatus ResolveJumps();
    Sim_CodeStatus DecodeStepping(size_t begin, size_t end);
    Sim_CodeStatus DecodeLinks();
    bool Read(size_t at, uint32_t width, uint32_t& value) const;

    const uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    Sim_CodeFormat m_format;
    Sim_CodeStatus m_status = Sim_CodeStatus::Truncated;
    std::string m_error;
    uint32_t m_pouNumber = 0;
    uint32_t m_moduleCheckSum = 0;
    uint32_t m_totalBytes = 0;
    uint32_t m_dataBlock = 0;
    std::string m_pouName;
    std::string m_resourceName;
    std::vector<Sim_Instruction> m_code;
    std::vector<Sim_RunOp> m_runOps;
    Sim_OperandSpan m_operandSpan;
    std::vector<Sim_CodeBlock> m_blocks;
    std::vector<Sim_SteppingPoint> m_steps;
    std::vector<uint8_t> m_link;
    bool m_relativeLinks = false;
    Sim_SfcLinks m_sfc;
};
