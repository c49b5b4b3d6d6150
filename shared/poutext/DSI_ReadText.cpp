#include "shared/poutext/DSI_ReadText.h"

#include <cstdio>
#include <memory>

#include "shared/grammar/QzPa0Gsc.h"
#include "shared/poutext/DSI_Grammar.h"

namespace {

void PostBadCharacter(DSI_IMessageSink* sink, const QzPa0Scn_BadCharacter& bad) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(bad.byte));
    DSI_CMessage message;
    message.number = dsi_msg::CONTROL_CHARACTER;
    message.args = {code};
    message.item = code;
    message.line = bad.line;
    message.column = bad.column;
    DSI_PostMessage(sink, std::move(message));
}

// The grammar a thread checks its texts with. Its rules build their
// sub-rules on first use and keep no state from one parse to the next
// beyond them, so one tree serves every text the thread reads; building it
// again for each file cost more than the check itself. A check that starts
// while another runs on the same thread (none does today) takes a tree of
// its own.
struct Grammar {
    DSI_CCollectingSink reports;
    DSI_CProject project;
    bool busy = false;

    Grammar() { project.PutSink(&reports); }
};

class GrammarLease {
public:
    GrammarLease() {
        thread_local Grammar shared;
        if (shared.busy) {
            own_ = std::make_unique<Grammar>();
            grammar_ = own_.get();
        } else {
            grammar_ = &shared;
        }
        grammar_->busy = true;
        grammar_->reports.messages.clear();
    }
    ~GrammarLease() {
        grammar_->project.ClearScan();
        grammar_->busy = false;
    }
    GrammarLease(const GrammarLease&) = delete;
    GrammarLease& operator=(const GrammarLease&) = delete;

    Grammar& operator*() const { return *grammar_; }

private:
    std::unique_ptr<Grammar> own_;
    Grammar* grammar_ = nullptr;
};

// Parses the text with the top rule; on refusal posts the first report of
// the rules, or one of its own at the token where the parse stopped.
bool CheckGrammar(QzPa0Gsc_CGeneralScan& scan, DSI_IMessageSink* sink) {
    GrammarLease lease;
    Grammar& grammar = *lease;
    grammar.project.PutScan(&scan);
    if (grammar.project.Parse() == 1) return true;
    if (!grammar.reports.messages.empty()) {
        DSI_PostMessage(sink, grammar.reports.messages.front());
        return false;
    }
    const QzPa0Tok_CToken* at = scan.Current();
    DSI_CMessage message;
    message.number = dsi_msg::NOT_A_POU;
    message.args = {at && !at->IsEnd() ? at->GetText() : std::string("end of text")};
    message.item = message.args.front();
    if (at) {
        message.line = at->GetLine();
        message.column = at->GetColumn();
    }
    DSI_PostMessage(sink, std::move(message));
    return false;
}

}  // namespace

int32_t DSI_ReadPouText(QzC_CCryptFile& file, const DSI_CLexicon& lexicon, DSI_CCreateList& pass,
                        DSI_IMessageSink* sink, uint16_t maxTokens, bool checkGrammar) {
    QzPa0Gsc_CGeneralScan scan;
    if (scan.Scan(&lexicon, &file, maxTokens) == QZPA0_SCAN_BAD_CHARACTER) {
        PostBadCharacter(sink, scan.GetScanner().GetBadCharacter());
        return DSI_READ_REFUSED;
    }
    if (checkGrammar) {
        if (!CheckGrammar(scan, sink)) return DSI_READ_REFUSED;
        scan.Rewind();
    }
    pass.PutSink(sink);
    pass.PutScan(&scan);
    pass.ReadPou(file);
    pass.ClearScan();
    return DSI_READ_DONE;
}
