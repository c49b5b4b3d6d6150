#pragma once
// Nak: the LD program of the control. It holds the rungs in memory, reads
// and writes the POU's source as the textual ladder language that the LD
// compiler reads ("#info= RVL" with BOF ... EOF, then "#info= ID_MAX"), and
// keeps the undo history of the edits. Element and rung coordinates in the
// text carry the layout: an element's [x,y] is its cell relative to its
// rung, the rung's [x,y] carries its number in y (the compiler's step line).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "controls/Nak/Nak_Types.h"

// A block pin: its parameter name and the variable wired to it (empty: the
// pin is wired to the rung).
struct NakPin {
    std::string name;
    std::string variable;
    std::string alias;
    bool operator==(const NakPin&) const = default;
};

// One element of a rung. A branch holds two or more element lists in
// parallel; every other element is one cell wide, a block three (input
// variables, body, output variables) and as high as its longer pin list.
struct NakElement {
    enum class Type { Io, Block, Jump, Return, Branch };
    Type type = Type::Io;
    // The io keyword (XIC ... OTR, XIL).
    std::string keyword;
    // Cell relative to the rung (column 0 is the left rail).
    int32_t x = 0, y = 0;
    // Variable of an io element, label of a jump, class name of a block.
    std::string name;
    std::string alias;
    std::string instance;
    std::vector<NakPin> inputs, outputs;
    std::vector<std::vector<NakElement>> branches;
    // The variable comment of an io element: "S" shown, "H" hidden, empty
    // as the settings say.
    std::string commentMode;
    bool operator==(const NakElement&) const = default;
    // The instance the user named for a block: none when the block is
    // called without one, or only numbered (the compiler then makes the
    // instance of that number, which the program does not know).
    std::string NamedInstance() const {
        const bool numbered = !instance.empty() && std::all_of(instance.begin(), instance.end(), [](unsigned char c) {
            return c >= '0' && c <= '9';
        });
        return numbered ? std::string() : instance;
    }
};

struct NakRung {
    std::string comment;
    int32_t x = 0, y = 0;
    std::string label, alias;
    std::vector<NakElement> elements;
    int32_t endX = 0, endY = 0;
    // Breakpoint and current-position mark (nak_mark); not part of the text.
    int32_t mark = 0;
    bool operator==(const NakRung&) const = default;
};

class CLDProg {
public:
    CLDProg();
    ~CLDProg();
    CLDProg(const CLDProg&) = delete;
    CLDProg& operator=(const CLDProg&) = delete;

    // ----- the operations of the contract
    // Reads the POU's source (protected when `password` is given). False,
    // with GetLastError, when the file cannot be read or its LD text is not
    // understood; the program is then empty and Generate refuses to write
    // over the file until a program was loaded.
    bool Load(const std::string& path, const char* password);
    // Writes the program as the POU's source; false when nothing was
    // written (the file keeps what it held).
    bool Generate(const std::string& path, const char* password, int32_t flag);
    // nak_undo codes; can-undo and can-redo answer non-zero when possible.
    long UndoRequest(int32_t code, int32_t unused);
    // Merges the last two recorded steps into one.
    void ReleaseOneAction();
    // The element in the rectangle (its top-left cell): fills `ref`,
    // returns its kind (nak_kind), 0 for none.
    int32_t GetRef(NakRect rect, _EltRef* ref);
    // Applies `ref` to the element in the rectangle; 1 when applied.
    int32_t SetRef(NakRect rect, _EltRef* ref);
    // The program's size in cells (columns, rows).
    void GiveSize(NakPoint& size) const;
    void SetGenerateSymbMon(int32_t flag) { m_nGenerateSymbMon = flag; }
    // A limited program (the code of a condition) takes no coil and no
    // jump from the control's keys; the owner's commands ask IsLimited.
    void SetLimit(int32_t flag) { m_nLimit = flag; }
    int32_t IsLimited() const { return m_nLimit; }
    int32_t GetGenerateSymbMon() const { return m_nGenerateSymbMon; }
    // The names of the function blocks the POU may use (a block of such a
    // type gets an instance); the caller keeps its rows.
    void SetFBList(const std::vector<std::string>& functionBlockNames);

    // ----- text of the program
    // The whole source text as Generate writes it (LF line ends here;
    // the file gets CR LF).
    std::string GetSourceText() const;
    // Reads a whole source text as Load does.
    bool LoadSourceText(const std::string& text);
    // The BOF ... EOF text of rungs [first, last] (the clipboard text).
    std::string RungsText(int32_t first, int32_t last) const;
    // Parses a BOF ... EOF text; false when it is not one.
    static bool ParseRungs(const std::string& text, std::vector<NakRung>& rungs, std::string& error);
    const std::string& GetLastError() const { return m_strError; }

    // ----- rungs and cells
    int32_t RungCount() const { return static_cast<int32_t>(m_rungs.size()); }
    const NakRung& Rung(int32_t index) const { return m_rungs[static_cast<size_t>(index)]; }
    // Index of the rung that holds row `row`, -1 below the last rung.
    int32_t RungAtRow(int32_t row) const;
    // First row and height of rung `index`; a rung with a comment has it
    // on its first row, its elements below.
    int32_t RungTop(int32_t index) const { return m_tops[static_cast<size_t>(index)]; }
    int32_t RungHeight(int32_t index) const;
    int32_t RungElementRow(int32_t index) const;
    // The element at a cell, or nullptr; `kind` gets its kind code.
    const NakElement* ElementAt(NakPoint cell, int32_t* kind = nullptr) const;
    // The cell a build message's position names: the compiler counts a
    // rung's elements from the rung's number (an element in row r of rung n
    // is at n + r). Of the rungs whose rows can hold that count, the nearest
    // one with an element at x is taken; without one, the first row of the
    // rung numbered y (the last rung past the end).
    NakPoint CellOfCompilerPosition(int x, int y) const;

    // ----- edits (each one undo step); the results are the cell of the new
    // element, or x = -1 when refused.
    // Inserts an element of kind `kind` (contact, coil, link, block, jump,
    // return) at the cell: in series before it (series, !after), after it
    // (series, after) or in parallel below it (!series). On a cell without
    // an element the element joins that rung (outputs at its end, inputs
    // before its outputs); below the last rung a new rung is made.
    NakPoint Insert(NakPoint cell, int32_t kind, bool series, bool after);
    // A new empty rung before the rung of the cell (at the end below it).
    int32_t InsertRung(NakPoint cell);
    // Sets the kind of the contact or coil at the cell (same family only).
    bool ChangeType(NakPoint cell, int32_t kind);
    // The comment mode ("S", "H" or "") of the contact or coil at the cell
    // (one undo step); false when there is none or it has that mode.
    bool SetCommentMode(NakPoint cell, const std::string& mode);
    // Deletes the elements whose cells lie in the rectangle, or the whole
    // rungs when the rectangle holds column 0 of them. True when changed.
    bool DeleteRect(NakRect rect);
    // Inserts the rungs of a BOF text: before, after the rung of the cell
    // or (parallel) in its place's rung list after it.
    bool PasteRungs(NakPoint cell, const std::string& text, int32_t mode);
    // Lays the rung out again with its outputs at the right edge.
    bool AlignRungRight(int32_t index);
    void SetRungMark(int32_t index, int32_t mark) { m_rungs[static_cast<size_t>(index)].mark = mark; }
    // Replaces all rungs (one undo step).
    void ReplaceRungs(std::vector<NakRung> rungs);
    // Takes the last edit back without keeping it for a redo (an edit the
    // control refused after making it).
    void WithdrawLastAction();

    // The outputs of the program: coils, jumps and returns.
    struct Outputs {
        int32_t coils = 0, jumps = 0, returns = 0;
    };
    Outputs CountOutputs() const;

    // Canonical layout of a rung: elements left to right from column 1,
    // branches stacked, EOR after the widest list.
    static void LayoutRung(NakRung& rung);

private:
    // An undo step: rungs replaced, in order.
    struct Step {
        struct Replace {
            int32_t first = 0;
            std::vector<NakRung> removed, inserted;
        };
        std::vector<Replace> parts;
    };
    void Record(std::unique_ptr<Step> step);
    void Apply(Step& step, bool undo);
    // Replaces rungs [first, first + count) by `with` as one recorded step.
    void ReplaceRange(int32_t first, int32_t count, std::vector<NakRung> with);
    void ReplaceRangeRaw(int32_t first, int32_t count, std::vector<NakRung> with);

    std::vector<NakRung> m_rungs;
    // Each rung's first row, height and width, and how many rungs have
    // each width (the widest is the program's width).
    std::vector<int32_t> m_tops;
    std::vector<int32_t> m_heights;
    std::vector<int32_t> m_widths;
    std::map<int32_t, int32_t> m_widthCounts;
    void CountWidth(int32_t width, int32_t delta);
    std::vector<std::string> m_header, m_footer, m_pragmas;
    std::vector<std::string> m_fbNames;
    int32_t m_nNextId = 1;
    int32_t m_nGenerateSymbMon = 0;
    int32_t m_nLimit = 0;
    bool m_bLoadFailed = false;
    std::string m_strError;
    std::vector<std::unique_ptr<Step>> m_undo, m_redo;
};
