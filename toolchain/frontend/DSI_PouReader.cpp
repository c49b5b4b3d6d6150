#include "toolchain/frontend/DSI_PouReader.h"

namespace {

constexpr const char* kNoKey = "";
constexpr int kAcceptFileKey = 1;

// The lexicon of POU sources: the same for every file, built once and only
// read afterwards (its look-ups do not change it), so readers on several
// threads share it.
const DSI_CLexicon& PouSourceLexicon() {
    static const DSI_CLexicon lexicon;
    return lexicon;
}

// Turns the reader's messages into output lines of the build.
class OutputLines : public DSI_IMessageSink {
public:
    OutputLines(Tov_IOutputSink* sink, ERR_CError* errors, std::string pou)
        : m_pSink(sink), m_pErrors(errors), m_strPou(std::move(pou)) {}

    void Post(const DSI_CMessage& message) override {
        if (!m_pSink) return;
        Tov_OutputLine out;
        out.kind = TOV_LINE_ERROR;
        out.module = dsi_msg::MODULE;
        out.number = message.number;
        out.pou = m_strPou;
        out.line = message.line;
        const std::string text = Text(message);
        if (m_pErrors) {
            const int32_t kind = m_pErrors->kind;
            m_pErrors->kind = TOV_LINE_ERROR;
            m_pErrors->WriteMessageAt(out.text, m_strPou, 0, 0, "", message.column, message.line,
                                      message.number, dsi_msg::MODULE, message.item, text);
            m_pErrors->kind = kind;
        } else {
            out.text = m_strPou + ":" + std::to_string(message.line) + "," +
                       std::to_string(message.column) + ":" + message.item + ":" + text;
        }
        m_pSink->Post(out);
    }

private:
    // The message file's text when it has one, else the reader's own.
    std::string Text(const DSI_CMessage& message) const {
        std::string format;
        if (m_pErrors && m_pErrors->GetModuleText(dsi_msg::MODULE, message.number, format) &&
            format.rfind("Could not", 0) != 0)
            return ERR_FormatText(format, message.args);
        return message.text;
    }

    Tov_IOutputSink* m_pSink;
    ERR_CError* m_pErrors;
    std::string m_strPou;
};

// The POU name of a source path: its file name without the extension, the
// folder written with either kind of separator.
std::string PouName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

DSI_CPouReader::DSI_CPouReader() = default;

DSI_CPouReader::~DSI_CPouReader() = default;

void DSI_CPouReader::SetOutput(Tov_IOutputSink* sink, ERR_CError* errors) {
    m_pSink = sink;
    m_pErrors = errors;
}

int32_t DSI_CPouReader::ReadFile(QzC_CCryptFile& stream, const std::string& path) {
    // Text mode (carriage returns dropped from the lines), no key: a protected
    // source opens with the key of its own header.
    if (stream.Open(path, qzc::CFile::modeRead, nullptr, kNoKey, kAcceptFileKey) != 1)
        return DSI_READ_NOT_OPENED;
    OutputLines lines(m_pSink, m_pErrors, PouName(path));
    const int32_t result =
        DSI_ReadPouText(stream, PouSourceLexicon(), m_pass, &lines, DSI_MAX_TOKENS_BUILD, true);
    m_pass.PutSink(nullptr);
    stream.Close();
    return result;
}
