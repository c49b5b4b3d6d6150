#pragma once
// The records that the POU text reader builds from a POU source text: the
// POU header, the code of a plain POU, the steps, transitions and actions of
// an SFC POU with their code, and the objects and links of a flow chart.
//
// Language numbers: 0 ST, 1 SFC, 2 IL, 3 LD, 4 RVL (textual LD), 5 FBD,
// 6 FC, 7 Boo. POU kinds: 0 PROGRAM, 1 FUNCTION, 2 FUNCTION_BLOCK.
#include <cstdint>
#include <string>
#include <vector>

enum : int16_t {
    DSI_LANGUAGE_ST = 0,
    DSI_LANGUAGE_SFC = 1,
    DSI_LANGUAGE_IL = 2,
    DSI_LANGUAGE_LD = 3,
    DSI_LANGUAGE_RVL = 4,
    DSI_LANGUAGE_FBD = 5,
    DSI_LANGUAGE_FC = 6,
    DSI_LANGUAGE_BOO = 7,
};

enum : int16_t {
    DSI_POU_PROGRAM = 0,
    DSI_POU_FUNCTION = 1,
    DSI_POU_FUNCTION_BLOCK = 2,
};

// Base of every record of the reader's lists.
class DSI_CRecord {
public:
    virtual ~DSI_CRecord() = default;
};

class DSI_CPouHeader : public DSI_CRecord {
public:
    int16_t GetLanguage() const { return m_nLanguage; }
    void PutLanguage(int16_t language) { m_nLanguage = language; }
    int16_t GetKind() const { return m_nKind; }
    void PutKind(int16_t kind) { m_nKind = kind; }
    const std::string& GetName() const { return m_strName; }
    void PutName(const std::string& name) { m_strName = name; }

private:
    int16_t m_nLanguage = DSI_LANGUAGE_ST;
    int16_t m_nKind = DSI_POU_PROGRAM;
    std::string m_strName;
};

// The code of a POU whose body is not SFC or FC.
class DSI_CPouCode : public DSI_CRecord {
public:
    // The code lines, each followed by a line feed.
    const std::string& GetText() const { return m_strText; }
    void PutText(const std::string& text) { m_strText = text; }
    // 1: the body follows the POU name line; 2: a line "#info=" and the
    // language word comes first.
    int32_t GetHeadingLines() const { return m_lHeadingLines; }
    void PutHeadingLines(int32_t lines) { m_lHeadingLines = lines; }

private:
    std::string m_strText;
    int32_t m_lHeadingLines = 0;
};

class DSI_CNameItem {
public:
    explicit DSI_CNameItem(const std::string& name) : m_strName(name) {}
    const std::string& GetName() const { return m_strName; }
    void PutName(const std::string& name) { m_strName = name; }

private:
    std::string m_strName;
};

// An action association of a step: the qualifier is the tokens between the
// parentheses joined without separators (N, D,T#5s, N,fb1).
class DSI_CActionAssoc {
public:
    DSI_CActionAssoc(const std::string& qualifier, const std::string& actionName)
        : m_strQualifier(qualifier), m_strActionName(actionName) {}
    const std::string& GetQualifier() const { return m_strQualifier; }
    void PutQualifier(const std::string& text) { m_strQualifier = text; }
    const std::string& GetActionName() const { return m_strActionName; }
    void PutActionName(const std::string& text) { m_strActionName = text; }

private:
    std::string m_strQualifier;
    std::string m_strActionName;
};

// Where a code or info block of an SFC element lies: its lines are those
// strictly between the first and the last line.
class DSI_CCodeSpan {
public:
    int32_t GetFirstLine() const { return m_lFirstLine; }
    void PutFirstLine(int32_t line) { m_lFirstLine = line; }
    int32_t GetLastLine() const { return m_lLastLine; }
    void PutLastLine(int32_t line) { m_lLastLine = line; }
    // The word after "#info=" with any ",word" that follows it; "ST" for a
    // body without info block.
    const std::string& GetLanguageWord() const { return m_strLanguageWord; }
    void PutLanguageWord(const std::string& word) { m_strLanguageWord = word; }

private:
    int32_t m_lFirstLine = 0;
    int32_t m_lLastLine = 0;
    std::string m_strLanguageWord;
};

// Code of a step, transition or action in a standard language.
class DSI_CSfcCode {
public:
    int16_t GetLanguage() const { return m_nLanguage; }
    void PutLanguage(int16_t language) { m_nLanguage = language; }
    // The lines, trailing blanks removed, each followed by a line feed.
    const std::string& GetCode() const { return m_strCode; }
    void PutCode(const std::string& code) { m_strCode = code; }
    // For code copied to a step from one of its associations.
    const std::string& GetQualifier() const { return m_strQualifier; }
    void PutQualifier(const std::string& text) { m_strQualifier = text; }
    const std::string& GetActionName() const { return m_strActionName; }
    void PutActionName(const std::string& text) { m_strActionName = text; }

private:
    int16_t m_nLanguage = DSI_LANGUAGE_ST;
    std::string m_strCode;
    std::string m_strQualifier;
    std::string m_strActionName;
};

// The text of a block whose word is no standard language (COMMENT, ...).
class DSI_CCodeRef {
public:
    const std::string& GetLanguageWord() const { return m_strLanguageWord; }
    void PutLanguageWord(const std::string& word) { m_strLanguageWord = word; }
    // The lines as they stand in the file, each followed by a line feed.
    const std::string& GetText() const { return m_strText; }
    void PutText(const std::string& text) { m_strText = text; }
    const std::string& GetOwnerName() const { return m_strOwnerName; }
    void PutOwnerName(const std::string& name) { m_strOwnerName = name; }
    int16_t GetOwnerKind() const { return m_nOwnerKind; }
    void PutOwnerKind(int16_t kind) { m_nOwnerKind = kind; }

private:
    std::string m_strLanguageWord;
    std::string m_strText;
    std::string m_strOwnerName;
    int16_t m_nOwnerKind = 0;
};

enum : int16_t {
    DSI_SFC_STEP = 1,
    DSI_SFC_TRANSITION = 2,
    DSI_SFC_ACTION = 3,
};

using DSI_CNameList = std::vector<DSI_CNameItem>;
using DSI_CAssocList = std::vector<DSI_CActionAssoc>;

// Base of the steps, transitions and actions. The position comes from the
// element's "COORD" info block (x the first number, y the second).
class DSI_CSfcRecord : public DSI_CRecord {
public:
    explicit DSI_CSfcRecord(int16_t kind) : m_nKind(kind) {}

    virtual bool IsInitial() const { return false; }
    virtual const DSI_CNameList* GetPrevious() const { return nullptr; }
    virtual const DSI_CNameList* GetNext() const { return nullptr; }
    virtual const DSI_CAssocList* GetAssociations() const { return nullptr; }
    virtual void PutKind(int16_t kind) { m_nKind = kind; }
    virtual int16_t GetKind() const { return m_nKind; }

    const std::string& GetName() const { return m_strName; }
    void PutName(const std::string& name) { m_strName = name; }
    int32_t GetY() const { return m_lY; }
    void PutY(int32_t y) { m_lY = y; }
    int32_t GetX() const { return m_lX; }
    void PutX(int32_t x) { m_lX = x; }

    std::vector<DSI_CCodeSpan>& GetSpans() { return m_spans; }
    const std::vector<DSI_CCodeSpan>& GetSpans() const { return m_spans; }
    std::vector<DSI_CSfcCode>& GetCodeRecords() { return m_codes; }
    const std::vector<DSI_CSfcCode>& GetCodeRecords() const { return m_codes; }
    std::vector<DSI_CCodeRef>& GetTextRecords() { return m_texts; }
    const std::vector<DSI_CCodeRef>& GetTextRecords() const { return m_texts; }

private:
    int16_t m_nKind;
    std::string m_strName = " ";
    int32_t m_lY = 0;
    int32_t m_lX = 0;
    std::vector<DSI_CCodeSpan> m_spans;
    std::vector<DSI_CSfcCode> m_codes;
    std::vector<DSI_CCodeRef> m_texts;
};

class DSI_CStepRecord : public DSI_CSfcRecord {
public:
    // `keyword` is "STEP" or "INITIAL_STEP".
    explicit DSI_CStepRecord(const std::string& keyword)
        : DSI_CSfcRecord(DSI_SFC_STEP), m_strKeyword(keyword) {}

    bool IsInitial() const override { return m_strKeyword == "INITIAL_STEP"; }
    // Transitions whose TO list names this step.
    const DSI_CNameList* GetPrevious() const override { return &m_previous; }
    // Transitions whose FROM list names this step.
    const DSI_CNameList* GetNext() const override { return &m_next; }
    const DSI_CAssocList* GetAssociations() const override { return &m_associations; }

    void AddNext(const std::string& transition) { m_next.emplace_back(transition); }
    void AddPrevious(const std::string& transition) { m_previous.emplace_back(transition); }
    void AddAssociation(const std::string& actionName, const std::string& qualifier) {
        m_associations.emplace_back(qualifier, actionName);
    }
    const std::string& GetKeyword() const { return m_strKeyword; }

private:
    DSI_CNameList m_next;
    DSI_CNameList m_previous;
    DSI_CAssocList m_associations;
    std::string m_strKeyword;
};

class DSI_CTransRecord : public DSI_CSfcRecord {
public:
    DSI_CTransRecord() : DSI_CSfcRecord(DSI_SFC_TRANSITION) {}

    // The steps after FROM, in text order.
    const DSI_CNameList* GetPrevious() const override { return &m_from; }
    // The steps after TO, in text order.
    const DSI_CNameList* GetNext() const override { return &m_to; }

    void AddFrom(const std::string& step) { m_from.emplace_back(step); }
    void AddTo(const std::string& step) { m_to.emplace_back(step); }

private:
    DSI_CNameList m_to;
    DSI_CNameList m_from;
};

class DSI_CActionRecord : public DSI_CSfcRecord {
public:
    DSI_CActionRecord() : DSI_CSfcRecord(DSI_SFC_ACTION) {}
};

enum : int16_t {
    DSI_FC_STEP = 1,
    DSI_FC_TEST = 2,
    DSI_FC_SUBPROGRAM = 3,
    DSI_FC_CONNECTOR = 4,
    DSI_FC_POINT = 5,
    DSI_FC_BEGIN = 6,
    DSI_FC_END = 7,
};

class DSI_CFcObject;

// One end of a link between two flow-chart objects: in an out list the
// target, in an in list the source. A connector that jumps to an object is
// an in link of that object whose object is the connector.
class DSI_CLinkPoint {
public:
    DSI_CFcObject* GetObject() const { return m_pObject; }
    void PutObject(DSI_CFcObject* object) { m_pObject = object; }
    int16_t GetLinkParameter() const { return m_nParameter; }
    void PutLinkParameter(int16_t value) { m_nParameter = value; }
    int16_t GetLinkDirection() const { return m_nDirection; }
    void PutLinkDirection(int16_t value) { m_nDirection = value; }
    // In the out link of a test: 1 for the YES branch, 0 for NO.
    int32_t GetTestResult() const { return m_lTestResult; }
    void PutTestResult(int32_t value) { m_lTestResult = value; }

private:
    DSI_CFcObject* m_pObject = nullptr;
    int16_t m_nParameter = 0;
    int16_t m_nDirection = 0;
    int32_t m_lTestResult = 1;
};

// One object of a flow chart. Its position comes from "Pos=" (steps and tests
// only). The three free texts and the mark are the chart translation's.
class DSI_CFcObject : public DSI_CRecord {
public:
    int32_t GetY() const { return m_lY; }
    void PutY(int32_t y) { m_lY = y; }
    int32_t GetX() const { return m_lX; }
    void PutX(int32_t x) { m_lX = x; }
    const std::string& GetLabel() const { return m_strLabel; }
    void PutLabel(const std::string& label) { m_strLabel = label; }
    const std::string& GetName() const { return m_strName; }
    void PutName(const std::string& name) { m_strName = name; }
    std::string& Text1() { return m_strText1; }
    std::string& Text2() { return m_strText2; }
    std::string& Text3() { return m_strText3; }
    int16_t GetKind() const { return m_nKind; }
    void PutKind(int16_t kind) { m_nKind = kind; }
    int32_t GetNumber() const { return m_lNumber; }
    void PutNumber(int32_t number) { m_lNumber = number; }
    int16_t GetLanguage() const { return m_nLanguage; }
    void PutLanguage(int16_t language) { m_nLanguage = language; }
    std::vector<DSI_CLinkPoint>& GetOutLinks() { return m_out; }
    const std::vector<DSI_CLinkPoint>& GetOutLinks() const { return m_out; }
    std::vector<DSI_CLinkPoint>& GetInLinks() { return m_in; }
    const std::vector<DSI_CLinkPoint>& GetInLinks() const { return m_in; }
    const std::string& GetCode() const { return m_strCode; }
    void PutCode(const std::string& code) { m_strCode = code; }
    int16_t GetMark() const { return m_nMark; }
    void PutMark(int16_t mark) { m_nMark = mark; }

private:
    int32_t m_lY = 0;
    int32_t m_lX = 0;
    std::string m_strLabel;
    std::string m_strName;
    std::string m_strText1;
    std::string m_strText2;
    std::string m_strText3;
    int16_t m_nKind = 0;
    int32_t m_lNumber = 0;
    int16_t m_nLanguage = DSI_LANGUAGE_ST;
    std::vector<DSI_CLinkPoint> m_out;
    std::vector<DSI_CLinkPoint> m_in;
    std::string m_strCode;
    int16_t m_nMark = 0;
};
