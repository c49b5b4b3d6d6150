#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "toolchain/core/Tov_Output.h"
#include "toolchain/core/tests/TovMessageFile.h"
#include "toolchain/diagram/Dft_Translator.h"
#include "toolchain/diagram/tests/DiagramText.h"
#include "platform/testsupport/LinearGrowth.h"
#include "platform/trace/QzCTrace.h"
#include "shared/messages/ERR_Error.h"

namespace translation_test {

using namespace diagram_text;

// The folder handed to the translator by default as the place of its operator table. The two parts
// are joined as adjacent literals, so the build has to define the macro as a quoted string. The
// test of a missing or short table passes a folder of its own instead.
const std::string kOperators = VELMORA_SOURCE_ROOT "/toolchain/diagram";

// The names of the POU: BOOL a..f, DINT x, y, z, REAL r, TIME t and w, SINT
// s, INT i, UINT u, the function MAX (two DINT inputs, a DINT result), the function block
// TON (inputs IN BOOL and PT TIME, outputs Q BOOL and ET TIME) and its
// instances T1 and T2, and the function PICK (two DINT inputs) whose result type the
// table does not give.
class Names : public Dft_ISymbols {
public:
    // The block type and its two instances answer the pin questions alike, so a caller may ask
    // with "TON" or with "T1" and gets the same names, types and counts. A further instance has to
    // be added here and in KindOfBlock.
    static bool IsTimer(const std::string& block) { return block == "TON" || block == "T1" || block == "T2"; }
    // Names are compared exactly and in upper case, while the diagrams also write "max": the
    // lookup counts on the caller to bring the name into upper case first. A name outside the
    // table, such as FOO, gives NONE, which is what the fault "unknown block" (message 12) rests
    // on.
    BlockKind KindOfBlock(const std::string& n) const override {
        if (n == "MAX" || n == "PICK") return FUNCTION;
        if (n == "TON") return FB_TYPE;
        if (n == "T1" || n == "T2") return FB_INSTANCE;
        return NONE;
    }
    // An empty string stands for a name that is not declared; the diagram with the variable "q"
    // uses this to provoke message 60. The keys are upper case and the search is exact, as in
    // KindOfBlock.
    std::string VariableType(const std::string& n) const override {
        // Built at the first call and then shared by the instances of the class, so the timed
        // tests do not pay for a new map at each lookup.
        static const std::map<std::string, std::string> types = {
            {"A", "BOOLEAN"}, {"B", "BOOLEAN"}, {"C", "BOOLEAN"}, {"D", "BOOLEAN"}, {"E", "BOOLEAN"},
            {"F", "BOOLEAN"}, {"X", "DINT"}, {"Y", "DINT"}, {"Z", "DINT"}, {"R", "REAL"}, {"T", "TIME"},
            {"W", "TIME"}, {"S", "SINT"}, {"I", "INT"}, {"U", "UINT"}};
        auto at = types.find(n);
        return at == types.end() ? std::string() : at->second;
    }
    // Pins count from 0. The name given here is what appears after the dot in the expected texts,
    // as in "T1.Q" for pin 0 and "T1.ET" for pin 1. A function such as MAX has no named output and
    // gets an empty string.
    std::string OutputName(const std::string& block, uint16_t pin) const override {
        if (!IsTimer(block)) return "";
        return pin == 0 ? "Q" : pin == 1 ? "ET" : "";
    }
    // PICK is a known function but falls through to the empty string here, which means "type
    // unknown". The test of the temporaries needs this gap: the type of PICK's fed-back result
    // must then come from the DINT input it feeds.
    std::string OutputType(const std::string& block, uint16_t pin) const override {
        if (block == "MAX") return pin == 0 ? "DINT" : "";
        if (!IsTimer(block)) return "";
        return pin == 0 ? "BOOLEAN" : pin == 1 ? "TIME" : "";
    }
    // The count of pins the type has, not of those drawn. MAX drawn with three inputs against the
    // 2 given here is message 37, and T1 drawn with one output against 2 is the warning 59. A
    // block outside the table gives -1, which cannot be mistaken for a block without pins.
    int PinCount(const std::string& block, bool output) const override {
        if (block == "MAX" || block == "PICK") return output ? 1 : 2;
        return IsTimer(block) ? 2 : -1;
    }
    // A pin past the last one gives an empty string instead of a type. MAX and PICK share their
    // inputs, so that the two differ in the result type alone.
    std::string InputType(const std::string& block, uint16_t pin) const override {
        if (block == "MAX" || block == "PICK") return pin < 2 ? "DINT" : "";
        if (!IsTimer(block)) return "";
        return pin == 0 ? "BOOLEAN" : pin == 1 ? "TIME" : "";
    }
    // The name serves for an input that nothing feeds: the call then passes the instance's own
    // value, as in "T1(T1.IN,t)" where pin 0 is open.
    std::string InputName(const std::string& block, uint16_t pin) const override {
        if (!IsTimer(block)) return "";
        return pin == 0 ? "IN" : pin == 1 ? "PT" : "";
    }
    // Accepts whatever it is given and keeps it as "name:type", so a test sees what the translator
    // wanted to declare. Nothing is refused, not even a name declared twice, and VariableType does
    // not learn of it.
    bool DeclareVariable(const std::string& name, const std::string& type) override {
        declared.push_back(name + ":" + type);
        return true;
    }
    bool DeclareInstance(const std::string& name, const std::string& block) override {
        declared.push_back(name + ":" + block);
        return true;
    }
    // Entries stand in the order of the calls, and one test compares the whole vector, order
    // included. Both kinds of declaration land here, a variable with its type and an instance with
    // its block. Computing the order for the editor must leave it empty.
    std::vector<std::string> declared;
};

// One run with everything it needs. The reporter holds pointers to the errors and the sink of the
// same object, so an instance must stay where it was built: a copy would still report into the
// original. Tests make a new one for each diagram, so that no messages or declarations carry over.
struct Translation {
    ERR_CError errors;
    Tov_CCollectingSink sink;
    dft_msg::Reporter reporter;
    Names names;
    Dft_CTranslator translator;
    // Base path of the files a run writes, to which ".txt" and ".fmo" are added. The process id
    // keeps test programs that run side by side apart, but two instances in one process share the
    // path: the later one overwrites the files of the earlier, and whichever ends first removes
    // them for both.
    std::string out = (std::filesystem::temp_directory_path() / ("dft_pou_" + std::to_string(getpid()))).string();
    // The message file is set and the reporter is wired here, so a test can call Go at once.
    // Settings such as a plain reporter or the compile settings are changed after this and before
    // Go.
    Translation() {
        errors.SetErrorFilePath(kMessageFile);
        reporter.messages = &errors;
        reporter.window = &sink;
    }
    // Removing a file that does not exist is no error for the library, so runs that wrote nothing
    // end in the same way. Tests that assert the absence of a file depend on this clean-up having
    // been done by the runs before them.
    ~Translation() {
        std::filesystem::remove(out + ".txt");
        std::filesystem::remove(out + ".fmo");
    }
    // Zero means the text was produced, with or without warnings. Where checks find faults, the
    // tests expect their count: 1 for the diagrams with a single fault and 2 for the one with a
    // wrong input and a wrong output.
    int32_t Go(const std::string& text, const std::string& operators = kOperators) {
        return translator.Translate(text, reporter, operators, out, names);
    }
    // A file that cannot be opened gives an empty string, the same as an empty file. Where the
    // difference counts, the tests ask the file system whether the file exists.
    std::string Read(const std::string& extension) const {
        std::ifstream file(out + extension);
        std::stringstream copy;
        copy << file.rdbuf();
        return copy.str();
    }
};

struct Case {
    const char* what;
    // Built from El(kind, number, x, y, inputs, outputs, name) and Arc(from, output, to, input,
    // negated), with pins counted from 0. Arc(1, 0, 3, 0) and Arc(2, 0, 3, 1) lead x and y into
    // the first and second input of element 3, which gives (x + y). The first argument of Diagram
    // is the number of elements and has to be kept in step with them.
    std::string diagram;
    // The complete text, line ends included, because it is compared for equality. It closes with
    // the end label "__GL __LG0000;", which is also where a return element jumps to. Entries that
    // a test adds for the order alone leave it empty.
    std::string st;
};

// The list is built anew at each call, so a test may extend its own copy. Entry 0, the block
// chain, is used by position in other tests, which count on it being free of faults and on its
// elements 3, 5 and 6 being the ones that run: put new entries after it.
std::vector<Case> Cases() {
    // A block output with one reader is written into that reader, as (x + y) in the first entry.
    // With two readers it gets a temporary, so NEG feeding y and z is computed once as "__EDTMPI1
    // := -(x)". A function block call is a statement of its own; an unnamed one is called after
    // its element number, so element 3 becomes "__INST3TON", while T1 keeps its name. A PAR
    // element has no arc: it stands beside the open input of its block and supplies the value, as
    // the 5 in MAX(x,5).
    return {
        {"block chain",
         Diagram(6,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("VAR", 2, 0, 24, 0, 1, "y") + El("BOX", 3, 48, 0, 2, 1, "+") +
                     El("CST", 4, 48, 48, 0, 1, "2") + El("BOX", 5, 96, 0, 2, 1, "*") + El("VAR", 6, 144, 0, 1, 1, "z"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 5, 0) + Arc(4, 0, 5, 1) + Arc(5, 0, 6, 0)),
         "z := ((x + y) * 2);\n__GL __LG0000;\n"},
        {"function call and negated boolean input",
         Diagram(8,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("VAR", 2, 0, 24, 0, 1, "y") + El("BOX", 3, 48, 0, 2, 1, "max") +
                     El("VAR", 4, 96, 0, 1, 1, "z") + El("VAR", 5, 0, 60, 0, 1, "a") + El("VAR", 6, 0, 84, 0, 1, "b") +
                     El("BOX", 7, 48, 60, 2, 1, "AND") + El("VAR", 8, 96, 60, 1, 1, "c"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0) + Arc(5, 0, 7, 0) + Arc(6, 0, 7, 1, true) +
                     Arc(7, 0, 8, 0)),
         "z := MAX(x,y);\nc := (a AND NOT(b));\n__GL __LG0000;\n"},
        {"fan-out",
         Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 1, 1, "NEG") + El("VAR", 3, 96, 0, 1, 1, "y") +
                     El("VAR", 4, 96, 24, 1, 1, "z"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0)),
         "__EDTMPI1 := -(x);\ny := __EDTMPI1;\nz := __EDTMPI1;\n__GL __LG0000;\n"},
        {"feedback loop through a variable",
         Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 2, 1, "+") + El("VAR", 3, 96, 0, 1, 1, "z"),
                 Arc(1, 0, 2, 0) + Arc(3, 0, 2, 1) + Arc(2, 0, 3, 0)),
         "z := (x + z);\n__GL __LG0000;\n"},
        {"function block call and its output",
         Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "a") + El("VAR", 2, 0, 24, 0, 1, "t") + El("BOX", 3, 48, 0, 2, 2, "TON") +
                     El("VAR", 4, 96, 0, 1, 1, "c"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)),
         "__INST3TON(a,t);\nc := __INST3TON.Q;\n__GL __LG0000;\n"},
        {"two outputs of one block into one block, the second fanning out",
         Diagram(6,
                 El("VAR", 1, 0, 0, 0, 1, "a") + El("VAR", 2, 0, 24, 0, 1, "t") + El("BOX", 3, 48, 0, 2, 2, "TON") +
                     El("BOX", 4, 96, 0, 2, 2, "TON") + El("VAR", 5, 96, 48, 1, 1, "w") +
                     El("VAR", 6, 144, 0, 1, 1, "c"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0) + Arc(3, 1, 4, 1) + Arc(3, 1, 5, 0) +
                     Arc(4, 0, 6, 0)),
         "__INST3TON(a,t);\n__EDTMPT1 := __INST3TON.ET;\n__INST4TON(__INST3TON.Q,__EDTMPT1);\nc := __INST4TON.Q;\n"
         "w := __EDTMPT1;\n__GL __LG0000;\n"},
        {"variables as the editor writes them, with an input side that nothing feeds",
         Diagram(4,
                 El("VAR", 1, 0, 0, 1, 1, "a") + El("VAR", 2, 0, 24, 1, 1, "t") + El("BOX", 3, 48, 0, 2, 2, "TON") +
                     El("VAR", 4, 96, 0, 1, 1, "c"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)),
         "__INST3TON(a,t);\nc := __INST3TON.Q;\n__GL __LG0000;\n"},
        {"function block input left open: the call passes the input's own value",
         Diagram(3, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 2, 2, "TON") + El("VAR", 3, 96, 0, 1, 1, "c"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         "__INST2TON(a,__INST2TON.PT);\nc := __INST2TON.Q;\n__GL __LG0000;\n"},
        {"instance with its first input open",
         Diagram(3, El("VAR", 1, 0, 24, 0, 1, "t") + El("BOX", 2, 48, 0, 2, 2, "T1") + El("VAR", 3, 96, 0, 1, 1, "c"),
                 Arc(1, 0, 2, 1) + Arc(2, 0, 3, 0)),
         "T1(T1.IN,t);\nc := T1.Q;\n__GL __LG0000;\n"},
        {"LD rungs: set, reset and edge coils, OR branch, one right rail",
         Diagram(11,
                 El("LPR", 1, 0, 0, 0, 4) + El("CTD", 2, 16, 0, 1, 1, "a") + El("CTP", 3, 48, 0, 1, 1, "b") +
                     El("RLS", 4, 80, 0, 1, 1, "c") + El("RPR", 5, 120, 0, 3, 0) + El("CTN", 6, 16, 24, 1, 1, "d") +
                     El("RLR", 7, 80, 24, 1, 1, "e") + El("CTD", 8, 16, 48, 1, 1, "a") +
                     El("CTI", 9, 16, 72, 1, 1, "b") + El("ORR", 10, 48, 48, 2, 1) + El("RLD", 11, 80, 48, 1, 1, "f"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(3, 0, 4, 0) + Arc(4, 0, 5, 0) + Arc(1, 0, 6, 0) +
                     Arc(6, 0, 7, 0) + Arc(7, 0, 5, 1) + Arc(1, 0, 8, 0) + Arc(1, 0, 9, 0) + Arc(8, 0, 10, 0) +
                     Arc(9, 0, 10, 1) + Arc(10, 0, 11, 0) + Arc(11, 0, 5, 2)),
         "if (a & (b & NOT(__MEMOB_3))) then c := TRUE; end_if;\n__MEMOB_3 := b;\n"
         "if (NOT(d) & (__MEMOD_6)) then e := FALSE; end_if;\n__MEMOD_6 := d;\n"
         "f := (a OR NOT(b));\n"
         "__GL __LG0000;\n"},
        // Each edge contact keeps its own memory, which takes the variable's
        // value after the last statement that reads the contact: after both
        // coils of a branch, after a coil's pass-through, inside a jump taken
        // and after it.
        {"edge contacts on one variable: own memories, each updated after its last reader",
         Diagram(12,
                 El("LPR", 1, 0, 0, 0, 1) + El("CTP", 2, 16, 0, 1, 1, "a") + El("RLS", 3, 48, 0, 1, 1, "c") +
                     El("RLD", 4, 48, 12, 1, 1, "d") + El("LPR", 5, 0, 36, 0, 1) + El("CTN", 6, 16, 36, 1, 1, "a") +
                     El("RLD", 7, 48, 36, 1, 1, "e") + El("RLD", 8, 80, 36, 1, 1, "f") +
                     El("LPR", 9, 0, 60, 0, 1) + El("CTP", 10, 16, 60, 1, 1, "a") +
                     El("JMP", 11, 48, 60, 1, 0, "L1") + El("LAB", 12, 0, 84, 0, 0, "L1"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0) + Arc(5, 0, 6, 0) + Arc(6, 0, 7, 0) +
                     Arc(7, 0, 8, 0) + Arc(9, 0, 10, 0) + Arc(10, 0, 11, 0)),
         "if (a & NOT(__MEMOA_2)) then c := TRUE; end_if;\nd := (a & NOT(__MEMOA_2));\n__MEMOA_2 := a;\n"
         "e := (NOT(a) & (__MEMOA_6));\nf := (NOT(a) & (__MEMOA_6));\n__MEMOA_6 := a;\n"
         "if (a & NOT(__MEMOA_10)) then __MEMOA_10 := a; __GJ __LG_L1; end_if;\n__MEMOA_10 := a;\n"
         "__GL __LG_L1;\n__GL __LG0000;\n"},
        {"coils in series and inverted coil on the rail",
         Diagram(5,
                 El("LPR", 1, 0, 0, 0, 2) + El("CTD", 2, 16, 0, 1, 1, "a") + El("RLD", 3, 48, 0, 1, 1, "c") +
                     El("RLD", 4, 80, 0, 1, 1, "d") + El("RLI", 5, 16, 24, 1, 1, "e"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(3, 0, 4, 0) + Arc(1, 0, 5, 0)),
         "c := a;\nd := a;\ne := FALSE;\n__GL __LG0000;\n"},
        {"parameter element closing a function call",
         Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("PAR", 4, 40, 12, 3, 1, "5") + El("BOX", 3, 48, 0, 2, 1, "max") +
                     El("VAR", 2, 96, 0, 1, 1, "z"),
                 Arc(1, 0, 3, 0) + Arc(3, 0, 2, 0)),
         "z := MAX(x,5);\n__GL __LG0000;\n"},
        {"feedback through a function block alone: read the previous cycle, written after the call",
         Diagram(3, El("VAR", 1, 0, 24, 0, 1, "t") + El("BOX", 2, 48, 0, 2, 2, "TON") + El("VAR", 3, 96, 24, 1, 1, "w"),
                 Arc(2, 0, 2, 0) + Arc(1, 0, 2, 1) + Arc(2, 1, 3, 0)),
         "__INST2TON(__EDTMP1,t);\n__EDTMP1 := __INST2TON.Q;\nw := __INST2TON.ET;\n__GL __LG0000;\n"},
        {"instance call stays a statement; its outputs feed a jump and a variable",
         Diagram(6,
                 El("VAR", 1, 0, 0, 0, 1, "a") + El("VAR", 2, 0, 24, 0, 1, "t") + El("BOX", 3, 48, 0, 2, 2, "T1") +
                     El("JMP", 5, 96, 0, 1, 0, "L1") + El("VAR", 4, 96, 24, 1, 1, "w") + El("LAB", 6, 0, 60, 0, 0, "L1"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 5, 0) + Arc(3, 1, 4, 0)),
         "T1(a,t);\nif T1.Q then __GJ __LG_L1; end_if;\nw := T1.ET;\n__GL __LG_L1;\n__GL __LG0000;\n"},
        {"negated rail into an instance input, NEG of a call, three-input AND",
         Diagram(16,
                 El("LPR", 1, 0, 0, 0, 1) + El("VAR", 2, 0, 24, 0, 1, "t") + El("BOX", 3, 48, 0, 2, 2, "T1") +
                     El("VAR", 4, 96, 24, 1, 1, "w") + El("VAR", 13, 0, 36, 0, 1, "x") +
                     El("VAR", 14, 0, 48, 0, 1, "y") + El("BOX", 15, 48, 36, 2, 1, "MAX") +
                     El("BOX", 16, 96, 36, 1, 1, "NEG") + El("VAR", 5, 144, 36, 1, 1, "z") +
                     El("VAR", 6, 0, 60, 0, 1, "a") + El("VAR", 7, 0, 72, 0, 1, "b") + El("VAR", 8, 0, 84, 0, 1, "c") +
                     El("BOX", 9, 48, 60, 3, 1, "AND") + El("VAR", 10, 96, 60, 1, 1, "d") +
                     El("VAR", 11, 0, 120, 0, 1, "e") + El("VAR", 12, 48, 120, 1, 1, "f"),
                 Arc(1, 0, 3, 0, true) + Arc(2, 0, 3, 1) + Arc(3, 1, 4, 0) + Arc(13, 0, 15, 0) + Arc(14, 0, 15, 1) +
                     Arc(15, 0, 16, 0) + Arc(16, 0, 5, 0) + Arc(6, 0, 9, 0) + Arc(7, 0, 9, 1) + Arc(8, 0, 9, 2) +
                     Arc(9, 0, 10, 0) + Arc(11, 0, 12, 0, true)),
         "T1(FALSE,t);\nw := T1.ET;\nz := -(MAX(x,y));\nd := (a AND b AND c);\nf := NOT(e);\n__GL __LG0000;\n"},
        {"contact fed by a coil, negated contact on the rail, return on a contact",
         Diagram(9,
                 El("LPR", 1, 0, 0, 0, 3) + El("CTD", 2, 16, 0, 1, 1, "a") + El("RLD", 3, 48, 0, 1, 1, "c") +
                     El("CTD", 4, 80, 0, 1, 1, "b") + El("RLD", 5, 112, 0, 1, 1, "d") +
                     El("CTD", 6, 16, 24, 1, 1, "e") + El("RLD", 7, 48, 24, 1, 1, "f") +
                     El("CTD", 8, 16, 48, 1, 1, "a") + El("RET", 9, 48, 48, 1, 0),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(3, 0, 4, 0) + Arc(4, 0, 5, 0) + Arc(1, 0, 6, 0, true) +
                     Arc(6, 0, 7, 0) + Arc(1, 0, 8, 0) + Arc(8, 0, 9, 0)),
         "c := a;\nd := (c & b);\nf := NOT(TRUE) & e;\nif a then __GJ __LG0000; end_if;\n__GL __LG0000;\n"},
        {"conversion to WORD into a UINT variable",
         Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 1, 1, "ANY_TO_WORD") +
                        El("VAR", 3, 96, 0, 1, 1, "u"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         "u := ANY_TO_WORD(x);\n__GL __LG0000;\n"},
        {"jumps, labels and return",
         Diagram(8,
                 El("LPR", 1, 0, 0, 0, 2) + El("CTD", 2, 16, 0, 1, 1, "a") + El("JMP", 3, 48, 0, 1, 0, "L1") +
                     El("JMP", 4, 48, 24, 1, 0, "L1") + El("LAB", 5, 0, 48, 0, 0, "L1") +
                     El("VAR", 6, 0, 60, 0, 1, "b") + El("RET", 7, 48, 60, 1, 0) + El("LAB", 8, 0, 96, 0, 0, "L2"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(1, 0, 4, 0) + Arc(6, 0, 7, 0, true)),
         "if a then __GJ __LG_L1; end_if;\n__GJ __LG_L1;\n__GL __LG_L1;\n"
         "if NOT(b) then __GJ __LG0000; end_if;\n__GL __LG_L2;\n__GL __LG0000;\n"},
        // A jump finds its label written in another case, as the compiler does.
        {"jump to a label written in another case",
         Diagram(3, El("LPR", 1, 0, 0, 0, 1) + El("JMP", 2, 48, 0, 1, 0, "l1") + El("LAB", 3, 0, 24, 0, 0, "L1"),
                 Arc(1, 0, 2, 0)),
         "__GJ __LG_l1;\n__GL __LG_L1;\n__GL __LG0000;\n"},
    };
}

// Checks three things for each diagram: the text in memory, the same text in the file, and that a
// second translation of the same diagram yields the same text. The sink must stay empty, so a
// diagram that merely causes a warning does not belong in the table.
TEST(DiagramTranslation, TableOfDiagramsGivesTheirSt) {
    for (const Case& c : Cases()) {
        Translation run;
        EXPECT_EQ(run.Go(c.diagram), 0) << c.what;
        EXPECT_EQ(run.translator.Text(), c.st) << c.what;
        EXPECT_TRUE(run.sink.lines.empty()) << c.what << ": " << (run.sink.lines.empty() ? "" : run.sink.lines[0].text);
        // The file is read before the second run starts, since that run writes to the same path
        // and removes the file when it ends.
        std::ifstream file(run.out + ".txt");
        std::stringstream copy;
        copy << file.rdbuf();
        EXPECT_EQ(copy.str(), c.st) << c.what;
        // A fresh object, so that equal texts show that the numbering of temporaries and memories
        // depends on the diagram and not on what was translated before.
        Translation again;
        again.Go(c.diagram);
        EXPECT_EQ(again.translator.Text(), run.translator.Text()) << c.what;
    }
}

// A rising-edge contact whose coil writes its own variable keeps the value
// it read for its memory; a body after the POU's first (an action of a
// chart) names its memories, jump labels and end label with its number, so
// that the bodies of one step share none of them.
TEST(DiagramTranslation, EdgeMemoriesAndLabelsOfABodyAreItsOwn) {
    // The contact, element 2, reads "a" and the coil after it writes "a". Were the memory updated
    // from the variable after the coil, it would take the coil's result: with "a" TRUE and the
    // memory TRUE the coil sets "a" to FALSE, and the memory would become FALSE although the
    // contact had read TRUE. Saving the value in "__MEMOA_2_READ" first avoids that.
    const std::string diagram =
        Diagram(5,
                El("LPR", 1, 0, 0, 0, 1) + El("CTP", 2, 16, 0, 1, 1, "a") + El("RLD", 3, 48, 0, 1, 1, "a") +
                    El("JMP", 4, 48, 24, 1, 0, "L1") + El("LAB", 5, 0, 48, 0, 0, "L1"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(1, 0, 4, 0));
    // The same diagram is translated as body 0 and as body 2. Body 0 has names without a number,
    // "__MEMOA_2" and "__LG_L1"; body 2 puts its number into them, "__MEMO2_A_2", "__LG_2_L1" and
    // "__LG0000_2". The final 2 of both memory names is the number of the contact, not of the
    // body.
    const struct {
        int32_t body;
        std::string st;
    } cases[] = {
        {0,
         "__MEMOA_2_READ := a;\na := (a & NOT(__MEMOA_2));\n__MEMOA_2 := __MEMOA_2_READ;\n__GJ __LG_L1;\n"
         "__GL __LG_L1;\n__GL __LG0000;\n"},
        {2,
         "__MEMO2_A_2_READ := a;\na := (a & NOT(__MEMO2_A_2));\n__MEMO2_A_2 := __MEMO2_A_2_READ;\n"
         "__GJ __LG_2_L1;\n__GL __LG_2_L1;\n__GL __LG0000_2;\n"},
    };
    for (const auto& c : cases) {
        Translation run;
        Dft_CCompileSettings settings;
        settings.body = c.body;
        // The settings have to be in place before Go, since the translation takes the body number
        // from them.
        run.translator.SetSettings(settings);
        EXPECT_EQ(run.Go(diagram), 0) << c.body;
        EXPECT_EQ(run.translator.Text(), c.st) << c.body;
    }
}

// The translation's own variables are typed by the output they hold (a
// function block's output type first), else by what they feed, else by what
// feeds them.
TEST(DiagramTranslation, TemporariesAreTypedFromTheirNeighbours) {
    // In the last entry the result of PICK goes back into its own second input and also into z.
    // OutputType knows nothing about it, so the DINT of input 1 decides. In the entry before it,
    // the output fed back is ET, which the table gives as TIME.
    const struct {
        const char* what;
        std::string diagram;
        std::string declared;
    } cases[] = {
        {"fan-out of a function: the variable it feeds first",
         Diagram(5,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("VAR", 2, 0, 24, 0, 1, "y") + El("BOX", 3, 48, 0, 2, 1, "MAX") +
                     El("VAR", 4, 96, 0, 1, 1, "z") + El("VAR", 5, 96, 24, 1, 1, "x"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0) + Arc(3, 0, 5, 0)),
         "__EDTMPI1:DINT"},
        {"fed-back output of a function block: the output's type, not the input's",
         Diagram(2, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 2, 2, "TON"),
                 Arc(1, 0, 2, 0) + Arc(2, 1, 2, 1)),
         "__EDTMP1:TIME"},
        {"fed-back result of a function of unknown result type: the input it feeds",
         Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 2, 1, "PICK") +
                        El("VAR", 3, 96, 0, 1, 1, "z"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 2, 1) + Arc(2, 0, 3, 0)),
         "__EDTMP1:DINT"},
    };
    for (const auto& c : cases) {
        Translation run;
        run.Go(c.diagram);
        // Searches for the one entry instead of comparing the whole list, because a translation
        // may declare other things too, such as the instance of an unnamed function block. The
        // text is printed on failure to show which temporaries were made.
        EXPECT_TRUE(std::find(run.names.declared.begin(), run.names.declared.end(), c.declared) !=
                    run.names.declared.end())
            << c.what << ": " << run.translator.Text();
    }
}

// An empty text is no fault: the result is 0, and no file is written. The last check holds as long
// as earlier runs of the process have removed their copies, since they used the same path.
TEST(DiagramTranslation, EmptyTextGivesNothing) {
    Translation run;
    EXPECT_EQ(run.Go(""), 0);
    EXPECT_EQ(run.translator.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(run.out + ".txt"));
}

// The driver's own trace lines name the step that failed; the name check
// traces each of its faults with the element's kind code and name instead.
TEST(DiagramTranslation, TraceLinesNameTheFailingStep) {
    // Named with the process id, like the output files, so that test programs running at the same
    // time do not write into one trace.
    const std::string trace = (std::filesystem::temp_directory_path() / ("dft_trace_" + std::to_string(getpid()))).string();
    // The expected lines end in a carriage return and a line feed, and the stream reads them back
    // unchanged. The two diagrams fail at different points: the literal 16#FG in a check that
    // traces the element's name, and the arc to element 9, which is not among the two elements,
    // while the tree is built. Their results differ as well, 1 and 2.
    const struct {
        const char* what;
        std::string diagram;
        int32_t result;
        std::string lines;
    } cases[] = {
        {"bad literal", Diagram(2, El("CST", 1, 0, 0, 0, 1, "16#FG") + El("VAR", 2, 48, 0, 1, 1, "x"), Arc(1, 0, 2, 0)),
         1, "Dft_CSyntaxCheck : 1 16#FG\r\n"},
        {"link to a missing element",
         Diagram(2, El("VAR", 1, 0, 0, 0, 1, "x") + El("VAR", 2, 48, 0, 1, 1, "y"), Arc(1, 0, 9, 0)), 2,
         "DFT: Error in createtree.CreateTree\r\n"},
    };
    for (const auto& c : cases) {
        // Removed before each case, so that what a former case or an interrupted run left in the
        // file is not compared.
        std::filesystem::remove(trace);
        // The trace file is set through a free function and so holds for the whole process, not
        // for one run. It is set back below before the file is read. The check between the two is
        // an EXPECT, which goes on after a failure; an ASSERT would leave the test with the trace
        // still pointing here.
        plat::trace::SetTraceFile(trace);
        Translation run;
        EXPECT_EQ(run.Go(c.diagram), c.result) << c.what;
        plat::trace::SetTraceFile("");
        std::ifstream file(trace);
        std::stringstream lines;
        lines << file.rdbuf();
        EXPECT_EQ(lines.str(), c.lines) << c.what;
    }
    std::filesystem::remove(trace);
}

// A folder the copy cannot be written to changes nothing of the result.
TEST(DiagramTranslation, UnwritableOutputFolderStillTranslates) {
    Translation run;
    // Replaced after construction, so both the copy and the clean-up at the end act on this path.
    // The folder must not exist for the test to mean something.
    run.out = "/nonexistent-folder/pou";
    EXPECT_EQ(run.Go(Cases()[0].diagram), 0);
    EXPECT_EQ(run.translator.Text(), Cases()[0].st);
}

// A diagram with one fault and the message it must give. The description serves as a key as well:
// the test of the plain lines finds its entries by it.
struct Fault {
    const char* what;
    std::string diagram;
    int32_t number;  // message number; module 7 unless module0
    std::string place;  // ":column,line:" of the element and the number-module pair
    // The type that must stand before " expected" in the message. Left empty where the message
    // names no type, and then the check is skipped.
    std::string argument;
};

// Each diagram may hold one fault and no second one, because the tests demand a single line in the
// sink. Positions are chosen to differ between neighbouring elements, so that a message placed at
// the wrong element is noticed.
std::vector<Fault> Faults() {
    // Takes number 1 and feeds from output 0, so diagrams that use it number their own elements
    // from 2 and count the rail in the first argument of Diagram.
    const std::string rail = El("LPR", 1, 0, 0, 0, 1);
    // Which element is blamed depends on the fault. An operand of the wrong type is reported at
    // the operand: x at 32,24 gives ":2,2:", not the operator at 48,0. A wrong result is reported
    // at the variable that takes it. A bad parameter is reported at its block: the PAR at 40,36
    // would be ":2,3:", but the line names the block at 48,24, ":3,2:".
    return {
        {"unknown block", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 24, 1, 1, "FOO"), Arc(1, 0, 2, 0)),
         12, ":3,2:0012-0007:FOO:", ""},
        {"undeclared variable", Diagram(2, El("VAR", 1, 0, 36, 0, 1, "q") + El("VAR", 2, 48, 36, 1, 1, "x"), Arc(1, 0, 2, 0)),
         60, ":0,3:0060-0007:q:", ""},
        {"second input of another type",
         Diagram(4, El("VAR", 1, 0, 0, 0, 1, "r") + El("VAR", 2, 32, 24, 0, 1, "x") + El("BOX", 3, 48, 0, 2, 1, "+") +
                        El("VAR", 4, 96, 0, 1, 1, "r"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)),
         15, ":2,2:0015-0007:x:", "REAL"},
        {"integer into a boolean operator",
         Diagram(3, El("VAR", 1, 0, 12, 0, 1, "x") + El("BOX", 2, 48, 0, 1, 1, "NOT") + El("VAR", 3, 96, 0, 1, 1, "a"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         53, ":0,1:0053-0007:x:", "BOOLEAN"},
        {"operator result into a variable of another type",
         Diagram(3, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 1, 1, "NOT") + El("VAR", 3, 160, 60, 1, 1, "x"),
                 Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)),
         15, ":10,5:0015-0007:x:", "BOOLEAN"},
        {"contact on an integer", Diagram(2, rail + El("CTD", 2, 32, 12, 1, 1, "x"), Arc(1, 0, 2, 0)), 15,
         ":2,1:0015-0007:x:", "BOOLEAN"},
        {"contact on an integer literal", Diagram(3, rail + El("CTI", 2, 32, 12, 1, 1, "1") + El("RLD", 3, 64, 12, 1, 1, "a"),
                     Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)), 15, ":2,1:0015-0007:1:", "BOOLEAN"},
        {"contact on a time literal", Diagram(3, rail + El("CTD", 2, 32, 12, 1, 1, "T#1s") + El("RLD", 3, 64, 12, 1, 1, "a"),
                     Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)), 15, ":2,1:0015-0007:T#1s:", "BOOLEAN"},
        {"parameter without a value, reported at its block",
         Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 3, 48, 24, 2, 1, "max") + El("PAR", 4, 40, 36, 3, 1) +
                     El("VAR", 2, 96, 0, 1, 1, "z"),
                 Arc(1, 0, 3, 0) + Arc(3, 0, 2, 0)),
         26, ":3,2:0026-0007:max:", ""},
        {"parameter that is no valid number, reported at its block",
         Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 3, 48, 24, 2, 1, "max") + El("PAR", 4, 40, 36, 3, 1, "pv") +
                     El("VAR", 2, 96, 0, 1, 1, "z"),
                 Arc(1, 0, 3, 0) + Arc(3, 0, 2, 0)),
         61, ":3,2:0061-0007:max:", ""},
        {"function with an input more than its type", Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("BOX", 2, 48, 12, 3, 1, "MAX") + El("VAR", 3, 96, 0, 1, 1, "z"), Arc(1, 0, 2, 0) +
                     Arc(1, 0, 2, 1) + Arc(1, 0, 2, 2) + Arc(2, 0, 3, 0)), 37, ":3,1:0037-0007:MAX:", ""},
        {"function whose output is not used", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("BOX", 2, 48, 12, 2, 0, "MAX"), Arc(1, 0, 2, 0) + Arc(1, 0, 2, 1)), 36, ":3,1:0036-0007:MAX:", ""},
        {"time into a DINT input of a function", Diagram(4, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("VAR", 4, 16, 24, 0, 1, "t") + El("BOX", 2, 48, 12, 2, 1, "MAX") + El("VAR", 3, 96, 0, 1, 1, "z"),
                     Arc(1, 0, 2, 0) + Arc(4, 0, 2, 1) + Arc(2, 0, 3, 0)), 15, ":1,2:0015-0007:t:", "DINT"},
        {"negated integer input of a function", Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("BOX", 2, 48, 12, 2, 1, "MAX") + El("VAR", 3, 96, 0, 1, 1, "z"),
                     Arc(1, 0, 2, 0, true) + Arc(1, 0, 2, 1) + Arc(2, 0, 3, 0)), 24, ":3,1:0024-0007:MAX:", ""},
        {"block input left open", Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 12, 2, 1, "+") +
                     El("VAR", 3, 96, 0, 1, 1, "z"), Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)), 16, ":3,1:0016-0007:+:", ""},
        {"jump without input", Diagram(2, El("JMP", 2, 64, 0, 1, 0, "L1") + El("LAB", 3, 0, 24, 0, 0, "L1"), ""),
         49, ":4,0:0049-0007:L1:", ""},
        {"integer literal into a REAL operation", Diagram(4, El("VAR", 1, 0, 0, 0, 1, "r") +
                     El("CST", 2, 16, 24, 0, 1, "5") + El("BOX", 3, 48, 0, 2, 1, "+") + El("VAR", 4, 96, 0, 1, 1, "r"),
                     Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)), 15, ":1,2:0015-0007:5:", "REAL"},
        {"negated input of an arithmetic operator", Diagram(4, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("VAR", 2, 0, 24, 0, 1, "y") + El("BOX", 3, 48, 12, 2, 1, "+") + El("VAR", 4, 96, 0, 1, 1, "z"),
                     Arc(1, 0, 3, 0, true) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)), 24, ":3,1:0024-0007:+:", ""},
        {"conversion to WORD into an INT variable", Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") +
                     El("BOX", 2, 48, 0, 1, 1, "ANY_TO_WORD") + El("VAR", 3, 96, 36, 1, 1, "i"),
                     Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)), 15, ":6,3:0015-0007:i:", "WORD"},
        {"integer variable feeding a contact", Diagram(3, El("VAR", 1, 0, 24, 0, 1, "x") +
                     El("CTD", 2, 32, 0, 1, 1, "a") + El("RLD", 3, 64, 0, 1, 1, "b"),
                     Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0)), 15, ":0,2:0015-0007:x:", "BOOLEAN"},
        {"integer condition of a return", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "x") + El("RET", 2, 48, 36, 1, 0),
                     Arc(1, 0, 2, 0)), 51, ":3,3:0051-0007::", ""},
        {"constant assigned", Diagram(2, El("VAR", 1, 0, 0, 0, 1, "x") + El("CST", 2, 48, 36, 1, 1, "5"),
                     Arc(1, 0, 2, 0)), 23, ":3,3:0023-0007:5:", ""},
        {"variable of another type assigned", Diagram(2, El("VAR", 1, 0, 12, 0, 1, "r") +
                     El("VAR", 2, 48, 36, 1, 1, "x"), Arc(1, 0, 2, 0)), 15, ":0,1:0015-0007:r:", "DINT"},
        {"jump without its label", Diagram(2, rail + El("JMP", 2, 64, 0, 1, 0, "L9"), Arc(1, 0, 2, 0)), 13,
         ":4,0:0013-0007:L9:", ""},
        // A contact takes its value from a link, whatever inputs the element
        // says it has.
        {"contact without a link before it",
         Diagram(2, El("CTD", 1, 16, 0, 0, 1, "a") + El("RLS", 2, 48, 0, 1, 0, "b"), Arc(1, 0, 2, 0)), 16,
         ":1,0:0016-0007:a:", ""},
    };
}

// A fault found by the checks must leave nothing behind: no text in memory and no file, so that an
// incomplete translation cannot be taken for a result.
TEST(DiagramTranslation, FaultsAreReportedAtTheirElementAndStopTheTranslation) {
    for (const Fault& f : Faults()) {
        Translation run;
        EXPECT_EQ(run.Go(f.diagram), 1) << f.what;
        EXPECT_EQ(run.translator.Text(), "") << f.what;
        EXPECT_FALSE(std::filesystem::exists(run.out + ".txt")) << f.what;
        // An ASSERT, because the next line takes the first entry and would read past the end of an
        // empty vector.
        ASSERT_EQ(run.sink.lines.size(), 1u) << f.what;
        const Tov_OutputLine& line = run.sink.lines[0];
        EXPECT_EQ(line.number, f.number) << f.what;
        EXPECT_EQ(line.module, 7) << f.what;
        EXPECT_EQ(line.kind, TOV_LINE_ERROR) << f.what;
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // beginning of the text: an error line starts with its kind, 2, and a colon.
        EXPECT_EQ(line.text.rfind("2:", 0), 0u) << f.what << ": " << line.text;
        // Looked for anywhere in the line, since the part before the position is not what this
        // test is about.
        EXPECT_NE(line.text.find(f.place), std::string::npos) << f.what << ": " << line.text;
        if (!f.argument.empty()) {
            EXPECT_NE(line.text.find(f.argument + " expected"), std::string::npos) << line.text;
        }
    }
}

// What the output window shows of a plain line: after its first three
// characters (the kind and the source's empty field), the text after the
// first "::".
std::string ShownPlain(const std::string& text) {
    const std::string rest = text.size() > 3 ? text.substr(3) : std::string();
    const size_t scope = rest.find("::");
    return scope == std::string::npos ? std::string() : rest.substr(scope + 2);
}

// With the build folder apart from the source folder, the lines of the
// checks are plain lines of the element's name and the message, as the
// compilers' plain lines are; those that give a type of their own and the
// name resolution's stay error-list lines. The line's text starts with its
// kind.
TEST(DiagramTranslation, ABuildFolderApartFromTheSourcesMakesTheCheckLinesPlain) {
    const struct {
        const char* what;
        int32_t kind;
        // Compared as a beginning, so the message may go on after it. Entries that stay error-list
        // lines leave it empty and are checked by the place of their fault instead.
        const char* shown;  // a plain line: what the window shows of it
    } cases[] = {
        {"unknown block", TOV_LINE_TEXT, "FOO Unknown block"},
        {"jump without its label", TOV_LINE_TEXT, "L9 The jump has no label"},
        {"contact without a link before it", TOV_LINE_TEXT, "a An input of the element is not connected"},
        {"second input of another type", TOV_LINE_ERROR, ""},
        {"undeclared variable", TOV_LINE_ERROR, ""},
    };
    // Kept in a variable because the search below returns an iterator into it. Two calls of Faults
    // would give a begin and an end of different vectors.
    const std::vector<Fault> faults = Faults();
    for (const auto& c : cases) {
        // One side is made a std::string so that the characters are compared; two plain pointers
        // would be compared by address. The description must match an entry of Faults exactly, and
        // the ASSERT after this catches one that was renamed there.
        const auto f = std::find_if(faults.begin(), faults.end(), [&](const Fault& x) { return x.what == std::string(c.what); });
        ASSERT_NE(f, faults.end()) << c.what;
        Translation run;
        // The one difference from the fault test above: the diagrams are the same, and the result
        // must still be 1, so the form of the line does not change what counts as an error.
        run.reporter.plain = true;
        EXPECT_EQ(run.Go(f->diagram), 1) << c.what;
        ASSERT_EQ(run.sink.lines.size(), 1u) << c.what;
        const Tov_OutputLine& line = run.sink.lines[0];
        EXPECT_EQ(line.kind, c.kind) << c.what;
        EXPECT_EQ(line.text.rfind(std::to_string(c.kind) + ":", 0), 0u) << c.what << ": " << line.text;
        // The two forms are read differently: a plain line through what the window shows of it, an
        // error-list line through its position and number.
        if (c.kind == TOV_LINE_TEXT)
            EXPECT_EQ(ShownPlain(line.text).rfind(c.shown, 0), 0u) << c.what << ": " << line.text;
        else
            EXPECT_NE(line.text.find(f->place), std::string::npos) << c.what << ": " << line.text;
    }
    // The name check's lines too.
    Translation run;
    run.reporter.plain = true;
    // "If" as the name of a variable is a keyword in any case of its letters, so the name check
    // rejects it. The blank in the expected "If " makes sure that the name stands alone before the
    // message.
    EXPECT_EQ(run.Go(Diagram(2, El("VAR", 1, 0, 0, 0, 1, "If") + El("VAR", 2, 48, 0, 1, 1, "x"), Arc(1, 0, 2, 0))), 1);
    ASSERT_EQ(run.sink.lines.size(), 1u);
    EXPECT_EQ(run.sink.lines[0].number, dft_msg::KEYWORD_NAME);
    EXPECT_EQ(run.sink.lines[0].kind, TOV_LINE_TEXT);
    EXPECT_EQ(run.sink.lines[0].text.rfind("0:", 0), 0u) << run.sink.lines[0].text;
    EXPECT_EQ(ShownPlain(run.sink.lines[0].text).rfind("If ", 0), 0u) << run.sink.lines[0].text;
}

// The execution order for the editor: blocks and assigned variables in the
// order they run. A function block with an input left open runs as the
// translation calls it (the input keeps its own value); a function with an
// input left open does not run and counts among the others.
TEST(DiagramTranslation, ComputeFbdOrderGivesTheExecutedElements) {
    Names names;
    Dft_CTranslator translator;
    // ComputeFbdOrder gets bare pointers and no length, so both arrays must have room for the
    // elements of the largest diagram used here, which has 6.
    int32_t order[16] = {};
    int32_t other[16] = {};
    // Starts at -1, a count that cannot occur, so the later check for 0 shows that the function
    // has written it.
    int32_t otherCount = -1;
    EXPECT_EQ(translator.ComputeFbdOrder(Cases()[0].diagram, order, other, nullptr, &otherCount, &names), 3);
    // The numbers are element numbers: the addition 3, the multiplication 5 and the variable 6
    // that takes the result. The variables and the literal that are merely read, 1, 2 and 4, are
    // in neither list.
    EXPECT_EQ(std::vector<int32_t>(order, order + 3), (std::vector<int32_t>{3, 5, 6}));
    EXPECT_EQ(otherCount, 0);
    // PT of the timer is open, and the timer, element 2, still comes before the variable 3 that
    // reads it. The MAX below has the same shape, but there element 2 moves into the other list
    // and 3 alone is left in the order.
    const std::string open = Diagram(3, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 2, 1, "TON") +
                                            El("VAR", 3, 96, 0, 1, 1, "c"),
                                     Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    EXPECT_EQ(translator.ComputeFbdOrder(open, order, other, nullptr, &otherCount, &names), 2);
    EXPECT_EQ(std::vector<int32_t>(order, order + 2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(otherCount, 0);
    // Asking for the order is a question by the editor and must not add variables or instances to
    // the POU.
    EXPECT_TRUE(names.declared.empty());
    const std::string openFunction =
        Diagram(3, El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 2, 1, "MAX") + El("VAR", 3, 96, 0, 1, 1, "y"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0));
    EXPECT_EQ(translator.ComputeFbdOrder(openFunction, order, other, nullptr, &otherCount, &names), 1);
    EXPECT_EQ(order[0], 3);
    ASSERT_EQ(otherCount, 1);
    EXPECT_EQ(other[0], 2);
    EXPECT_TRUE(names.declared.empty());
    EXPECT_EQ(translator.ComputeFbdOrder("", order, other, nullptr, &otherCount), 0);
    EXPECT_EQ(otherCount, 0);
}

// The order the editor shows is the order the build compiles: for every
// diagram of the table, with and without parameter memory, the order
// computed for the editor is the order of the translation's statements.
TEST(DiagramTranslation, TheOrderShownIsTheOrderOfTheTranslatedStatements) {
    // A copy of the table, extended by diagrams with loops and open inputs, where two ways of
    // numbering could most easily part. Their expected text stays empty because this test compares
    // orders and not texts.
    std::vector<Case> cases = Cases();
    cases.push_back({"two timers in a row, both with PT open",
                     Diagram(4, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 2, 2, "TON") +
                                    El("BOX", 3, 96, 0, 2, 2, "TON") + El("VAR", 4, 144, 0, 1, 1, "c"),
                             Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(3, 0, 4, 0)),
                     ""});
    cases.push_back({"a timer below feeding one above, IN of the lower open",
                     Diagram(5, El("VAR", 1, 0, 0, 0, 1, "t") + El("BOX", 2, 96, 0, 2, 2, "TON") +
                                    El("BOX", 3, 48, 48, 2, 2, "TON") + El("VAR", 4, 144, 0, 1, 1, "c") +
                                    El("VAR", 5, 0, 60, 0, 1, "w"),
                             Arc(3, 0, 2, 0) + Arc(1, 0, 2, 1) + Arc(2, 0, 4, 0) + Arc(5, 0, 3, 1)),
                     ""});
    // Two blocks feeding each other, each also into a variable.
    const auto loop = [](const char* first, const char* second, int x, int y, int dx) {
        return Diagram(4,
                       El("BOX", 1, x, y, 2, 2, first) + El("BOX", 2, x + dx, y + 2 * dx / 3, 2, 2, second) +
                           El("VAR", 3, x + 2 * dx, y, 1, 1, "c") + El("VAR", 4, x + 2 * dx, y + 2 * dx / 3, 1, 1, "d"),
                       Arc(1, 0, 2, 0) + Arc(2, 0, 1, 0) + Arc(1, 0, 3, 0) + Arc(2, 0, 4, 0));
    };
    cases.push_back({"two timers feeding each other, PT open", loop("TON", "TON", 48, 0, 48), ""});
    cases.push_back({"the same, nearer", loop("TON", "TON", 20, 10, 30), ""});
    cases.push_back({"two timer instances feeding each other", loop("T1", "T2", 48, 0, 48), ""});
    cases.push_back({"an AND and an OR feeding each other (memories count them twice)",
                     Diagram(6, El("BOX", 1, 48, 0, 2, 1, "AND") + El("BOX", 2, 96, 48, 2, 1, "OR") +
                                    El("VAR", 3, 144, 0, 1, 1, "c") + El("VAR", 4, 144, 48, 1, 1, "d") +
                                    El("VAR", 5, 0, 0, 0, 1, "a") + El("VAR", 6, 48, 60, 0, 1, "b"),
                             Arc(5, 0, 1, 0) + Arc(2, 0, 1, 1) + Arc(1, 0, 2, 0) + Arc(6, 0, 2, 1) +
                                 Arc(1, 0, 3, 0) + Arc(2, 0, 4, 0)),
                     ""});
    cases.push_back({"an open timer fanning out to a variable and an operator",
                     Diagram(6, El("VAR", 1, 0, 0, 0, 1, "a") + El("BOX", 2, 48, 0, 2, 2, "TON") +
                                    El("VAR", 3, 144, 0, 1, 1, "c") + El("BOX", 4, 96, 36, 2, 1, "AND") +
                                    El("VAR", 5, 48, 60, 0, 1, "b") + El("VAR", 6, 144, 36, 1, 1, "d"),
                             Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(2, 0, 4, 0) + Arc(5, 0, 4, 1) +
                                 Arc(4, 0, 6, 0)),
                     ""});
    for (const bool memory : {false, true}) {
        for (const Case& c : cases) {
            // Names the diagram and the mode in whatever fails below, including failures of an
            // ASSERT, which carries no text of its own here.
            SCOPED_TRACE(testing::Message() << c.what << (memory ? ", parameter memory" : ""));
            Translation run;
            Dft_CCompileSettings settings;
            settings.parameterMemory = memory;
            run.translator.SetSettings(settings);
            ASSERT_EQ(run.Go(c.diagram), 0);
            Names names;
            // A translator and a symbol table of their own, so nothing the build has worked out
            // can help the editor's order. The settings must be the same as for the run, since
            // parameter memory changes what becomes a statement.
            Dft_CTranslator editor;
            editor.SetSettings(settings);
            // Room for 64 numbers is enough for the diagrams of the list, the largest of which has
            // 16 elements. The call fills the buffer first, and the count it returns then cuts the
            // vector to the part that was written.
            std::vector<int32_t> order(64), other(64);
            int32_t others = 0;
            order.resize(static_cast<size_t>(
                editor.ComputeFbdOrder(c.diagram, order.data(), other.data(), nullptr, &others, &names)));
            EXPECT_TRUE(names.declared.empty());
            // Operators are parts of the statements they feed: the order
            // shown takes the statements' elements in the order they run.
            std::vector<int32_t> statements;
            // In the block chain without parameter memory, 3 and 5 are operators inside the one
            // statement of 6, so 3, 5, 6 is reduced to 6. The comparison below still fails when a
            // statement's element is missing from the shown order, because the filtered list is
            // then too short.
            for (int32_t n : order)
                if (std::count(run.translator.ExecutionOrder().begin(), run.translator.ExecutionOrder().end(), n))
                    statements.push_back(n);
            EXPECT_EQ(statements, run.translator.ExecutionOrder()) << testing::PrintToString(order);
        }
    }
}

// A loop of two blocks, each also feeding a variable: only the link that
// closes the loop reads the previous cycle; the variables take the values
// of this cycle, with or without parameter memories, and every memory is
// declared as one (listed in the memory list) wherever the blocks stand.
TEST(DiagramTranslation, TheOutputsOfALoopAreWrittenInEveryMode) {
    // Moves the OR alone; the links stay as they are. The two places used, to the right of the AND
    // and straight below it, give the temporaries different numbers but the same order of
    // statements.
    const auto operators = [](int orX, int orY) {
        return Diagram(6,
                       El("BOX", 1, 48, 0, 2, 1, "AND") + El("BOX", 2, orX, orY, 2, 1, "OR") +
                           El("VAR", 3, 144, 0, 1, 1, "c") + El("VAR", 4, 144, 48, 1, 1, "d") +
                           El("VAR", 5, 0, 0, 0, 1, "a") + El("VAR", 6, 0, 60, 0, 1, "b"),
                       Arc(5, 0, 1, 0) + Arc(2, 0, 1, 1) + Arc(1, 0, 2, 0) + Arc(6, 0, 2, 1) + Arc(1, 0, 3, 0) +
                           Arc(2, 0, 4, 0));
    };
    // T1 starts T2 and T2 starts T1, with both PT inputs open. T1 is called first and reads the
    // value that T2's output left in the last cycle; T2, called after it, already gets T1's output
    // of this cycle.
    const std::string timers =
        Diagram(4,
                El("BOX", 1, 48, 0, 2, 2, "T1") + El("BOX", 2, 96, 32, 2, 2, "T2") + El("VAR", 3, 144, 0, 1, 1, "c") +
                    El("VAR", 4, 144, 32, 1, 1, "d"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 1, 0) + Arc(1, 0, 3, 0) + Arc(2, 0, 4, 0));
    // One text for both places of the OR, because a parameter memory is named after its block and
    // not counted up: AND is element 1 and OR element 2 wherever they stand. "__MO_2" is read in
    // the first statement and written in the third, which makes it the value of the previous
    // cycle.
    const char* const operatorMemorySt =
        "__MO_1 := (a AND __MO_2);\nc := __MO_1;\n__MO_2 := (__MO_1 OR b);\nd := __MO_2;\n__GL __LG0000;\n";
    const struct {
        const char* what;
        std::string diagram;
        bool memory;
        const char* st;
    } cases[] = {
        {"operators", operators(96, 48), false,
         "__EDTMPB2 := (a AND __EDTMPB1);\nc := __EDTMPB2;\n__EDTMPB1 := (__EDTMPB2 OR b);\nd := __EDTMPB1;\n"
         "__GL __LG0000;\n"},
        {"operators", operators(96, 48), true, operatorMemorySt},
        {"operators one above the other", operators(48, 48), false,
         "__EDTMPB1 := (a AND __EDTMPB2);\nc := __EDTMPB1;\n__EDTMPB2 := (__EDTMPB1 OR b);\nd := __EDTMPB2;\n"
         "__GL __LG0000;\n"},
        {"operators one above the other", operators(48, 48), true, operatorMemorySt},
        {"timer instances", timers, false,
         "T1(__EDTMPB1,T1.PT);\n__EDTMPB2 := T1.Q;\nc := __EDTMPB2;\nT2(__EDTMPB2,T2.PT);\n__EDTMPB1 := T2.Q;\n"
         "d := __EDTMPB1;\n__GL __LG0000;\n"},
        {"timer instances", timers, true,
         "T1(__MO_2,T1.PT);\n__MO_1 := T1.Q;\nc := __MO_1;\nT2(__MO_1,T2.PT);\n__MO_2 := T2.Q;\nd := __MO_2;\n"
         "__GL __LG0000;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << (c.memory ? ", parameter memory" : ""));
        Translation run;
        Dft_CCompileSettings settings;
        // The reserve is switched on along with the memories, as the list file checked below is
        // written with it.
        settings.parameterMemory = settings.reserve = c.memory;
        run.translator.SetSettings(settings);
        ASSERT_EQ(run.Go(c.diagram), 0);
        EXPECT_EQ(run.translator.Text(), c.st);
        if (!c.memory) continue;
        std::vector<std::string> listed;
        // A missing list file reads as empty and then fails the comparison. The lines are sorted
        // because their order is the subject of the next test, not of this one.
        std::istringstream list(run.Read(".fmo"));
        for (std::string line; std::getline(list, line);) listed.push_back(line);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<std::string>{"__MO_1,BOOL", "__MO_2,BOOL"}));
    }
}

// Parameter memory: every block output is kept in "__MO_" and the block's
// number; with the reserve the memories are declared and listed by type
// (BOOL before DINT), without it the list file is removed.
TEST(DiagramTranslation, ParameterMemoriesAreDeclaredAndListed) {
    // The DINT block has the lower number and runs first, while the BOOL block comes second. So a
    // list in order of number or of execution differs from the expected one, in which "__MO_6"
    // stands before "__MO_2".
    const std::string diagram =
        Diagram(7,
                El("VAR", 1, 0, 0, 0, 1, "x") + El("BOX", 2, 48, 0, 1, 1, "NEG") + El("VAR", 3, 96, 0, 1, 1, "y") +
                    El("VAR", 4, 0, 60, 0, 1, "a") + El("VAR", 5, 0, 84, 0, 1, "b") +
                    El("BOX", 6, 48, 60, 2, 1, "AND") + El("VAR", 7, 96, 60, 1, 1, "c"),
                Arc(1, 0, 2, 0) + Arc(2, 0, 3, 0) + Arc(4, 0, 6, 0) + Arc(5, 0, 6, 1) + Arc(6, 0, 7, 0));
    for (bool reserve : {true, false}) {
        Translation run;
        Dft_CCompileSettings settings;
        settings.parameterMemory = true;
        settings.reserve = reserve;
        run.translator.SetSettings(settings);
        // Leaves an old list where the translation puts its own. The temporary stream is closed at
        // the end of the statement, so the file is complete before Go. With the reserve the old
        // line must be gone from the new list, without it the whole file.
        std::ofstream(run.out + ".fmo") << "stale\n";
        EXPECT_EQ(run.Go(diagram), 0);
        EXPECT_EQ(run.translator.Text(),
                  "__MO_2 := -(x);\ny := __MO_2;\n__MO_6 := (a AND b);\nc := __MO_6;\n__GL __LG0000;\n");
        if (reserve) {
            // The list file writes the type as BOOL, while the symbol table is given BOOLEAN for
            // the same memory.
            EXPECT_EQ(run.Read(".fmo"), "__MO_6,BOOL\n__MO_2,DINT\n");
            EXPECT_EQ(run.names.declared, (std::vector<std::string>{"__MO_6:BOOLEAN", "__MO_2:DINT"}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(run.out + ".fmo"));
        }
    }
}

// A called block's links are checked on both sides, its outputs first: a
// fault at an input hides none at an output.
TEST(DiagramTranslation, ACallsOutputsAndInputsAreCheckedOutputsFirst) {
    // MAX gives a DINT into the boolean "a" and gets the TIME "t" at its second input: two faults,
    // hence the result 2. In both messages the expected type is that of the function's pin, so the
    // line about "a" asks for DINT and not for BOOLEAN.
    Translation run;
    EXPECT_EQ(run.Go(Diagram(4,
                             El("VAR", 1, 0, 0, 0, 1, "x") + El("VAR", 2, 0, 24, 0, 1, "t") +
                                 El("BOX", 3, 48, 0, 2, 1, "MAX") + El("VAR", 4, 96, 0, 1, 1, "a"),
                             Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0))),
              2);
    std::vector<std::string> shown;
    for (const Tov_OutputLine& line : run.sink.lines) shown.push_back(line.text);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(":0015-0007:a:Type mismatch: DINT expected"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find(":0015-0007:t:Type mismatch: DINT expected"), std::string::npos) << shown[1];
}

// Warnings do not stop the translation: an operation over literals alone
// whose result is SINT is computed through ANY_TO_SINT; a function block may
// be drawn with fewer outputs than its type has.
TEST(DiagramTranslation, WarningsAreCountedAndTheTranslationGoesOn) {
    // In the first diagram 1 + 2 is an operation on literals that goes into the SINT "s", so the
    // sum is wrapped in ANY_TO_SINT. In the second, T1 is drawn with one output while PinCount
    // gives 2; the call is written as usual.
    const struct {
        std::string diagram, st, place;
        int32_t number;
    } cases[] = {
        {Diagram(4,
                 El("CST", 1, 0, 0, 0, 1, "1") + El("CST", 2, 0, 24, 0, 1, "2") + El("BOX", 3, 48, 0, 2, 1, "+") +
                     El("VAR", 4, 96, 0, 1, 1, "s"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)),
         "s := ANY_TO_SINT(1 + 2);\n__GL __LG0000;\n", ":3,0:0046-0007:+:", 46},
        {Diagram(4,
                 El("VAR", 1, 0, 0, 0, 1, "a") + El("VAR", 2, 0, 24, 0, 1, "t") + El("BOX", 3, 48, 0, 2, 1, "T1") +
                     El("VAR", 4, 96, 0, 1, 1, "c"),
                 Arc(1, 0, 3, 0) + Arc(2, 0, 3, 1) + Arc(3, 0, 4, 0)),
         "T1(a,t);\nc := T1.Q;\n__GL __LG0000;\n", ":3,0:0059-0007::The block T1 ", 59},
    };
    for (const auto& c : cases) {
        Translation run;
        EXPECT_EQ(run.Go(c.diagram), 0) << c.number;
        EXPECT_EQ(run.translator.Text(), c.st);
        // Warnings have a counter of their own and do not enter the result, which stays 0 in both
        // cases. The line still reaches the sink in the same form as an error's.
        EXPECT_EQ(run.translator.WarningCount(), 1) << c.number;
        ASSERT_EQ(run.sink.lines.size(), 1u) << c.number;
        EXPECT_EQ(run.sink.lines[0].number, c.number);
        EXPECT_NE(run.sink.lines[0].text.find(c.place), std::string::npos) << run.sink.lines[0].text;
    }
}

// A missing table and a table cut short are the same fault: message 21 and
// no translation, not empty operators that let the blocks through unknown.
TEST(DiagramTranslation, MissingOrShortOperatorTableStopsTheTranslation) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("dft_short_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    // This diagram translates without a message when the real table is used, so the fault reported
    // here can come from the table alone.
    const Case chain = Cases()[0];
    // The first pass finds an existing folder without the table, the second one a table that
    // breaks off. The order matters, because the file written in the second pass stays until the
    // folder is removed.
    for (bool present : {false, true}) {
        if (present) std::ofstream(folder + "/" + DFT_OPERATOR_FILE) << "3\n+\nDINT\nDINT\n*\nDINT\n";
        Translation run;
        EXPECT_EQ(run.Go(chain.diagram, folder), 1) << present;
        EXPECT_EQ(run.translator.Text(), "");
        ASSERT_EQ(run.sink.lines.size(), 1u) << present;
        EXPECT_EQ(run.sink.lines[0].number, 21);
        EXPECT_EQ(run.sink.lines[0].module, 7);
    }
    std::filesystem::remove_all(folder);
}

// An LD diagram of n rungs (rail, contact, coil) whose coils all end on one
// right rail: one network of 3n + 1 elements.
std::string Rungs(int n) {
    std::string elements, links;
    for (int r = 0; r < n; ++r) {
        const int y = r * 24, rail = 3 * r + 1;
        elements += El("LPR", rail, 0, y, 0, 1) + El("CTD", rail + 1, 16, y, 1, 1, "a") +
                    El("RLD", rail + 2, 48, y, 1, 1, "c");
        links += Arc(rail, 0, rail + 1, 0) + Arc(rail + 1, 0, rail + 2, 0) + Arc(rail + 2, 0, 3 * n + 1, r);
    }
    elements += El("RPR", 3 * n + 1, 200, 0, n, 0);
    return Diagram(3 * n + 1, elements, links);
}

// The time a translation takes grows with the diagram, not with its square:
// eight times the rungs take well under sixty-four times as long.
TEST(DiagramTranslation, TheTranslationOfThousandsOfRungsGrowsWithTheRungs) {
    // The clock starts after the run object is built and stops before the text is checked, so the
    // translation alone is measured. EXPECT is used throughout because an ASSERT returns without a
    // value and would not compile in a function that returns the seconds.
    const auto time = [](const std::string& text, size_t statements) {
        Translation run;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run.Go(text), 0) << (run.sink.lines.empty() ? std::string() : run.sink.lines[0].text);
        const auto spent = std::chrono::steady_clock::now() - start;
        const std::string& st = run.translator.Text();
        // One line for each coil and one for the end label: 500 rungs give 501 lines. This makes
        // sure that the time was spent on a full translation and not on one that stopped early.
        EXPECT_EQ(static_cast<size_t>(std::count(st.begin(), st.end(), '\n')), statements + 1);
        EXPECT_EQ(st.rfind("c := a;\n", 0), 0u);
        return std::chrono::duration<double>(spent).count();
    };
    constexpr int kFew = 500, kMany = 4000;
    const std::string few = Rungs(kFew), many = Rungs(kMany);
    // The shortest of three runs counts. A small diagram is easily slowed by a first call or by
    // other load, and too long a time here would raise the limit and let a slow translation pass.
    double fewSeconds = time(few, kFew);
    for (int again = 0; again < 2; ++again) fewSeconds = std::min(fewSeconds, time(few, kFew));
    const double manySeconds = time(many, kMany);
    // From 500 to 4000 rungs is a factor of 8, and 24 allows three times that for noise. If 500
    // rungs take 0.01 s, linear growth gives 0.08 s and the limit is 0.24 s, while growth with the
    // square would take 0.64 s.
    EXPECT_LT(manySeconds, 24 * fewSeconds) << kFew << " rungs: " << fewSeconds << " s, " << kMany
                                             << " rungs: " << manySeconds << " s";
}

// A row of n timers, each starting the next. As a ring the last starts the
// first: a loop through the whole network; otherwise a timer whose elapsed
// time feeds its own preset follows the row: a small loop after it.
std::string TimerRow(int n, bool ring) {
    std::string elements, links;
    for (int k = 0; k < n; ++k) {
        const int box = 2 * k + 1, time = 2 * k + 2;
        // Steps of 8 keep a long row within 16 bits: the position stays below 65536 up to k =
        // 8189, and from 8190 on it would wrap to 0 and break the order from left to right.
        const uint16_t x = static_cast<uint16_t>(8 * k + 16);
        elements += El("VAR", time, x, 24, 0, 1, "t") + El("BOX", box, x, 0, 2, 2, "TON");
        links += Arc(time, 0, box, 1);
        // For k = 0 the source is 2n - 1, the last timer, and this link is made for a ring alone.
        // For the others it is the timer before, two numbers lower.
        if (k > 0 || ring) links += Arc(k == 0 ? 2 * n - 1 : box - 2, 0, box, 0);
    }
    // The ring is complete with 2n elements. The open row goes on to its extra timer, whose number
    // 2n + 1 is then also the count of elements.
    if (ring) return Diagram(2 * n, elements, links);
    const int last = 2 * n + 1;
    elements += El("BOX", last, static_cast<uint16_t>(8 * n + 16), 0, 2, 2, "TON");
    links += Arc(2 * n - 1, 0, last, 0) + Arc(last, 1, last, 1);
    return Diagram(last, elements, links);
}

// A network with a loop is numbered, cut and numbered again in time that
// grows with it: four times the blocks take about four times as long, with
// a small loop after a long row and with a loop around the whole network.
TEST(DiagramTranslation, ANetworkWithALoopIsNumberedInTimeLinearInIt) {
    for (const bool ring : {false, true}) {
        plat::testsupport::ExpectLinearGrowth(
            [ring](int n) {
                const std::string text = TimerRow(n, ring);
                Translation run;
                int32_t result = -1;
                // The diagram is built outside the measured part, so the cost of putting its text
                // together does not count. The result starts at -1, so that a translation that was
                // not run cannot pass for a good one.
                const double seconds = plat::testsupport::SecondsOf([&] { result = run.Go(text); });
                EXPECT_EQ(result, 0) << (run.sink.lines.empty() ? std::string() : run.sink.lines[0].text);
                // The temporary that carries the value from one cycle to the next is the sign that
                // the loop was found and cut; without it the time of a network treated as having
                // no loop would be measured.
                EXPECT_NE(run.translator.Text().find("__EDTMP1 := "), std::string::npos);
                return seconds;
            },
            1500);
    }
}

}  // namespace translation_test
