#pragma once
// The common base of the POU text reader's rules.
//
// A rule that fails reports a syntax error when its parent gave it an error
// text (PutError): the message names the rule, the error text and the
// current token, and goes to the rule's message sink with the token's
// position. Rules without an error text fail silently, so alternatives can
// be tried without messages. A report never waits for anyone and does not
// stop the parse.
//
// A grammar rule builds its sub-rules on its first parse through Make, which
// owns them and hands them the rule's sink.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "shared/grammar/QzPa0Rul.h"
#include "shared/poutext/DSI_Messages.h"

class DSI_CRuleBase : public virtual QzPa0Rul_CRule {
public:
    DSI_CRuleBase();
    ~DSI_CRuleBase() override;

    virtual void ReportError();
    virtual void PutError(const std::string& text);
    virtual void PutValueA(int32_t value) { m_lValueA = value; }
    virtual int32_t GetValueA() const { return m_lValueA; }
    virtual void PutValueB(int32_t value) { m_lValueB = value; }
    virtual int32_t GetValueB() const { return m_lValueB; }

    void Reject() override;

    const std::string& GetError() const { return m_strError; }
    // Where reports of this rule (and of the rules it builds later) go.
    void PutSink(DSI_IMessageSink* sink) { m_pSink = sink; }
    DSI_IMessageSink* GetSink() const { return m_pSink; }

protected:
    // Posts a message positioned at the current token.
    void Post(int32_t number, std::vector<std::string> args, const std::string& item);
    // A message positioned at `at` (the current token when null), its text filled in.
    DSI_CMessage MakeMessage(const QzPa0Tok_CToken* at, int32_t number,
                             std::vector<std::string> args, const std::string& item) const;
    // Posts a message positioned at `at` (the current token when null).
    void PostAt(const QzPa0Tok_CToken* at, int32_t number, std::vector<std::string> args,
                const std::string& item);

    // Creates a sub-rule owned by this rule.
    template <class T, class... Args>
    T& Make(Args&&... args) {
        auto rule = std::make_unique<T>(std::forward<Args>(args)...);
        T& made = *rule;
        if constexpr (std::is_base_of_v<DSI_CRuleBase, T>) made.PutSink(m_pSink);
        m_owned.push_back(std::move(rule));
        return made;
    }

private:
    std::string m_strError;
    int32_t m_lValueA = 0;
    int32_t m_lValueB = 0;
    DSI_IMessageSink* m_pSink = nullptr;
    std::vector<std::unique_ptr<QzPa0Rul_CRule>> m_owned;
};
