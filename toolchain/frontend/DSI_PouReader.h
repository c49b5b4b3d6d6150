#pragma once
// The POU source reader of the compiler core.
//
// Takes: a POU source file (".stf", or the "._st" translation of a flow
// chart), protected or plain, read through the caller's protected file
// stream. Runs the POU text reader over it: the text is scanned, checked
// against the grammar of POU sources and read into records.
// Leaves: the semantic pass (GetPass) with the POU header first in its
// element list, its action list and the error count of the flow-chart
// reading; the records live as long as the reader. Every message of the
// reading (syntax error, control character, flow-chart error) becomes one
// line of the build's output sink, with its position in the source.
// One reader reads one file.
#include <cstdint>
#include <string>

#include "toolchain/core/Tov_Output.h"
#include "shared/messages/ERR_Error.h"
#include "shared/poutext/DSI_ReadText.h"

class DSI_CPouReader {
public:
    DSI_CPouReader();
    virtual ~DSI_CPouReader();
    DSI_CPouReader(const DSI_CPouReader&) = delete;
    DSI_CPouReader& operator=(const DSI_CPouReader&) = delete;

    // Where the reader's messages go; either may be null (no message service:
    // the lines carry the reader's own texts; no sink: nothing is posted).
    void SetOutput(Tov_IOutputSink* sink, ERR_CError* errors);

    // 0 the file was read and the pass holds its records; 1 the file cannot be
    // opened; 2 the text was refused (grammar or control character) and the
    // pass holds no records. Errors of a flow chart are no failure here: the
    // pass's error count tells them. The stream is closed on return.
    int32_t ReadFile(QzC_CCryptFile& stream, const std::string& path);

    const DSI_CCreateList& GetPass() const { return m_pass; }

private:
    DSI_CCreateList m_pass;
    Tov_IOutputSink* m_pSink = nullptr;
    ERR_CError* m_pErrors = nullptr;
};
