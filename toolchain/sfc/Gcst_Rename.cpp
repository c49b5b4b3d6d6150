/*
 * Splits an ST text into tokens and writes it back piece by piece, putting a prefix on some names
 * on the way. Rewrite fills the two name sets, scans the text with the lexicon from BuildLexicon
 * and hands the tokens to RewriteTokens, which looks the names up in the sets. The scan keeps
 * blanks and comments as tokens, so they reach the output unchanged. A refusal posts its message
 * through Refuse and ends the rewrite at once.
 */
#include "toolchain/sfc/Gcst_Rename.h"

#include "toolchain/core/Gclb_Table.h"
#include "toolchain/sfc/Dfc_Messages.h"
#include "platform/text/Text.h"
#include "shared/grammar/QzPa0Gsc.h"
#include "shared/grammar/QzPa0Lex.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kModule = 9;

const CStringList kOperators = {";", ",", ":=", "(", ")", "+", "-", "*", "/", "AND",
                                "&", "OR", "XOR", "NOT", "<", ">", "<=", ">=", "=", "<>"};

}  // namespace

cls_gcst0ren::~cls_gcst0ren() = default;

int32_t cls_gcst0ren::Rewrite(std::string& text, const std::vector<std::string>& steps,
                              const std::vector<std::string>& members) {
    // The sets are only added to, so names from an earlier call on the same object would still
    // count. RenameChartText makes a new object for each text.
    for (const std::string& s : steps) m_steps.insert(plat::text::ToUpperAscii(s));
    for (const std::string& m : members) m_members.insert(plat::text::ToUpperAscii(m));
    QzPa0Lex_CLexicon lexicon;
    BuildLexicon(lexicon);
    QzPa0Gsc_CGeneralScan tokens;
    tokens.PutBlankMode(QZPA0_BLANKS_KEEP);
    tokens.PutCommentMode(QZPA0_COMMENTS_JOIN);
    qzc::CMemoryFile file(text);
    tokens.Scan(&lexicon, &file, 1000);
    std::string out;
    const int32_t result = RewriteTokens(out, tokens, lexicon);
    text = out;
    return result;
}

void cls_gcst0ren::BuildLexicon(QzPa0Lex_CLexicon& lexicon) {
    CStringList keywords = kOperators;
    for (const char* k : {"RETURN", "IF", "THEN", "ELSIF", "ELSE", "END_IF", "FOR", "DO", "END_FOR", "TO", "BY",
                          "WHILE", "END_WHILE", "REPEAT", "UNTIL", "END_REPEAT", "EXIT", "CASE", "OF", "END_CASE"})
        keywords.push_back(k);
    lexicon.PutKeywords(keywords);
    lexicon.PutBlanks({" ", "\r\n", "\n", "\t"});
    lexicon.PutDelimiters(kOperators);
    lexicon.PutCommentOpeners({"(*"});
    lexicon.PutCommentClosers({"*)"});
}

bool cls_gcst0ren::IsComment(const std::string& token) {
    // The length test keeps out "(*)", whose single star would serve both the opening and the
    // closing mark.
    return token.size() >= 4 && token.compare(0, 2, "(*") == 0 && token.compare(token.size() - 2, 2, "*)") == 0;
}

int32_t cls_gcst0ren::RewriteTokens(std::string& out, QzPa0Gsc_CGeneralScan& tokens,
                                    const QzPa0Lex_CLexicon& lexicon) {
    for (const QzPa0Tok_CToken* token = tokens.Next(); token && !token->IsEnd(); token = tokens.Next()) {
        const std::string& word = token->GetText();
        const std::string upper = plat::text::ToUpperAscii(word);
        if (lexicon.IsSeparator(word) || lexicon.IsSeparator(upper) || IsComment(word) ||
            lexicon.IsKeyword(upper)) {
            out += word;
            continue;
        }
        const size_t dot = word.find('.');
        if (dot == std::string::npos) {
            // An index is cut off first, so "s1[2]" is looked up as "S1"; without a bracket find
            // gives npos and substr keeps the whole word.
            if (m_steps.count(upper.substr(0, upper.find('[')))) {
                Refuse(m_lNumber);
                return 1;
            }
            out += word;
            continue;
        }
        const std::string name = upper.substr(0, dot);
        if (m_steps.count(name)) {
            if (m_pSymbols && m_pSymbols->FindByName(name)) {
                Refuse(m_lNumber);
                return 1;
            }
            // The lookup uses upper case but the output keeps the user's spelling: with a step S1,
            // "s1.x" becomes "__s1.x".
            out += "__" + word;
        } else if (m_members.count(name)) {
            out += "__" + word;
        } else {
            out += word;
        }
    }
    return 0;
}

void cls_gcst0ren::Refuse(int32_t number) {
    GSFC_PostMessage(m_pSink, m_pErrors, kModule, number, {m_strPou, m_strSource, m_lFirst, m_lSecond, m_strPou, "", ""});
}
