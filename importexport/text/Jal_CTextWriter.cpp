/*
 * Provides the token helpers for the exchange text and the look-ups that turn database numbers
 * into names. Tokens collect in one line buffer, usually followed by a blank, and reach the file
 * only when the buffer is flushed. The look-ups fetch from the data server on first use and answer
 * from memory afterwards, so later changes in the database are not seen by the same object. A
 * number that is not found gives an empty name or 0, not an error.
 */
#include "importexport/text/Jal_CTextWriter.h"

#include "database/recordsets/architecture/Ruk_CTLanguage.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_Libraries.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/text/Jal_CTextEscape.h"
#include "platform/dao/Dao.h"

#include <cinttypes>

// ---- tokens ----

void Jal_CTextWriter::Write(std::FILE* file) { Flush(file); }

// An empty buffer writes nothing, so flushing twice does no harm. Whatever is not flushed before
// the object goes away is lost.
void Jal_CTextWriter::Flush(std::FILE* file) {
    if (!m_strLine.empty()) std::fwrite(m_strLine.data(), 1, m_strLine.size(), file);
    m_strLine.clear();
}

void Jal_CTextWriter::Word(const std::string& text) {
    m_strLine += text;
    m_strLine += ' ';
}

void Jal_CTextWriter::Number(int32_t value) { Word(std::to_string(value)); }

void Jal_CTextWriter::Flag(int32_t value) { Word(value ? "1" : "0"); }

void Jal_CTextWriter::Float(float value) {
    // "%f" gives six decimals, so 0.5 becomes "0.500000". The largest float needs 39 digits, a
    // sign, the point and the decimals, 47 characters, which fits.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    Word(text);
}

// Puts "$" before an apostrophe or a dollar and writes bytes outside 32 to 126 as "$" with two hex
// digits: it's becomes 'it$'s' and a tab becomes $09.
std::string Jal_CTextWriter::StringLiteral(const std::string& text) {
    std::string out = "'";
    // The byte must be unsigned: where char is signed, one above 127 would be negative and print
    // as eight hex digits, which the four-byte buffer cuts off.
    for (const unsigned char c : text) {
        if (c == '\'' || c == '$') {
            out += '$';
            out += static_cast<char>(c);
        } else if (c < 32 || c > 126) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "$%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "'";
}

// Leaves an empty text out altogether, where StringValue writes it as ''. Choose by whether the
// token may be missing.
void Jal_CTextWriter::StringText(const std::string& text) {
    if (!text.empty()) Word(StringLiteral(text));
}

void Jal_CTextWriter::StringValue(const std::string& text) { Word(StringLiteral(text)); }

void Jal_CTextWriter::QuotedText(const std::string& text) {
    // Escaping replaces double quotes inside the text, so the closing quote is the first one a
    // reader meets.
    if (!text.empty()) Word("\"" + Jal_CTextEscape::Escape(text) + "\"");
}

void Jal_CTextWriter::Comment(const char* keyword, const std::string& text) {
    // Escape also replaces "*)", so the text cannot end the comment early. An empty text still
    // writes the keyword with "(**)".
    Word(std::string(keyword) + "(*" + Jal_CTextEscape::Escape(text) + "*)");
}

void Jal_CTextWriter::KeyValue(const char* keyword, const std::string& value) {
    Word(std::string(keyword) + value);
}

void Jal_CTextWriter::Help(const std::string& text) {
    // Added without Word so that no blank comes between the keyword and its quoted text. With an
    // empty text the keyword stands alone, without a blank after it.
    m_strLine += "HELP:";
    if (!text.empty()) Word("\"" + Jal_CTextEscape::Escape(text) + "\"");
}

void Jal_CTextWriter::Target(const std::string& name) {
    m_strLine += "TARGET:";
    if (!name.empty()) Word("'" + name + "'");
}

// Dimension(1, 10, 0) writes "1 : 10 : 0 , "; the comma closes the last dimension as well.
void Jal_CTextWriter::Dimension(int32_t start, int32_t end, int32_t order) {
    Number(start);
    Word(":");
    Number(end);
    Word(":");
    Number(order);
    Word(",");
}

const char* Jal_CTextWriter::ParameterDirectionWord(int32_t direction) {
    switch (direction) {
    case 1: return "INPUT";
    case 2: return "HIDDEN";
    case 3: return "OUTPUT";
    case 4: return "LOCAL";
    default: return "";
    }
}

const char* Jal_CTextWriter::AttributeWord(int32_t attribute) {
    switch (attribute) {
    case 1: return "READ";
    case 2: return "WRITE";
    case 3: return "FREE";
    default: return "";
    }
}

// Numbered differently from the parameter directions: 2 is OUTPUT here but HIDDEN there, so the
// two functions cannot stand in for each other.
const char* Jal_CTextWriter::VariableDirectionWord(int32_t direction) {
    switch (direction) {
    case 1: return "INPUT";
    case 2: return "OUTPUT";
    case 3: return "INTERNAL";
    default: return "";
    }
}

// ---- look-ups ----

namespace {

// Fills a map from the rows through two member pointers, one for the number and one for the name.
// emplace keeps the first row when a number occurs twice.
template <class Row, class Key, class Value>
void Index(Ruk_CObList& rows, std::map<int32_t, std::string>& into, Key key, Value value) {
    for (auto* row : rows.OfType<Row>()) into.emplace(row->*key, row->*value);
}

std::string Find(const std::map<int32_t, std::string>& map, int32_t key) {
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

std::string Jal_CLookups::LanguageName(int32_t language) {
    // The flag is set before the query, so a failed one is not repeated and all names stay empty.
    // Without a server it stays unset.
    if (!m_bLanguages && m_pServer) {
        m_bLanguages = true;
        Ruk_CObList rows;
        if (m_pServer->DsGetLanguages(rows))
            Index<Ruk_CTLanguage>(rows, m_Languages, &Ruk_CTLanguage::m_RefLanguage, &Ruk_CTLanguage::m_Name);
    }
    return Find(m_Languages, language);
}

std::string Jal_CLookups::TypeName(int32_t type) {
    if (!m_bTypes && m_pServer) {
        m_bTypes = true;
        Ruk_CObList rows;
        if (m_pServer->DsGetTypes(rows, nullptr))
            Index<Ruk_CTDefinitionType>(rows, m_Types, &Ruk_CTDefinitionType::m_RefDefType,
                                        &Ruk_CTDefinitionType::m_Name);
    }
    return Find(m_Types, type);
}

std::string Jal_CLookups::PouName(int32_t pou) {
    const auto it = m_Pous.find(pou);
    // Names are fetched one at a time here, not as a whole table. A POU that was not found is
    // remembered with an empty name, so it is asked for only once.
    if (it != m_Pous.end()) return it->second;
    std::string name;
    Ruk_CObList rows;
    if (m_pServer && m_pServer->DsGetAPOU(rows, pou))
        if (const auto* row = rows.GetAt<Ruk_CTPOU>(0)) name = row->m_Name;
    m_Pous.emplace(pou, name);
    return name;
}

std::string Jal_CLookups::LibraryText(int32_t library) {
    if (!m_bLibraries && m_pServer) {
        m_bLibraries = true;
        Ruk_CObList rows;
        if (m_pServer->DsGetLibraries(rows))
            for (const auto* row : rows.OfType<Ruk_CTLibraries>())
                m_Libraries.emplace(row->m_RefLibrary, row->m_FullPath + "\\" + row->m_Name);
    }
    // Zero and negative numbers mean no library and give an empty text. A known library never
    // does, since the backslash between path and name is always there.
    return library > 0 ? Find(m_Libraries, library) : std::string();
}

std::string Jal_CLookups::LibraryTypeName(int32_t library, int32_t type) {
    auto it = m_LibraryTypes.find(library);
    if (it == m_LibraryTypes.end()) {
        // The library's entry is made before the query, so a library whose query fails keeps an
        // empty map and is not asked again.
        it = m_LibraryTypes.emplace(library, std::map<int32_t, std::string>()).first;
        Ruk_CObList rows;
        if (m_pServer && m_pServer->DsGetTypesForLib(rows, library))
            Index<Ruk_CTDefinitionType>(rows, it->second, &Ruk_CTDefinitionType::m_RefDefType,
                                        &Ruk_CTDefinitionType::m_Name);
    }
    return Find(it->second, type);
}

std::string Jal_CLookups::LibraryBlockName(int32_t library, int32_t pou) {
    auto it = m_LibraryBlocks.find(library);
    if (it == m_LibraryBlocks.end()) {
        // Blocks have a cache apart from the library's types, because a block and a type may carry
        // the same number.
        it = m_LibraryBlocks.emplace(library, std::map<int32_t, std::string>()).first;
        Ruk_CObList rows;
        if (m_pServer && m_pServer->DsGetAllFunctionBlocksForLib(rows, library))
            // The reader hands the library's blocks out as build entries.
            Index<Ruk_CLibraryFFBEntry>(rows, it->second, &Ruk_CLibraryFFBEntry::m_lRefPOU,
                                        &Ruk_CLibraryFFBEntry::m_strPOUName);
    }
    return Find(it->second, pou);
}

std::string Jal_CLookups::GroupName(int32_t resource, int32_t group) {
    // Cached per resource: the groups of one are fetched together when the first of them is asked
    // for.
    auto it = m_Groups.find(resource);
    if (it == m_Groups.end()) {
        it = m_Groups.emplace(resource, std::map<int32_t, std::string>()).first;
        Ruk_CObList rows;
        if (m_pServer && m_pServer->DsGetGroups(rows, resource))
            Index<Ruk_CTGroup>(rows, it->second, &Ruk_CTGroup::m_RefGroup, &Ruk_CTGroup::m_Name);
    }
    return Find(it->second, group);
}

std::string Jal_CLookups::OemParameterName(int32_t parameter) {
    const auto it = m_OemParameters.find(parameter);
    if (it != m_OemParameters.end()) return it->second;
    std::string name;
    Ruk_CObList rows;
    if (m_pServer && m_pServer->DsGetOemParametersInfos(rows, parameter))
        if (const auto* row = rows.GetAt<Ruk_CTOemParameters>(0)) name = row->m_Name;
    m_OemParameters.emplace(parameter, name);
    return name;
}

int32_t Jal_CLookups::FieldDisplayOrder(int32_t type) {
    // The database is part of the condition, so a call made before there is one gives 0 without
    // setting the flag, and a later call still loads the table.
    if (!m_bDisplay && m_pServer && m_pServer->GetDatabase()) {
        m_bDisplay = true;
        try {
            dao::Database* db = m_pServer->GetDatabase();
            dao::QueryDef def(db);
            def.Create("SELECT [RefDefType], [zOrderOfFieldToDisplay] FROM [Definition type]");
            dao::Recordset rs(db);
            rs.OpenQueryDef(def);
            // Fields are read by position, so 0 and 1 must keep matching the order of columns in
            // the SELECT.
            for (; !rs.IsEOF(); rs.MoveNext())
                m_DisplayOrders.emplace(static_cast<int32_t>(rs.GetFieldValue(0).AsInt64()),
                                        static_cast<int32_t>(rs.GetFieldValue(1).AsInt64()));
        } catch (const dao::Exception&) {
            m_DisplayOrders.clear();  // every display order reads 0
        }
    }
    const auto it = m_DisplayOrders.find(type);
    return it == m_DisplayOrders.end() ? 0 : it->second;
}

const std::vector<std::array<int32_t, 3>>& Jal_CLookups::ArrayDimensions(int32_t type) {
    if (!m_bDimensions && m_pServer) {
        m_bDimensions = true;
        Ruk_CObList rows;
        // Rows are appended as they arrive, one {start, end, order} per dimension; they are not
        // sorted here by their order value.
        if (m_pServer->DsGetDimensionForArrays(rows))
            for (const auto* d : rows.OfType<Ruk_CTArrayDimension>())
                m_Dimensions[d->m_RefDefType].push_back({d->m_Start, d->m_End, d->m_Order});
    }
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::vector<std::array<int32_t, 3>> none;
    const auto it = m_Dimensions.find(type);
    return it == m_Dimensions.end() ? none : it->second;
}

// Picks one of four look-ups: kind 2 asks for a block or POU, other kinds for a type, and a
// library above 0 asks within that library instead of the project.
std::string Jal_CLookups::InstanceTypeName(int32_t kind, int32_t type, int32_t library) {
    if (library > 0) {
        // An unknown library ends here, before a query for its blocks or types is made.
        if (LibraryText(library).empty()) return {};
        return kind == 2 ? LibraryBlockName(library, type) : LibraryTypeName(library, type);
    }
    return kind == 2 ? PouName(type) : TypeName(type);
}
