/*
 * Turns compact definition strings into operator entries and keeps them in a map keyed by
 * upper-cased name. The entry's constructor splits one string with successive cuts, and the
 * table's constructor feeds it the whole list. Get builds the table on first use and returns that
 * same object afterwards. Find folds case just as the entry's constructor does, which is what
 * makes lookups match.
 */
#include "toolchain/ladder/LCPr_Operators.h"

#include "platform/text/Text.h"

namespace {

// The operators in the order the LD editor offers them.
const char* const kDefinitions[] = {
    "TYIRTMCUDEVFWGHZJK,B=<,<",
    "TYIRTMCUDEVFWGHZJK,B=>,>",
    "TYIRTMCUDEVFWGHZJK,B=>=,>=",
    "TYIRTMCUDEVFWGHZJK,B=<=,<=",
    "TBYIRTMCUDEVFWGHZJK,B=<>,<>",
    "TBYIRTMCUDEVFWGHZJK,B==,=",
    "EB,B=OR,OR",
    "EB,B=AND,AND",
    "EYIRTMCUDEVFWGHZJK,YIRTMCUDEVFWGHZJK=+,+",
    "EYIRCUDEVFWGHZK,YIRCUDEVFWGHZK=*,*",
    "OB,B=XOR,XOR",
    "OYIRTCUDEVFWGHZJK,YIRTCUDEVFWGHZJK=-,-",
    "OYIRCUDEVFWGHZK,YIRCUDEVFWGHZK=/,/",
    "UX,X=1 gain, ",
    "UYIRDGK,YIRDGK=Neg,-",
    "UB,B=NOT,NOT",
};

// The text of `rest` up to the first `separator` (all of it when there is
// none); `rest` keeps what follows the separator.
std::string Cut(std::string& rest, char separator) {
    const size_t at = rest.find(separator);
    std::string head = rest.substr(0, at);
    rest = at == std::string::npos ? std::string() : rest.substr(at + 1);
    return head;
}

}  // namespace

LCTo0Sym_CSymTableOperator::LCTo0Sym_CSymTableOperator(const std::string& definition) {
    if (definition.empty()) return;
    m_cKind = definition[0];
    std::string rest = definition.substr(1);
    // The cuts must run in this order, because a separator can come back inside the name: for the
    // "=" operator the results end at the first "=", and the name "=" is what then stands before
    // the next comma.
    m_strOperands = Cut(rest, ',');
    m_strResults = Cut(rest, '=');
    m_strName = plat::text::ToUpperAscii(Cut(rest, ','));
    m_strText = rest;
}

LCTo0Sym_COperatorTable::LCTo0Sym_COperatorTable() {
    for (const char* definition : kDefinitions) {
        const char kind = definition[0];
        if (kind != 'E' && kind != 'O' && kind != 'T' && kind != 'U') continue;
        LCTo0Sym_CSymTableOperator entry(definition);
        m_map.emplace(entry.m_strName, entry);
    }
}

const LCTo0Sym_COperatorTable& LCTo0Sym_COperatorTable::Get() {
    static const LCTo0Sym_COperatorTable table;
    return table;
}

int LCTo0Sym_COperatorTable::Find(const std::string& name, const LCTo0Sym_CSymTableOperator*& out) const {
    const auto it = m_map.find(plat::text::ToUpperAscii(name));
    // The pointer leads into the table's own map; on a miss it is set to null.
    out = it == m_map.end() ? nullptr : &it->second;
    return out ? 1 : 0;
}
