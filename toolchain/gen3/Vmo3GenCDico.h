#pragma once
// The variable dictionaries of a generation-3 project: five files per owner,
// one per class of variable (".DLO" booleans, ".DCO" integers and reals,
// ".DTE" timers, ".DME" messages, ".DFB" function-block instances). The
// owners are the POUs of a library or of the application, the function-block
// types and the resource itself ("APPLI"); they share one line format and
// differ in their checks (Vmo3_DicoOwner).
#include <cstdint>
#include <string>
#include <vector>

#include "toolchain/dbinterface/DDI_PouEntry.h"
#include "toolchain/gen3/Vmo3GenCConvTables.h"
#include "toolchain/gen3/Vmo3GenReport.h"

// One variable of an owner.
struct Vmo3_Variable {
    std::string name;
    int32_t owner = 0;      // the POU of a local variable (RefPOUs)
    int32_t symbol = 0;     // RefSymbols
    int32_t kind = 1;       // 1 variable, 2 function-block instance
    int32_t type = 0;       // 1 BOOL, 3 DINT, 4 REAL, 5 TIME, 6 STRING; a block's RefPOUs
    int32_t stringSize = 0;
    int32_t direction = 0;  // 1 input, 2 output, other internal
    std::string userAddress;
    int32_t retain = 0;
    std::string initialValue;
    std::string wiring;
    int32_t dimensionStart = 0;
    int32_t dimensionEnd = 0;
    int32_t hasDimension = 0;
};

// A POU of a list the generation-3 build makes (C conversion functions,
// functions, function blocks; function-block rows): its number in its list,
// its name and its reference.
struct Vmo3_PouItem {
    int32_t number = 0;
    std::string name;
    int32_t reference = 0;
};
using Vmo3_PouItems = std::vector<Vmo3_PouItem>;

// A parameter of a function or a member of a function block of the
// resource, by the name of its owner; kind 2 marks a member typed by a
// function block, direction 4 an internal member.
struct Vmo3_MemberRow {
    std::string owner;
    std::string name;
    int32_t type = 0;
    int32_t direction = 0;
    int32_t kind = 1;
    int32_t dimensionStart = 0;
    int32_t dimensionEnd = 0;
};

enum class Vmo3_DicoOwner { LibraryPou, ApplicationPou, BlockType, Globals };

class Vmo3GenCDicoWriter : public Vmo3GenCReporter {
public:
    using Vmo3GenCReporter::Vmo3GenCReporter;

    // Appends the dictionaries of one owner to folder/<base>.DLO ... The
    // block types of instances are looked up in `firstBlocks`, then in
    // `secondBlocks`. 1 when no check failed and every file was written.
    int32_t WriteDictionary(Vmo3_DicoOwner owner, const std::string& folder, const std::string& base,
                            const std::string& subject, const std::vector<Vmo3_Variable>& variables,
                            const Vmo3_TableList& tables, const Vmo3_PouItems& conversions,
                            const Vmo3_PouItems& firstBlocks, const Vmo3_PouItems& secondBlocks);

private:
    bool m_bConversionsReported = false;
};

class Ruk_CObList;

class Vmo3GenCAppliDico : public Vmo3GenCDicoWriter {
public:
    using Vmo3GenCDicoWriter::Vmo3GenCDicoWriter;
    // APPLI.DLO ... of the resource's global variables, the folder's old
    // dictionaries deleted first.
    int32_t WriteGlobalDictionaries(const std::string& folder, const std::vector<Vmo3_Variable>& globals,
                                    const Vmo3_PouItems& firstBlocks, const Vmo3_TableList& tables,
                                    const Vmo3_PouItems& conversions, const Vmo3_PouItems& secondBlocks);
};

// The variable lists of the POUs, one list per POU (empty lists allowed).
using Vmo3_PouVariables = std::vector<std::vector<Vmo3_Variable>>;

class Vmo3GenCPouDico : public Vmo3GenCDicoWriter {
public:
    using Vmo3GenCDicoWriter::Vmo3GenCDicoWriter;
    // The dictionaries of every POU of the compile list that owns a list.
    int32_t WritePouDictionaries(const std::string& folder, const std::vector<DDI_CPouEntry*>& pous,
                                 const Vmo3_PouVariables& variables, const Vmo3_PouItems& firstBlocks,
                                 const Vmo3_TableList& tables, const Vmo3_PouItems& conversions,
                                 const Vmo3_PouItems& secondBlocks);
    // The dictionaries of the project's function-block types (Ruk_CTPOU
    // rows of kind 3): their internal members; SFC and IEC 61499 blocks are
    // refused (message 21).
    int32_t WriteBlockDictionaries(const std::string& folder, const Ruk_CObList& rows,
                                   const std::vector<Vmo3_MemberRow>& members,
                                   const Vmo3_PouItems& secondBlocks, const Vmo3_PouItems& firstBlocks,
                                   int32_t clear);
    // The dictionaries of one application POU (files named by the POU name
    // in upper case; a name longer than 8 characters is message 2).
    int32_t _WritePouDictionary(const std::string& folder, const std::vector<Vmo3_Variable>& variables,
                                const std::string& pou, const Vmo3_PouItems& firstBlocks,
                                const Vmo3_TableList& tables, const Vmo3_PouItems& conversions,
                                const Vmo3_PouItems& secondBlocks);
};
