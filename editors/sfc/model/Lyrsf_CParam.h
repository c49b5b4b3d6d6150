#pragma once
// The level-2 cells of a chart element: a transition keeps its condition in
// a Lyrsf_CParam, a step its action blocks in a Lyrsf_CParamStep. Block k
// has its header on row 2k-1 (qualifier, language and name cells) and its
// code on row 2k, column 1. This is the plain cell store; the grids that
// edit it work on the same cells.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class Lyrsf_CParam {
public:
    // How a cell is edited: plain edit, combo box of choices, code edit, LD cell.
    // 281: the name edit with the variable button of a Boolean action.
    enum : int32_t { CELL_EDIT = 0, CELL_COMBO = 1, CELL_EDLG = 281, CELL_CODE = 282, CELL_LD = 283, CELL_CMBB = 289 };

    struct Cell {
        std::string value;
        int32_t control = CELL_EDIT;
        std::string choices;
        std::string hint;
        bool enabled = true;
        bool readOnly = false;
        // Of a language cell read from a text: the reader's language number
        // (3 LD diagram, 4 rungs, which both show as "LD"); -1 otherwise.
        int32_t languageKind = -1;
        // Of a language cell read from a text: the blocks read with this
        // one that the cells do not edit, written back after it as they
        // were read (CR LF line ends): the id block of an LD diagram
        // ("#info= ID_MAX"), kept while the block is still that diagram, and
        // the blocks of words the editor does not know.
        std::string diagramIds;
        std::string keptBlocks;
    };
    // The language numbers of an LD diagram ("#info= LD") and of rungs
    // ("BOF" ... "EOF").
    static constexpr int32_t LANGUAGE_KIND_DIAGRAM = 3;
    static constexpr int32_t LANGUAGE_KIND_RUNGS = 4;

    Lyrsf_CParam();
    virtual ~Lyrsf_CParam() = default;

    virtual void SetQualifierCell(const std::string& qualifier, int32_t headerRow);
    virtual int32_t GetQualifierColumn() const { return 0; }
    virtual int32_t GetNameColumn() const { return 2; }
    virtual int32_t GetLanguageColumn() const { return 1; }

    // Appends (row 0) or writes a block at a header row.
    void AddBlock(const std::string& name, const std::string& language, const std::string& code,
                  const std::string& qualifier, int32_t headerRow = 0);
    // A block put in front of header row `headerRow` (the rows from there
    // move down by two); past the last block it is appended.
    void InsertBlock(const std::string& name, const std::string& language, const std::string& code,
                     const std::string& qualifier, int32_t headerRow);
    // The block at `headerRow` goes (the rows below move up by two).
    void RemoveBlock(int32_t headerRow);
    // The blocks at `headerRow` and the one below change places.
    void SwapWithNextBlock(int32_t headerRow);
    void AddBlockByLanguageCode(const std::string& name, int32_t language, const std::string& code,
                                const std::string& qualifier, int32_t headerRow = 0);
    // 0 "ST", 1 "SFC Child", 2 "IL", 3 and 4 "LD", 5 "FBD", 6 "FC",
    // 7 "Boo", else "". FBD and FC blocks are read-only: written back as
    // they were read.
    static std::string LanguageName(int32_t language);
    // A language the cells do not edit: FBD and FC, and any word read that
    // is not one of the editor's ("BOO" of another version of the tool).
    static bool IsForeignLanguage(const std::string& language);

    std::string GetLanguage(int32_t headerRow) const;
    // The reader's language number of the block: the one it was read with
    // while its language is still that one's, else the number of its
    // language's name ("LD" as rungs, as the blocks are written); -1 for no
    // language.
    int32_t GetLanguageKind(int32_t headerRow) const;
    // An LD block that is still the diagram it was read as: it goes back to
    // the text with its own word and body. Code of the LD control opens
    // with its "#info=" block and is rungs.
    bool IsReadDiagram(int32_t headerRow) const;
    // The word after "#info=" of a block written with its code as it
    // stands: "SFC" for a child chart, "ST" for no language.
    std::string GetLanguageWord(int32_t headerRow) const;
    // What goes back to the text after the block's own: its diagram's id
    // block while it is still the diagram read, then the kept blocks.
    std::string GetKeptText(int32_t headerRow) const;
    // The block at `row` of `from` appended with this name and code: its
    // language as it was read and the blocks kept with it.
    void AddBlockLike(const Lyrsf_CParam& from, int32_t row, const std::string& name, const std::string& code,
                      const std::string& qualifier);
    std::string GetQualifier(int32_t headerRow) const;
    std::string GetBlockName(int32_t headerRow) const;
    std::string GetCode(int32_t headerRow) const;
    void SetBlockName(const std::string& name, int32_t headerRow);
    void SetCode(const std::string& code, int32_t headerRow);

    int32_t GetBlockCount() const { return m_nBlocks; }
    void DecrementBlockCount() { m_nBlocks = m_nBlocks > 0 ? m_nBlocks - 1 : 0; }
    // The highest row that holds a cell.
    int32_t GetRowCount() const;
    const std::string& GetLanguageChoices() const { return m_strLanguageChoices; }

    // Rewrites a code text that opens with a step reference S<n>.X or S<n>.T
    // whose number is in `oldNumbers`: the number becomes its position there
    // (from 1; the last matching entry wins).
    void RenumberStepReferences(const int32_t* oldNumbers, int32_t count);

    const Cell* GetCell(int32_t row, int32_t column) const;
    Cell& CellAt(int32_t row, int32_t column) { return m_cells[{row, column}]; }

protected:
    std::string m_strLanguageChoices;

private:
    std::string Value(int32_t row, int32_t column) const;

    std::map<std::pair<int32_t, int32_t>, Cell> m_cells;
    int32_t m_nBlocks = 0;
};

class Lyrsf_CParamStep : public Lyrsf_CParam {
public:
    explicit Lyrsf_CParamStep(int32_t functionBlock);

    void SetQualifierCell(const std::string& qualifier, int32_t headerRow) override;
    int32_t GetQualifierColumn() const override { return 1; }
    int32_t GetNameColumn() const override { return 3; }
    int32_t GetLanguageColumn() const override { return 2; }

    static std::string QualifierChoices();
};
