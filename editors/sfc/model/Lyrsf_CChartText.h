#pragma once
// The SFC source text of a chart: writing the whole text of an element list
// (a file, or the clipboard text of a selection) and reading a POU source
// into elements. The graphic layout travels in the "#info=" blocks of the
// layout transition "__GT0".
#include <cstdint>
#include <string>

#include "editors/sfc/model/Lyrsf_CElt.h"

class CLyrsfCOstream;
class DSI_IMessageSink;
class DSI_CSfcRecord;
class Lyrsf_CCtx;
class Lyrsf_ICtxHost;

class Lyrsf_CChartText {
public:
    // The message of a source that cannot be opened for reading.
    static constexpr const char* kCouldNotOpen = "could not open";
    // What the text says of its POU.
    struct Pou {
        std::string name;
        int32_t functionBlock = 0;
        int32_t isSfc = 0;
    };

    // Header, layout transition, steps with their actions and transitions in
    // list order, footer; the empty chart of a new POU when the list is empty.
    static void WriteText(CLyrsfCOstream& stream, const Lyrsf_CEltList& elements,
                          const std::string& pouName, int32_t functionBlock);
    static std::string WriteString(const Lyrsf_CEltList& elements, const std::string& pouName,
                                   int32_t functionBlock);

    // Reads a POU source and appends its elements to `elements` (the caller
    // owns them). Messages go to the host ("could not open", unknown graphic
    // blocks, graphic blocks joined in a circle), syntax errors to the sink.
    // 1 when the file was opened and read; 0 when it could not be opened or
    // its chart is refused (nothing of it is appended then).
    static int ReadText(const std::string& path, const char* password, Lyrsf_CEltList& elements,
                        Lyrsf_ICtxHost* host = nullptr, DSI_IMessageSink* sink = nullptr,
                        Pou* pou = nullptr);
    // The same for a text in memory, through a private temporary file that is
    // removed at once.
    static int ReadString(const std::string& text, Lyrsf_CEltList& elements,
                          Lyrsf_ICtxHost* host = nullptr, DSI_IMessageSink* sink = nullptr,
                          Pou* pou = nullptr);

    static void ReadStep(const DSI_CSfcRecord& record, int32_t functionBlock, Lyrsf_CEltList& elements);
    static void ReadTransition(const DSI_CSfcRecord& record, Lyrsf_CEltList& elements,
                               Lyrsf_ICtxHost* host);
    static void ReadLinkInfo(const std::string& block, int32_t jump, Lyrsf_CEltList& elements,
                             Lyrsf_CCtx& context);
    static void ReadConvergenceInfo(const std::string& block, int32_t andForm, int32_t connect,
                                    Lyrsf_CEltList& elements, Lyrsf_CCtx& context);
    static void ReadDivergenceInfo(const std::string& block, int32_t andForm,
                                   Lyrsf_CEltList& elements, Lyrsf_CCtx& context);
};
