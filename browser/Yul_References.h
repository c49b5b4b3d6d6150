#pragma once
// Occurrences of names in POU code and the reference records built on them.
//
// An occurrence is one place where a name stands in one POU's code, with its
// position and whether the name is read or written there. A reference joins
// an occurrence with its POU's language, configuration, resource and POU
// name; its line is both what the references list shows and what a browse
// file stores, and the reference-line grammar reads it back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum : uint8_t {
    DBM_OCC_TEXT = 1,
    DBM_OCC_FBD = 2,
    DBM_OCC_LD = 3,
    DBM_OCC_FC = 4,
    DBM_OCC_SFC = 5,
};

enum : int16_t {
    DBM_DIR_READ = 0,
    DBM_DIR_WRITE = 1,
    DBM_DIR_UNCLASSIFIED = 2,
};

class DBM_COccurrence {
public:
    DBM_COccurrence(uint8_t kind, std::string name, int16_t direction)
        : m_strName(std::move(name)), m_uKind(kind), m_sDirection(direction) {}
    virtual ~DBM_COccurrence() = default;

    std::string m_strName;
    uint8_t m_uKind;
    int16_t m_sDirection;
    std::string m_strOwner;
    int32_t m_lFirst = 0;

    // The direction that counts: the FC and SFC kinds keep their own.
    virtual int16_t GetDirection() const { return m_sDirection; }
};

class DBM_CTextOccurrence : public DBM_COccurrence {
public:
    DBM_CTextOccurrence(std::string name, int32_t line, int16_t direction = DBM_DIR_READ)
        : DBM_COccurrence(DBM_OCC_TEXT, std::move(name), direction) {
        m_lFirst = line;
    }
    int32_t GetLine() const { return m_lFirst; }
};

class DBM_CFbdOccurrence : public DBM_COccurrence {
public:
    explicit DBM_CFbdOccurrence(std::string name)
        : DBM_COccurrence(DBM_OCC_FBD, std::move(name), DBM_DIR_UNCLASSIFIED) {}
    // m_lFirst is the row.
    int32_t m_lColumn = 0;
    int16_t m_sElementClass = 0;
    int16_t m_sElementType = 0;
    int32_t m_lElementNumber = 0;
};

class DBM_CLdOccurrence : public DBM_COccurrence {
public:
    explicit DBM_CLdOccurrence(std::string name, int16_t direction = DBM_DIR_READ)
        : DBM_COccurrence(DBM_OCC_LD, std::move(name), direction) {}
    // m_lFirst is the row.
    int32_t m_lColumn = 0;
    int32_t m_lRung = 0;
};

// What the FC and SFC kinds share: the chart position, the code position
// (an LD cell, or a text line when m_lLine is not -1) and a direction of
// their own.
class DBM_CChartOccurrence : public DBM_COccurrence {
public:
    DBM_CChartOccurrence(uint8_t kind, std::string name) : DBM_COccurrence(kind, std::move(name), 0) {}
    int16_t GetDirection() const override { return m_sOwnDirection; }
    // m_lFirst is the second position value.
    int32_t m_lPosition1 = 0;
    int32_t m_lLdColumn = 0;
    int32_t m_lLdRow = 0;
    int32_t m_lLdRung = 0;
    int32_t m_lLine = -1;
    std::string m_strElement;
    int16_t m_sOwnDirection = 0;
};

class DBM_CFcOccurrence : public DBM_CChartOccurrence {
public:
    explicit DBM_CFcOccurrence(std::string name) : DBM_CChartOccurrence(DBM_OCC_FC, std::move(name)) {}
    int16_t m_sObjectKind = 0;  // 1 step, 2 test, 3 subprogram
};

class DBM_CSfcOccurrence : public DBM_CChartOccurrence {
public:
    explicit DBM_CSfcOccurrence(std::string name) : DBM_CChartOccurrence(DBM_OCC_SFC, std::move(name)) {}
    int16_t m_sElementKind = 0;  // 1 step action, 2 transition
    std::string m_strAction;     // empty for a transition
};

using DBM_COccurrenceList = std::vector<std::unique_ptr<DBM_COccurrence>>;

// Where a reference opens its POU: what the editor is asked to show.
struct DBM_Position {
    std::string text;
    int32_t first1 = 0, first2 = 0;
    int32_t second1 = 0, second2 = 0;
    int32_t action = 0;
};

enum : uint8_t { DBM_REF_POSITION = 1, DBM_REF_NUMBERED = 2 };

// Entry kinds of the result entries that own references.
enum : int32_t {
    DBP_ENTRY_VARIABLE = 1,
    DBP_ENTRY_PROGRAM = 2,
    DBP_ENTRY_FUNCTION = 3,
    DBP_ENTRY_FB = 4,
    DBP_ENTRY_WORD = 5,
};

class DBM_CRefInPou {
public:
    explicit DBM_CRefInPou(uint8_t kind) : m_uKind(kind) {}
    virtual ~DBM_CRefInPou() = default;

    virtual std::string GetPouName() const { return {}; }
    const std::string& GetLine() const { return m_strLine; }
    void PutLine(std::string line) { m_strLine = std::move(line); }
    uint8_t GetKind() const { return m_uKind; }

    std::string m_strResource;
    std::string m_strConfiguration;
    std::string m_strLine;
    // Set only for a reference read back from a browse file.
    std::string m_strRungText;
    std::string m_strNameWithAction;
    std::string m_strActionNumber;
    std::string m_strNameWithoutAction;

private:
    uint8_t m_uKind;
};

class CRefInPouPosition : public DBM_CRefInPou {
public:
    CRefInPouPosition() : DBM_CRefInPou(DBM_REF_POSITION) {}
    std::string GetPouName() const override { return m_strPou; }

    // Builds the line; `showDirection` is the value of the workbench option
    // "ShowBrowserVariableReadFromWriteTo", which the run reads once.
    void BuildText(int32_t showDirection);
    DBM_Position GetPosition() const;
    std::string GetDirectionText() const;
    // The reference as the references list shows it: language, POU, place
    // in its code, whether the name is read or written there, and where the
    // POU stands ("ST COUNTER, line 2: read  (Resource1 of CONFIG1)").
    std::string GetReadableText() const;

    std::string m_strPou;
    // Not owned unless read back from a file (then m_owned holds it).
    const DBM_COccurrence* m_pOccurrence = nullptr;
    std::unique_ptr<DBM_COccurrence> m_owned;
    std::string m_strLanguage;
    std::string m_strSource;
    int32_t m_lEntryKind = DBP_ENTRY_VARIABLE;
    int32_t m_lShowDirection = 1;
};

class CRefInPouNumbered : public DBM_CRefInPou {
public:
    CRefInPouNumbered() : DBM_CRefInPou(DBM_REF_NUMBERED) {}
    virtual std::string GetNumberedText() const;
    void BuildText();
    // "I/O wiring 1(%IX)2  (Resource1 of CONFIG1)".
    std::string GetReadableText() const;

    std::string m_strFirstNumber;
    std::string m_strDevice;
    std::string m_strSecondNumber;
};

class CRefInPouNumberedComplex : public CRefInPouNumbered {
public:
    std::string GetNumberedText() const override;
    std::string m_strComplexDevice;
    std::string m_strSecondIndex;
};

// The option "ShowBrowserVariableReadFromWriteTo" of "Tamberl.ini" (1 when
// it cannot be read).
int32_t DBM_ReadShowDirectionOption();

