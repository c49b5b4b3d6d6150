#pragma once
// The flow-chart translation: a flow chart (FC) POU becomes an SFC program
// of three steps that run the start action once, the cycle action every
// cycle until the end condition holds, and the end action once.
//
// Takes: the FC records of the POU text reader (the header first), the POU
// name, the compile context's tables, whether the chart must have an END.
// Leaves: the structure check's messages (module 11) and, when the chart is
// sound and its code translates, the SFC text. The text is written to the
// POU's "._st" by the POU compiler through FcTranslationFile, protected
// like the POU.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/protect/QzCCryptFile.h"

class cls_gclb0ctx;
class cls_gclb0tsy;
class DSI_CCreateList;
class DSI_CFcObject;
class ERR_CError;
class Tov_IOutputSink;

// The structure check of one chart.
class Dfc_CCheck {
public:
    Dfc_CCheck(const cls_gclb0tsy* symbols, Tov_IOutputSink* sink, ERR_CError* errors, bool endRequired)
        : m_pSymbols(symbols), m_pSink(sink), m_pErrors(errors), m_bEndRequired(endRequired) {}

    // The error count: link and subprogram errors (each reported), 1 for a
    // missing BEGIN and 1 for a missing END that is required (not reported).
    int32_t Check(const std::string& name, const std::vector<DSI_CFcObject*>& objects);

private:
    // Successors and predecessors against what the object's kind expects;
    // -1 for "any number".
    int32_t CheckLinks(const DSI_CFcObject& o, int32_t successors, int32_t predecessors, bool exactly);
    void Post(int32_t number, const DSI_CFcObject& o, const std::string& argument = "");

    const cls_gclb0tsy* m_pSymbols;
    Tov_IOutputSink* m_pSink;
    ERR_CError* m_pErrors;
    bool m_bEndRequired;
    std::string m_strName;
};

class Dfc_CSfcWriter {
public:
    Dfc_CSfcWriter() = default;
    virtual ~Dfc_CSfcWriter();

    // The compile context textual LD code of the chart is compiled in.
    void SetLdContext(cls_gclb0ctx* ctx) { m_pLdContext = ctx; }

    // 0 with `sfc` filled; otherwise the error count of the check or the
    // result of the ST translation, and `sfc` left empty.
    int32_t TranslateFlowChart(const DSI_CCreateList& pass, const std::string& name, cls_gclb0tsy* types,
                               cls_gclb0tsy* symbols, Tov_IOutputSink* sink, ERR_CError* errors,
                               bool endRequired, std::string& sfc);

private:
    cls_gclb0ctx* m_pLdContext = nullptr;
};

// The SFC program of the four texts of a chart.
std::string DFC_SfcText(const std::string& name, const std::string& start, const std::string& cycle,
                        const std::string& end, const std::string& condition);

// The output file of a chart's translation.
class FcTranslationFile {
public:
    FcTranslationFile() = default;
    virtual ~FcTranslationFile();
    // Creates (or truncates) the file for text: in clear with an empty key,
    // protected with a key, protected with the owner's key when `key` is
    // null. 1 when open, else 0 (and no file is left by a failed open).
    int32_t OpenForWrite(const std::string& name, const char* key);
    void Close() { m_stream.Close(); }
    QzC_CCryptFile& Stream() { return m_stream; }

private:
    QzC_CCryptFile m_stream;
};
