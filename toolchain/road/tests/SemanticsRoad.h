#pragma once
// The semantics road: small programs written as IEC 61131-3 text, made into
// a project through the project database server's own operations (types,
// POUs, parameters and variables as dictionary rows, the bodies as POU
// sources), built by the build controller, downloaded to the simulator
// target through the exchange layer, run for an exact number of cycles in
// cycle-to-cycle mode and read back by name as a watch list reads them.
//
// A case is one row of the table (SemanticsCases.cpp). Its text holds
//   TYPE <name> : STRUCT <field> : <type>; ... END_STRUCT; END_TYPE
//   TYPE <name> : ARRAY[<low>..<high>{, <low>..<high>}] OF <type>; END_TYPE
//   FUNCTION <name> : <type> <sections> <body> END_FUNCTION
//   FUNCTION_BLOCK <name> <sections> <body> END_FUNCTION_BLOCK
//   PROGRAM <name> <sections> <body> END_PROGRAM
// with the sections VAR, VAR_INPUT, VAR_OUTPUT (functions and blocks) and
// VAR_GLOBAL (a global of the resource), each line
//   <name> {, <name>} : <type> [:= <initial value>];
// where <type> is a type name, STRING(<n>) or ARRAY[<low>..<high>] OF <type>.
// The declarations become rows, the body goes verbatim into the POU's
// source between its header and end lines (a body in another language
// carries its "#info=" block, which also gives the POU's language).
//
// The expected values name a variable of the case's program (or a global),
// with member and index steps ("t1.Q", "a[2]", "s.v[1]"), and give its
// value as IEC text: TRUE/FALSE, an integer (with an optional 2#/8#/16#
// base), a TIME literal (T#1h2m, T#-5s, T#90000000ms), a real number (the
// nearest value of the variable's type, bit for bit; a leading "~" accepts
// half a unit of the last digit written) or a quoted string ('abc').
//
// Cases of one chapter and one cycle count share a project, a build and a
// simulator session; their POU, type and global names must differ.
#include <string>
#include <vector>

namespace semantics {

struct Expect {
    std::string name;
    std::string value;
};

struct Case {
    std::string name;     // unique; the list of known faults names cases by it
    std::string chapter;  // the test that runs it, with its cycle count
    int cycles = 1;
    std::string text;
    std::vector<Expect> expect;
    // The case's POUs are built with symbol monitoring: a diagram keeps its
    // block outputs in memories.
    bool symbolMonitoring = false;
};

// A case that the road cannot run or that gives another value today: the
// case stays in the table with the standard's values and is skipped with
// the reason until the fault is mended.
struct KnownFault {
    std::string name;
    std::string reason;
};

const std::vector<Case>& Cases();
const std::vector<KnownFault>& KnownFaults();
// The cases whose Structured-C code does not give the simulator's values
// yet (the comparison leaves them out; the road runs them).
const std::vector<KnownFault>& KnownCFaults();

// ---------------------------------------------------------------------------
// The case text, read.

struct Dimension {
    int low = 0, high = 0;
};

struct Declaration {
    enum class Section { Local, Input, Output, Global };
    std::string name;
    std::string type;  // a type or block name, upper case
    int stringSize = 0;
    std::vector<Dimension> dimensions;
    std::string initialValue;
    Section section = Section::Local;
};

struct TypeText {
    std::string name;
    bool structure = false;
    std::vector<Declaration> fields;  // a structure's
    std::string element;              // an array's
    int stringSize = 0;
    std::vector<Dimension> dimensions;
};

struct PouText {
    enum class Kind { Program = 1, Function = 2, Block = 3 };
    Kind kind = Kind::Program;
    std::string name;
    std::string result;  // a function's type
    int language = 2;    // ST, or the language of the body's "#info=" block
    std::vector<Declaration> variables;
    std::string body;
};

struct CaseText {
    std::vector<TypeText> types;
    std::vector<PouText> pous;
    bool symbolMonitoring = false;  // the case's
};

// Reads a case text; throws std::runtime_error naming what it could not read.
CaseText ReadCaseText(const std::string& text);

// Whether `read` (the bytes of a value in host order, as the exchange layer
// reads them) is the expected value written as `expected`, for a variable
// of type `type` (upper case; empty when the harness does not know it). A
// mismatch or an expected text it cannot read is told in `why`.
bool MatchesValue(const std::vector<unsigned char>& read, const std::string& type,
                  const std::string& expected, std::string& why);

}  // namespace semantics
