#pragma once
// The source text of an FBD POU: one record line per diagram element,
// grouped by kind, inside the graphic information block, followed by the
// highest element number in use and the comment display overrides. The
// compilers and the POU text reader read these files too, so the layout is
// kept to the character. Text here has LF line ends; the protected file
// stream writes them as CR LF and drops the CR on reading.
//
// The records are a flat description of the diagram: the document turns
// its elements into records to write them and builds elements from the
// records it reads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The groups of records, in the order they are written.
enum class EDFB_ERecord {
    Block1499,
    Block,
    Variable,
    Jump,
    Label,
    Return,
    ContactCoil,
    PowerRail,
    Corner,
    Comment,
    Link,
};

// A block's parameter that has no pin, written as its own numbered record.
struct EDFB_SHiddenParameter {
    int32_t parameter = 0;
    std::string value;
};

struct EDFB_SRecord {
    EDFB_ERecord kind = EDFB_ERecord::Variable;
    // Contacts and coils: "CTD", "CTI", "CTN", "CTP", "RLD", "RLI", "RLR",
    // "RLS". Power rails: "LPR", "RPR", "ORR". Links: "ARC" or "NOT".
    std::string tag;
    // 0 for an element that has not been written yet.
    int32_t number = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    // Input-side then output-side connection point counts; IEC 61499 blocks
    // give four (event and direction-7 inputs, event and direction-8
    // outputs, data inputs, data outputs).
    int32_t counts[4] = {0, 0, 0, 0};
    // Variable name or literal, block name, label, jump target, comment
    // text.
    std::string name;
    // Blocks: the value of "T=" of the instance line ("0" for a function or
    // an operator). IEC 61499 blocks: the type, and the configuration and
    // resource names of "R=" (both empty for "R=").
    std::string instance;
    std::string configuration;
    std::string resource;
    bool hasInstanceLine = false;
    std::vector<EDFB_SHiddenParameter> hidden;
    // Links: the records (indexes into the record list) that own the start
    // and the end, -1 for none, and the pin index on each; the route points.
    int32_t from = -1, fromPin = 0, to = -1, toPin = 0;
    std::vector<std::pair<int32_t, int32_t>> route;
    // "S" or "H"; empty follows the global settings.
    std::string commentMode;

    int32_t InputCount() const;
    int32_t OutputCount() const;
};

// The tag of a contact or coil of subtype 1 to 8, empty for another.
std::string EDFB_ContactCoilTag(int32_t subtype);
// The subtype of a contact or coil tag, 0 for another.
int32_t EDFB_ContactCoilSubtype(const std::string& tag);

// The comment text as a `@TXT` record holds it: line feeds, carriage
// returns, backslashes and closing braces escaped, and a line feed after
// each run of 70 characters.
std::string EDFB_EscapeComment(const std::string& text);
// The comment back from what follows the opening brace of the record with
// its continuation lines joined (the closing brace last).
std::string EDFB_UnescapeComment(const std::string& escaped);

// The element numbers of one write. The counter holds the highest number
// in use; a counter of 0 (a new POU) numbers every element again from 1.
class EDFB_CNumbering {
public:
    explicit EDFB_CNumbering(int32_t counter);
    // The number an element is written with: its own, unless it has none
    // or everything is renumbered.
    int32_t Take(int32_t current);
    // A fresh number (hidden parameters take one on every write).
    int32_t Next() { return m_nCounter++; }
    // The highest number in use after the write.
    int32_t Highest() const { return m_nCounter - 1; }
    // The counter as the execution-order text leaves it.
    int32_t Counter() const { return m_nCounter; }
    bool RenumbersAll() const { return m_bRenumberAll; }

private:
    int32_t m_nCounter;
    bool m_bRenumberAll;
};

// How many numbered records the records make (every element but links,
// and every hidden parameter).
int32_t EDFB_CountNumbered(const std::vector<EDFB_SRecord>& records);

// The element records grouped by kind (within a group in the list's
// order), numbering the elements through `numbering` and storing the
// numbers in the records. IEC 61499 blocks are left out unless
// `with1499`.
std::string EDFB_FormatRecords(std::vector<EDFB_SRecord>& records, EDFB_CNumbering& numbering,
                               bool with1499 = true);

// A whole POU source.
struct EDFB_SSource {
    // 1 program, 2 function, 3 function block; another writes no header.
    int32_t pouKind = 1;
    std::string pouName;
    std::vector<EDFB_SRecord> records;
    // The highest element number in use; 0 for a new POU.
    int32_t nextId = 0;
};

// The file text; numbers the records and updates `nextId`.
std::string EDFB_FormatSource(EDFB_SSource& source);
// The execution-order text: the count line and every record but IEC 61499
// blocks, numbered as a write numbers them; empty for a diagram of links
// only. `counter` is left as the numbering leaves it.
std::string EDFB_FormatDiagramText(std::vector<EDFB_SRecord>& records, int32_t& counter);

// What reading a list of lines gives.
struct EDFB_SReadResult {
    std::vector<EDFB_SRecord> records;
    bool hasNextId = false;
    int32_t nextId = 0;
};
// Reads the records of the lines; `iec61499` reads every block record
// with an instance line as an IEC 61499 block. Unknown, malformed and
// misplaced lines are skipped; a hidden parameter whose block is not read
// yet and a link whose start or end is missing are dropped.
EDFB_SReadResult EDFB_ReadRecords(const std::vector<std::string>& lines, bool iec61499 = false);
