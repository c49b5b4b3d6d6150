#pragma once
// The name prefixing of SFC action texts (cls_gcst0ren).
//
// In a child SFC the compiler names the steps of the chart and the child
// instances of the block "__" and their own name. An ST action or condition
// written by the user names them without the prefix; before it is compiled
// every reference "name.field" whose name is a step or a member of the chart
// gets "__" in front. A step named without a field, and a step whose name is
// also a declared symbol, is refused with the caller's message number.
//
// Takes: the ST text, the step names and the member names (any case). The
// caller fills the public members before Rewrite. Leaves: the text with
// every blank and comment as it was; on a refusal the text written up to the
// refused token and one error-list line posted to the sink (counted by the
// caller).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shared/checks/StringSplitter.h"

class cls_gclb0tsy;
class ERR_CError;
class QzPa0Gsc_CGeneralScan;
class QzPa0Lex_CLexicon;
class Tov_IOutputSink;

class cls_gcst0ren {
public:
    cls_gcst0ren() = default;
    virtual ~cls_gcst0ren();

    // 0, or 1 when a reference was refused.
    int32_t Rewrite(std::string& text, const std::vector<std::string>& steps,
                    const std::vector<std::string>& members);

    static void BuildLexicon(QzPa0Lex_CLexicon& lexicon);
    int32_t RewriteTokens(std::string& out, QzPa0Gsc_CGeneralScan& tokens, const QzPa0Lex_CLexicon& lexicon);
    static bool IsComment(const std::string& token);
    void Refuse(int32_t number);

    const cls_gclb0tsy* m_pSymbols = nullptr;
    Tov_IOutputSink* m_pSink = nullptr;
    ERR_CError* m_pErrors = nullptr;
    std::string m_strSource;
    std::string m_strPou;
    int32_t m_lFirst = 0, m_lSecond = 0;
    int32_t m_lNumber = 0;

private:
    std::set<std::string> m_steps, m_members;
};
