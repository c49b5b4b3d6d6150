#pragma once
// The semantic pass of the POU text reader: walks the token stream of a POU
// source once more and builds the records of DSI_Records.h.
//
// Takes: a token stream (PutScan) rewound to the first token of the text,
// and the same source file opened for reading, from which code is read as
// lines (the tokens only tell where the lines are). Leaves: the element list
// (the POU header first, then the plain code record, or the SFC steps and
// transitions in text order, or the flow-chart objects in text order) and
// the action list of an SFC body. The SFC and plain-code reading trust the
// grammar and report nothing; the flow-chart reading checks as it goes and
// reports each error to the trace and, with the object's label and position,
// to the sink, counting it (GetErrorCount). One pass object reads one POU.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "shared/poutext/DSI_Records.h"
#include "shared/poutext/DSI_RuleBase.h"
#include "shared/protect/QzCCryptFile.h"

class DSI_CCreateList : public DSI_CRuleBase {
public:
    using ElementList = std::vector<std::unique_ptr<DSI_CRecord>>;
    using ActionList = std::vector<std::unique_ptr<DSI_CActionRecord>>;

    DSI_CCreateList();
    ~DSI_CCreateList() override;

    // Reads the whole POU from the current token, the first of the text.
    void ReadPou(QzC_CCryptFile& file);

    const ElementList& GetElementList() const { return m_elements; }
    const ActionList& GetActionList() const { return m_actions; }
    // The header, once a POU was read.
    const DSI_CPouHeader* GetHeader() const;
    // Errors of the flow-chart reading.
    int32_t GetErrorCount() const { return m_lErrorCount; }

    // "ST" 0, "SFC" 1, "IL" 2, "LD" 3, "RVL" 4, "FBD" 5, "FC" 6, "Boo" 7, else 0.
    static int16_t LanguageNumber(const std::string& word);
    // "PROGRAM" 0, "FUNCTION" 1, "FUNCTION_BLOCK" 2; other words 0.
    static int16_t PouKind(const std::string& word);

    // How a flow-chart object of one keyword is written.
    struct FcForm;

private:
    // Tokens.
    bool AtEnd() const;
    int32_t TokLine() const;
    std::string SkipTokens(int32_t n);
    // Advances to the first token on `line` or after it.
    void SkipToLine(int32_t line);

    // Lines of the source file.
    void SeekLine(int32_t n);
    bool ReadLine(std::string& line);

    // Plain code and SFC.
    void ReadCode(DSI_CPouCode& code);
    void ReadSfc();
    void ReadStep();
    void ReadTransition();
    void ReadAction();
    void ReadFromTo(DSI_CTransRecord& transition);
    // One side of a transition, from its first token: one name, names in
    // parentheses up to `end`, or nothing (an empty name) when `end` follows.
    void ReadNames(DSI_CTransRecord& transition, void (DSI_CTransRecord::*add)(const std::string&),
                   const char* end);
    void ReadBody(DSI_CSfcRecord& element);
    void ReadPlainBody(DSI_CSfcRecord& element);
    void ReadInfoBlocks(DSI_CSfcRecord& element);
    void ReadCoord(DSI_CSfcRecord& element);
    void LinkSteps();
    void ReadSfcCode();
    void ReadSpans(DSI_CSfcRecord& element);
    std::string ReadSpanLines(const DSI_CCodeSpan& span, bool trim);
    using ActionIndex = std::unordered_map<std::string, const DSI_CActionRecord*>;
    void ResolveAssociations(DSI_CStepRecord& step, const ActionIndex& actions);

    // Flow charts.
    void ReadFc();
    void ReadFcObject(const FcForm& form);
    void ReadFcConnector(const FcForm& form);
    void ReadFcInfoObject();
    void ReadFcInfo(DSI_CFcObject& object, int16_t kind);
    void ReadFcCode(DSI_CFcObject& object);
    void SkipFcComment();
    void ReadLink();
    DSI_CFcObject* ReadLinkSource(int32_t& testResult);
    DSI_CFcObject* ReadLinkTarget();
    bool ReadLinkInfo(int16_t& parameter, int16_t& direction);
    DSI_CFcObject* FindFcObject(const std::string& label) const;
    void Append(std::unique_ptr<DSI_CRecord> record) { m_elements.push_back(std::move(record)); }
    // Appends a completed flow-chart object and makes it findable by its label.
    void AppendFc(std::unique_ptr<DSI_CFcObject> object);

    // Writes a flow-chart error to the trace and the sink and counts it; the
    // position is that of `at` (the current token when null).
    void Report(int32_t number, std::vector<std::string> args, const std::string& item,
                const QzPa0Tok_CToken* at = nullptr);

    int32_t m_lErrorCount = 0;
    ElementList m_elements;
    ActionList m_actions;
    // The line the file delivers next; 0 when not known (the next seek rewinds).
    int32_t m_lNextLine = 0;
    QzC_CCryptFile* m_pFile = nullptr;
    // The token that began the flow-chart object being read.
    const QzPa0Tok_CToken* m_pObjectStart = nullptr;
    // The flow-chart objects read so far by label (the first of a label wins).
    std::unordered_map<std::string, DSI_CFcObject*> m_fcLabels;
};
