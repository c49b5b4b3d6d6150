/*
 * Turns a resource with its POUs, variables and devices, the types they use and the defined words
 * into the sections of the exchange text. Loading comes first: rows are read, checked and kept as
 * finished text or entry writers, and a refused row makes the load fail. Write then sends what was
 * kept to the file, except that type entries are filled only at that point. Loading the resource
 * also collects the used types in a list handed through the calls, so the type writer has to load
 * after it.
 */
#include "importexport/text/Jal_TextWriters.h"

#include "database/recordsets/architecture/Ruk_CTConfiguration.h"
#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_CTPrograms.h"
#include "database/recordsets/architecture/Ruk_CTResource.h"
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/recordsets/architecture/Ruk_POUQueries.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CQStructures.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFFBParameterDimension.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "importexport/text/Jal_Texts.h"
#include "platform/codepage/CodePage.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

enum : int32_t { kProgram = 1, kFunction = 2, kFunctionBlock = 3 };
// A function's output parameter is its return value: ParameterList hands its type back instead of
// listing it.
enum : int32_t { kDirectionOutput = 3 };
// Tells what m_RefDefType refers to in a parameter or variable row: a data type for 1, a function
// block's POU for 2.
enum : int32_t { kInstanceType = 1, kInstanceBlock = 2 };
enum : int32_t { kScopeLocal = 2 };

// Error box `number` with a name (the database's 8-bit text, shown in the
// message's UTF-8) and a reference; false.
bool Refuse(int number, const std::string& name, int32_t reference) {
    Jal_ShowError(Jal_Format(number, {plat::codepage::ToUtf8(name), std::to_string(reference)}));
    return false;
}

// Builds one entry's text through the token writers of the base.
class Line : public Jal_CTextWriter {
public:
    using Jal_CTextWriter::Comment;
    using Jal_CTextWriter::Dimension;
    using Jal_CTextWriter::Flag;
    using Jal_CTextWriter::Float;
    using Jal_CTextWriter::Help;
    using Jal_CTextWriter::KeyValue;
    using Jal_CTextWriter::NewLine;
    using Jal_CTextWriter::Number;
    using Jal_CTextWriter::QuotedText;
    using Jal_CTextWriter::StringText;
    using Jal_CTextWriter::StringValue;
    using Jal_CTextWriter::Target;
    using Jal_CTextWriter::Word;
    // Hands out the buffer itself, not a copy, so a caller can append finished text to it, as the
    // structure writer does with its fields block.
    std::string& Text() { return m_strLine; }
};

void SectionLine(std::FILE* file, const char* keyword) {
    // The blank before the line end is the one that Word puts after a token, so section lines look
    // the same as lines built by a writer.
    const std::string line = std::string(keyword) + " \r\n";
    std::fwrite(line.data(), 1, line.size(), file);
}

}  // namespace

// ---- version ----

void Jal_CVersionWriter::SetVersion() { m_strVersion = kVersion; }

void Jal_CVersionWriter::Write(std::FILE* file) {
    // SetVersion has to come before this: the text between the apostrophes is whatever
    // m_strVersion holds now.
    Clear();
    Word("'" + m_strVersion + "'");
    NewLine();
    Flush(file);
}

// ---- types ----

Jal_CTypeWriter::Jal_CTypeWriter(Ruk_CDataServer* server)
    : Jal_CTextWriter(server), m_pLookups(std::make_unique<Jal_CLookups>(server)) {}

Jal_CTypeWriter::~Jal_CTypeWriter() = default;

// Takes over the array and structure rows first and sorts afterwards, because sorting follows
// references between the two kinds. If either database call fails, nothing is listed.
bool Jal_CTypeWriter::Load(const Jal_CUsedTypes& used) {
    if (!m_pServer) return false;
    Ruk_CObList arrays, structures;
    if (!m_pServer->DsGetArraysType(arrays) || !m_pServer->DsGetStructureTypes(structures)) return false;
    // The rows are moved out of the local list into members, since Write still reads them after
    // this list is gone.
    while (!arrays.IsEmpty()) {
        auto item = arrays.RemoveAt(0);
        if (auto* row = dynamic_cast<Ruk_CTDefinitionType*>(item.get())) {
            // Ownership is given up only after the cast succeeded. A row of another class stays
            // with item and is destroyed at the end of the pass.
            item.release();
            // size() is the index the row gets on the next line, so this must come before the
            // append. When several rows carry the same type, emplace keeps the first.
            m_FirstArray.emplace(row->m_RefDefType, m_Arrays.size());
            m_Arrays.emplace_back(row);
        }
    }
    while (!structures.IsEmpty()) {
        auto item = structures.RemoveAt(0);
        if (auto* row = dynamic_cast<Ruk_CQStructures*>(item.get())) {
            item.release();
            // A structure can come as several rows, one for each field, which are grouped here by
            // index. Rows of S1, S1 and S2 give S1 the indexes 0 and 1 and S2 the index 2, and
            // m_StructureOrder becomes S1, S2.
            auto& rows = m_StructureRows[row->m_Struct_RefDefType];
            if (rows.empty()) m_StructureOrder.push_back(row->m_Struct_RefDefType);
            rows.push_back(m_Structures.size());
            m_Structures.emplace_back(row);
        }
    }
    // The list names a type once for each parameter or variable that uses it; the set drops the
    // repeats. Types that are neither array nor structure match nothing below.
    const std::set<int32_t> wanted(used.begin(), used.end());
    for (const auto& array : m_Arrays)
        if (wanted.count(array->m_RefDefType)) {
            // The element type goes in front of the array. If A is an array of structure S and S
            // has a field of structure T, a list that names only A still gives T, S, A.
            Emit(array->m_RefDefType1);
            Add(array->m_RefDefType, RUK_DATATYPE_ARRAY);
        }
    for (const int32_t structure : m_StructureOrder)
        if (wanted.count(structure)) Emit(structure);
    return true;
}

// Lists a type after the types it uses. A type being listed counts as
// listed, so a cycle ends instead of recursing.
void Jal_CTypeWriter::Emit(int32_t type) {
    // A type found in neither map, such as an elementary one, falls through both branches and gets
    // no entry.
    if (m_Listed.count(type)) return;
    if (const auto it = m_FirstArray.find(type); it != m_FirstArray.end()) {
        m_Listed[type] = true;
        Emit(m_Arrays[it->second]->m_RefDefType1);
        m_Ordered.emplace_back(type, RUK_DATATYPE_ARRAY);
        return;
    }
    if (const auto it = m_StructureRows.find(type); it != m_StructureRows.end()) {
        m_Listed[type] = true;
        // Recursing into each field's type before the structure itself is appended puts the parts
        // ahead of the whole.
        for (const size_t row : it->second) Emit(m_Structures[row]->m_Field_RefDefType1);
        m_Ordered.emplace_back(type, RUK_DATATYPE_STRUCTURE);
    }
}

// Places an array that Load names itself. One that Emit already reached through another type keeps
// its earlier place and is not written twice.
void Jal_CTypeWriter::Add(int32_t type, int32_t kind) {
    if (m_Listed.count(type)) {
        // Listed already, or being listed by Emit: keep the first place.
        if (std::none_of(m_Ordered.begin(), m_Ordered.end(), [&](const auto& p) { return p.first == type; }))
            m_Ordered.emplace_back(type, kind);
        return;
    }
    m_Listed[type] = true;
    m_Ordered.emplace_back(type, kind);
}

void Jal_CTypeWriter::Write(std::FILE* file) {
    SectionLine(file, "[TYPE]");
    for (const auto& [type, kind] : m_Ordered) {
        Jal_CEntryWriter* entry = nullptr;
        Jal_CArrayDescWriter array(m_pServer);
        Jal_CStructureDescWriter structure(m_pServer);
        if (kind == RUK_DATATYPE_ARRAY) {
            // Filling asks the look-ups for names and dimensions, and the structure below also
            // reads its fields, so the data server must still be usable while the section is
            // written.
            array.Fill(*m_Arrays[m_FirstArray.at(type)], *m_pLookups);  // written even when refused
            entry = &array;
        } else {
            // Any row of the group would do for the structure's own columns, so the first is
            // taken; the fields are read again by Fill. Its result is ignored as for arrays.
            structure.Fill(*m_Structures[m_StructureRows.at(type).front()], *m_pLookups);
            entry = &structure;
        }
        entry->Write(file);
    }
    SectionLine(file, "[END_TYPE]");
}

bool Jal_CArrayDescWriter::Fill(const Ruk_CTDefinitionType& row, Jal_CLookups& lookups) {
    Line line;
    const std::string element = row.m_RefLibrary > 0
                                    ? lookups.LibraryTypeName(row.m_RefLibrary, row.m_RefDefType1)
                                    : lookups.TypeName(row.m_RefDefType1);
    // A value is known by its place between the commas, so a comma is written even when the value
    // before it is left out. An array without a library, for instance, has a blank place just
    // before the semicolon.
    line.Word("ARRAY:");
    line.Word(row.m_Name);
    line.Word(",");
    line.Word(element);
    line.Word(",");
    line.Number(row.m_StringSize);
    line.Word(",");
    for (const auto& d : lookups.ArrayDimensions(row.m_RefDefType)) line.Dimension(d[0], d[1], d[2]);
    line.Comment("SINGLETEXTLINE:", row.m_SingleTextLine);
    line.Word(",");
    line.Number(row.m_Order);
    line.Word(",");
    line.QuotedText(lookups.LibraryText(row.m_RefLibrary));
    line.Word(";");
    line.NewLine();
    // The text is stored before the check, so a refused array still has its line when Write sends
    // it out. The result only tells the caller that an error was shown.
    m_strLine = line.Text();
    if (row.m_Name.empty() || element.empty() || row.m_Order < 0)
        return Refuse(3956, row.m_Name, row.m_RefDefType);
    return true;
}

bool Jal_CStructureDescWriter::Fill(const Ruk_CQStructures& row, Jal_CLookups& lookups) {
    Line line;
    line.Word("STRUCTURE:");
    line.Word(row.m_Struct_Name);
    line.Word(",");
    line.Comment("SINGLETEXTLINE:", row.m_Struct_SingleTextLine);
    line.Word(",");
    line.Number(lookups.FieldDisplayOrder(row.m_Struct_RefDefType));
    line.Word(",");
    line.NewLine();
    line.Word("[FIELDS]");
    line.NewLine();
    // The error box appears only for an empty name, as Refuse is reached only then. The work goes
    // on, and ok carries the failure to the result.
    bool ok = !row.m_Struct_Name.empty() || Refuse(3969, row.m_Struct_Name, row.m_Struct_RefDefType);
    Ruk_CObList fields;
    std::string block;
    // A missing server counts as failed fields, not as a crash: the structure is still written,
    // with nothing between the field markers.
    bool fieldsOk = m_pServer && m_pServer->DsGetFieldsOfStructure(fields, row.m_Struct_RefDefType);
    for (const auto* f : fields.OfType<Ruk_CTFields>()) {
        // Leaves the loop at once when the fields could not be read, and after the first refused
        // field, so at most one field error is shown for a structure.
        if (!fieldsOk) break;
        Line field;
        const std::string type = f->m_RefLibrary > 0 ? lookups.LibraryTypeName(f->m_RefLibrary, f->m_RefDefType1)
                                                    : lookups.TypeName(f->m_RefDefType1);
        field.Word("FIELD:");
        field.Word(f->m_Name);
        field.Word(",");
        field.Word(type);
        field.Word(",");
        field.Number(f->m_StringSize);
        field.Word(",");
        field.Comment("SINGLETEXTLINE:", f->m_SingleTextLine);
        field.Word(",");
        field.Number(f->m_Order);
        field.Word(",");
        field.QuotedText(lookups.LibraryText(f->m_RefLibrary));
        field.Word(";");
        field.NewLine();
        if (f->m_Name.empty() || type.empty() || f->m_Order < 0) fieldsOk = Refuse(3960, f->m_Name, f->m_RefField);
        // Fields are collected apart from the structure's text. A refused field is added here too,
        // but then the whole block is dropped below.
        block += field.Text();
    }
    // A structure whose fields fail is written with an empty fields block.
    if (fieldsOk) line.Text() += block;
    line.Word("[END_FIELDS]");
    line.NewLine();
    line.Word(";");
    line.NewLine();
    m_strLine = line.Text();
    return ok && fieldsOk;
}

// ---- defined words ----

bool Jal_CDefineWriter::Load() {
    m_Entries.clear();
    Ruk_CObList rows;
    if (!m_pServer || !m_pServer->DsGetDefinedWords(rows)) return false;
    for (const auto* row : rows.OfType<Ruk_CTDefines>()) {
        // All or nothing: one word without a name or a definition throws away the entries made
        // before it, so no partial section is kept.
        if (row->m_Name.empty() || row->m_Define.empty()) {
            m_Entries.clear();
            return Refuse(3957, row->m_Name, row->m_RefDefine);
        }
        Line line;
        line.Word(row->m_Name);
        line.Word(",");
        line.QuotedText(row->m_Define);
        line.Word(",");
        line.Comment("SINGLETEXTLINE:", row->m_SingleTextLine);
        line.Word(";");
        line.NewLine();
        // The text is complete at this point, so a plain entry writer that only holds it is
        // enough.
        m_Entries.push_back(std::make_unique<Jal_CEntryWriter>(m_pServer));
        m_Entries.back()->SetText(line.Text());
    }
    return true;
}

void Jal_CDefineWriter::Write(std::FILE* file) {
    SectionLine(file, "[DEFINE]");
    // With no entries, after a failed load or in a project without defined words, the section
    // still has its opening and closing lines.
    for (const auto& entry : m_Entries) entry->Write(file);
    SectionLine(file, "[END_DEFINE]");
}

// ---- POUs ----

void Jal_CPouDescWriter::OrderBlock(int32_t order) {
    Word("[PRG_ORDER]");
    KeyValue("ORDER:", std::to_string(order));
    // m_strFather has to be set before this call. In a fresh entry it is empty, which stands for a
    // program or block without a father.
    KeyValue("FATHER:", m_strFather);
    Word("[END_PRG_ORDER]");
}

bool Jal_CPouDescWriter::ParameterList(int32_t pou, bool withoutOutputs, Jal_CLookups& lookups,
                                       Jal_CUsedTypes& used, int32_t* returnType, int32_t* returnLibrary) {
    // Serves functions and function blocks. For a function, withoutOutputs is set and the output
    // row is taken out as the return type; for a block, every direction stays in the list.
    Ruk_CObList rows;
    if (!m_pServer || !m_pServer->DsGetParameterFromPOU(rows, pou)) return false;
    Word("[FFB_PARAM_LIST]");
    NewLine();
    for (const auto* p : rows.OfType<Ruk_CQParameterOfFFB>()) {
        // The two pointers are written only when withoutOutputs is set, which is why
        // FillFunctionBlock can pass null for both. Without an output row they keep the 0 that
        // FillFunction gave them; with several, the last one counts.
        if (withoutOutputs && p->m_RefParDirection == kDirectionOutput) {
            *returnType = p->m_RefDefType;
            *returnLibrary = p->m_RefLibrary;
            continue;
        }
        const std::string type = lookups.InstanceTypeName(p->m_RefParamInstance, p->m_RefDefType, p->m_RefLibrary);
        const std::string direction = ParameterDirectionWord(p->m_RefParDirection);
        // Unknown direction codes give an empty word and are caught here. A refusal leaves a
        // half-built list in m_strLine; both callers build the list in a writer of their own and
        // drop it then.
        if (p->m_Name.empty() || type.empty() || direction.empty() ||
            (p->m_RefParamInstance != kInstanceType && p->m_RefParamInstance != kInstanceBlock) || p->m_Order < 0)
            return Refuse(3959, p->m_Name, p->m_RefParameter);
        // Only data types of the project itself are collected. For a block instance m_RefDefType
        // is a POU reference, and adding it could pull in an unrelated type that has the same
        // number.
        if (p->m_RefLibrary <= 0 && p->m_RefParamInstance == kInstanceType) used.push_back(p->m_RefDefType);
        Word("FFB_PARAM:");
        Word(p->m_Name);
        Word(",");
        Word(type);
        Word(",");
        Ruk_CObList dimensions;
        // A failed call is not an error here: the parameter is written without dimensions.
        if (m_pServer->DsGetDimensionForParameter(dimensions, p->m_RefParameter))
            for (const auto* d : dimensions.OfType<Ruk_CTFFBParameterDimension>())
                Dimension(d->m_Start, d->m_End, d->m_Order);
        KeyValue("ORDER:", std::to_string(p->m_Order));
        Word(",");
        Word(direction);
        Word(",");
        QuotedText(p->m_ShortName);
        Word(",");
        Comment("SINGLETEXTLINE:", p->m_SingleTextLine);
        Word(",");
        Number(p->m_StringSize);
        Word(",");
        Number(p->m_RefParamInstance);
        Word(",");
        StringText(p->m_InitValue);
        Word(",");
        Number(p->m_Extend);
        Word(",");
        Number(p->m_NbMaxExtend);
        Word(",");
        QuotedText(lookups.LibraryText(p->m_RefLibrary));
        Word(";");
        NewLine();
    }
    Word("[END_FFB_PARAM_LIST]");
    NewLine();
    return true;
}

bool Jal_CPouDescWriter::FillProgram(const Ruk_CTPOU& row, Jal_CLookups& lookups) {
    Ruk_CObList rows;
    const Ruk_CTPrograms* program = nullptr;
    if (m_pServer->DsGetPrograms(rows, row.m_RefPOUs)) program = rows.GetAt<Ruk_CTPrograms>(0);
    if (!program) return Refuse(3965, row.m_Name, row.m_RefPOUs);
    // A reference of 0 means no father. A father that is set but has no name is refused, because
    // Order finds fathers by name and would take an empty one for a program without a father.
    if (program->m_RefFather > 0) {
        m_strFather = lookups.PouName(program->m_RefFather);
        if (m_strFather.empty()) return Refuse(3965, row.m_Name, row.m_RefPOUs);
    }
    Word("P");
    OrderBlock(program->m_Order);
    return true;
}

bool Jal_CPouDescWriter::FillFunction(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used) {
    Ruk_CObList rows;
    const Ruk_CTFunctions* function = nullptr;
    if (m_pServer->DsGetFunctions(rows, row.m_RefPOUs)) function = rows.GetAt<Ruk_CTFunctions>(0);
    if (!function) return Refuse(3966, row.m_Name, row.m_RefPOUs);
    // The return type is known only after the parameter rows were read, yet it stands in front of
    // the list in the text. So the list is built in a second writer and appended further down.
    Jal_CPouDescWriter list(m_pServer);
    int32_t returnType = 0, returnLibrary = 0;
    if (!list.ParameterList(row.m_RefPOUs, true, lookups, used, &returnType, &returnLibrary)) return false;
    const std::string library = lookups.LibraryText(returnLibrary);
    // A return type from a library that is not attached is refused, as the text could not say
    // where the type comes from.
    if (returnLibrary > 0 && library.empty()) return Refuse(3966, row.m_Name, row.m_RefPOUs);
    const std::string type = returnLibrary > 0 ? lookups.LibraryTypeName(returnLibrary, returnType)
                                               : lookups.TypeName(returnType);
    // ParameterList skips the output row before it collects types, so the return type has to be
    // added here.
    if (returnLibrary <= 0) used.push_back(returnType);
    if (type.empty() || function->m_IdentifierNb < 0 || function->m_ConvDirection < 0)
        return Refuse(3966, row.m_Name, row.m_RefPOUs);
    Word("F");
    Word(type);
    Word(",");
    QuotedText(library);
    Word(",");
    NewLine();
    m_strLine += list.m_strLine;
    Word(",");
    Number(function->m_IdentifierNb);
    Word(",");
    Help(function->m_Help);
    Word(",");
    Word(function->m_Keyword);
    Word(",");
    Number(function->m_ConvDirection);
    return true;
}

bool Jal_CPouDescWriter::FillFunctionBlock(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used) {
    Ruk_CObList rows;
    const Ruk_CTFunctionBlocks* block = nullptr;
    if (m_pServer->DsGetFunctionBlocks(rows, row.m_RefPOUs)) block = rows.GetAt<Ruk_CTFunctionBlocks>(0);
    if (!block) return Refuse(3967, row.m_Name, row.m_RefPOUs);
    if (block->m_RefFather > 0) {
        m_strFather = lookups.PouName(block->m_RefFather);
        if (m_strFather.empty()) return Refuse(3967, row.m_Name, row.m_RefPOUs);
    }
    // Flag is given this value further down, so a negative one is refused before the list is
    // built.
    if (block->m_InitInstance < 0) return Refuse(3967, row.m_Name, row.m_RefPOUs);
    Jal_CPouDescWriter list(m_pServer);
    // Outputs stay in the list for a block, so no return type is asked for.
    if (!list.ParameterList(row.m_RefPOUs, false, lookups, used, nullptr, nullptr)) return false;
    Word("FB");
    NewLine();
    m_strLine += list.m_strLine;
    Word(",");
    Number(block->m_IdentifierNb);
    Word(",");
    Help(block->m_Help);
    Word(",");
    Word(block->m_Keyword);
    Word(",");
    Flag(block->m_InitInstance);
    Word(",");
    // The block's father is written here but plays no part in Order, which sorts blocks by their
    // instance parameters alone.
    OrderBlock(block->m_Order);
    Word(",");
    Number(block->m_SFCFactor);
    return true;
}

bool Jal_CPouDescWriter::Fill(const Ruk_CTPOU& row, Jal_CLookups& lookups, Jal_CUsedTypes& used) {
    Clear();
    // Reference, kind and name are kept beside the text because Order sorts by them; the father's
    // name is added by the program and block branches.
    m_lRefPOU = row.m_RefPOUs;
    m_nKind = row.m_RefPOUtype;
    m_strName = row.m_Name;
    const std::string language = lookups.LanguageName(row.m_RefLanguage);
    if (row.m_Name.empty() || language.empty() || row.m_Order < 0) return Refuse(3964, row.m_Name, row.m_RefPOUs);
    Word(row.m_Name);
    Word(",");
    bool ok = true;
    switch (row.m_RefPOUtype) {
    case kProgram: ok = FillProgram(row, lookups); break;
    case kFunction: ok = FillFunction(row, lookups, used); break;
    case kFunctionBlock: ok = FillFunctionBlock(row, lookups, used); break;
    default: break;  // no kind text and no body
    }
    // The line is only half built at this point. Jal_CPouWriter::Load drops it together with the
    // entries before it.
    if (!ok) return false;
    Word(",");
    Word(language);
    Word(",");
    KeyValue("ORDER:", std::to_string(row.m_Order));
    Word(",");
    Comment("DESCRIPTION:", row.m_Comment);
    Word(",");
    QuotedText(row.m_Password);
    Word(",");
    Flag(row.m_Encrypted);
    Word(",");
    Comment("SINGLETEXTLINE:", row.m_SingleTextLine);
    Word(";");
    NewLine();
    return true;
}

bool Jal_CPouWriter::Load(int32_t resource, Jal_CLookups& lookups, Jal_CUsedTypes& used,
                          std::vector<int32_t>& pous) {
    m_Entries.clear();
    Ruk_CObList rows;
    if (!m_pServer || !m_pServer->DsGetPOUs(rows, resource)) return false;
    for (const auto* row : rows.OfType<Ruk_CTPOU>()) {
        auto entry = std::make_unique<Jal_CPouDescWriter>(m_pServer);
        if (!entry->Fill(*row, lookups, used)) {
            m_Entries.clear();
            return false;
        }
        // The references are passed on in row order, before Order moves the entries. LoadData
        // later reads the local variables by them, so only the set of POUs has to match, not their
        // order in the text.
        pous.push_back(row->m_RefPOUs);
        m_Entries.push_back(std::move(entry));
    }
    // A cycle of blocks or an unknown father empties the list just as a refused row does.
    if (!Order()) {
        m_Entries.clear();
        return false;
    }
    return true;
}

// Visits a block after the blocks of its instance parameters; false on a
// cycle.
bool Jal_CPouWriter::Visit(size_t block, std::vector<bool>& done, std::vector<bool>& marked,
                           std::vector<size_t>& out) {
    // A block is marked on entry and done only after its parts. If B1 has instances of B2 and B3,
    // and both of these have one of B4, the result is B4, B2, B3, B1: when B3 comes to B4 it is
    // already done and passed over. If B2 had an instance of B1 instead, B1 would be marked but
    // not done, which is a cycle.
    marked[block] = true;
    Ruk_CObList rows;
    m_pServer->DsGetParametersInstanceOfPOU(rows, m_Entries[block]->m_lRefPOU);
    for (const auto* p : rows.OfType<Ruk_CQParameterOfFFB>()) {
        // Blocks from a library are not among the entries, and their reference could equal that of
        // a block of this resource.
        if (p->m_RefLibrary != 0) continue;
        for (size_t i = 0; i < m_Entries.size(); ++i) {
            if (m_Entries[i]->m_nKind != kFunctionBlock || m_Entries[i]->m_lRefPOU != p->m_RefDefType || done[i])
                continue;
            // The test for done blocks above has to come first. Marks are not taken back, so
            // without it a part shared by two blocks would be taken for a cycle.
            if (marked[i]) return false;
            if (!Visit(i, done, marked, out)) return false;
        }
    }
    out.push_back(block);
    done[block] = true;
    return true;
}

bool Jal_CPouWriter::Order() {
    // Puts function blocks first, then functions and programs without a father in row order, then
    // child programs, and entries of another kind last. The entries are moved only at the end, so
    // a failure leaves them as they were.
    const size_t n = m_Entries.size();
    std::vector<bool> done(n, false);
    std::vector<size_t> a, f, b;
    for (size_t i = 0; i < n; ++i) {
        const auto& e = *m_Entries[i];
        if (e.m_nKind == kFunction || (e.m_nKind == kProgram && e.m_strFather.empty())) {
            a.push_back(i);
            done[i] = true;
        } else if (e.m_nKind == kFunctionBlock) {
            f.push_back(i);
        }
    }
    for (const size_t block : f) {
        if (done[block]) continue;
        // The marks start afresh for each block that is still open, while done carries over and
        // keeps a block from being listed twice.
        std::vector<bool> marked(n, false);
        if (!Visit(block, done, marked, b)) return false;
    }
    std::map<std::string, size_t> byName;
    for (size_t i = 0; i < n; ++i) {
        // A program that is its own father fails even when a child of it
        // already pulled it forward.
        if (m_Entries[i]->m_nKind == kProgram && m_Entries[i]->m_strName == m_Entries[i]->m_strFather) return false;
        // All kinds go into the map, and emplace keeps the first entry of a name.
        byName.emplace(m_Entries[i]->m_strName, i);
    }
    std::set<std::string> inA;
    for (const size_t i : a) inA.insert(m_Entries[i]->m_strName);
    for (size_t i = 0; i < n; ++i) {
        const auto& e = *m_Entries[i];
        if (done[i] || e.m_nKind != kProgram) continue;
        // Brings a father forward that has no place yet. With the rows C (father P), P (father M)
        // and M, the list starts as M; C first pulls in P and then follows it, giving M, P, C.
        // When the loop comes to P it is done and skipped.
        if (!inA.count(e.m_strFather)) {
            const auto father = byName.find(e.m_strFather);
            // The father has to be one of the entries of this same resource; otherwise the order
            // fails.
            if (father == byName.end()) return false;
            a.push_back(father->second);
            inA.insert(e.m_strFather);
            done[father->second] = true;
        }
        a.push_back(i);
        inA.insert(e.m_strName);
        done[i] = true;
    }
    std::vector<std::unique_ptr<Jal_CPouDescWriter>> ordered;
    for (const size_t i : b) ordered.push_back(std::move(m_Entries[i]));
    for (const size_t i : a)
        if (m_Entries[i]) ordered.push_back(std::move(m_Entries[i]));
    // Entries of another kind have no place in the order: they keep theirs at the end.
    for (auto& e : m_Entries)
        if (e) ordered.push_back(std::move(e));
    m_Entries = std::move(ordered);
    return true;
}

void Jal_CPouWriter::Write(std::FILE* file) {
    SectionLine(file, "[POU]");
    for (const auto& entry : m_Entries) entry->Write(file);
    SectionLine(file, "[END_POU]");
}

// ---- resource ----

namespace {

// The ten target compiler parameters, in the order of the "PROPTGT:" line.
constexpr const char* kCompilerParameters[] = {
    "CompilerNbPass",     "CompilerConstant", "CompilerLabel",      "CompilerCopy",    "CompilerExpression",
    "CompilerDeadCode",   "CompilerArithmetic", "CompilerBoolean",  "CompilerBDD",     "CompilerNoSFC",
};

}  // namespace

// One look-up object serves the whole resource; Load also hands it to the POU writer, so the name
// lists are shared instead of being read twice.
Jal_CResWriter::Jal_CResWriter(int32_t resource, int withTarget, Ruk_CDataServer* server)
    : Jal_CTextWriter(server),
      m_lRefResource(resource),
      m_nWithTarget(withTarget),
      m_pLookups(std::make_unique<Jal_CLookups>(server)),
      m_Pous(server) {}

Jal_CResWriter::~Jal_CResWriter() = default;

bool Jal_CResWriter::Load(Jal_CUsedTypes& used) {
    if (!m_pServer) return false;
    // The order matters: LoadHeader finds the target that LoadProperties needs, and the POU load
    // fills m_PouRefs, from which LoadData reads the local variables. The chain stops at the first
    // step that fails.
    return LoadHeader() && m_Pous.Load(m_lRefResource, *m_pLookups, used, m_PouRefs) && LoadGroups() &&
           LoadData(used) && LoadDevices() && LoadProperties() && LoadCode();
}

bool Jal_CResWriter::LoadHeader() {
    Ruk_CObList rows;
    const Ruk_CTResource* resource = nullptr;
    if (m_pServer->DsGetAResource(rows, m_lRefResource)) resource = rows.GetAt<Ruk_CTResource>(0);
    if (!resource) {
        Jal_ShowError(Jal_Text(4015));
        return false;
    }
    m_lRefConfiguration = resource->m_RefConfiguration;
    Ruk_CObList configurations;
    // A configuration that cannot be read is no failure in itself. It matters when the target line
    // is wanted, and LoadProperties then leaves the compiler parameters empty if no target is
    // known.
    if (m_pServer->DsGetAConfiguration(configurations, m_lRefConfiguration))
        if (const auto* c = configurations.GetAt<Ruk_CTConfiguration>(0)) m_lRefTarget = c->m_RefTarget;
    Line line;
    if (m_nWithTarget) {
        Ruk_CObList targets;
        const Ruk_CTTarget* target = nullptr;
        if (m_lRefTarget > 0 && m_pServer->DsGetATarget(targets, m_lRefTarget)) target = targets.GetAt<Ruk_CTTarget>(0);
        // Only an export with a target line insists on the target; without m_nWithTarget this is
        // never asked.
        if (!target) return false;
        line.Target(plat::text::ToUpperAscii(target->m_Name));
    }
    if (resource->m_Name.empty() || resource->m_ResourceNb < 0)
        return Refuse(3968, resource->m_Name, m_lRefResource);
    line.KeyValue("NAME:", resource->m_Name);
    line.KeyValue("NUM:", std::to_string(resource->m_ResourceNb));
    line.Comment("DESCRIPTION:", resource->m_Comment);
    line.Comment("PASS:", resource->m_Password);
    line.Comment("SINGLETEXTLINE:", resource->m_SingleTextLine);
    line.Flag(resource->m_ReadOnly);
    line.NewLine();
    m_strHeader = line.Text();
    return true;
}

bool Jal_CResWriter::LoadGroups() {
    Ruk_CObList rows;
    if (!m_pServer->DsGetGroups(rows, m_lRefResource)) return false;
    Line line;
    for (const auto* g : rows.OfType<Ruk_CTGroup>()) {
        if (g->m_Name.empty()) return Refuse(3961, g->m_Name, g->m_RefGroup);
        line.Word(g->m_Name);
        line.Word(",");
        line.Comment("SINGLETEXTLINE:", g->m_SingleTextLine);
        line.Word(";");
        line.NewLine();
    }
    // Stored only after the last group passed, so a refused group leaves the member unchanged.
    m_strGroups = line.Text();
    return true;
}

bool Jal_CResWriter::AddVariable(const Ruk_CTSymbols& v, Jal_CUsedTypes& used) {
    // The channel variables of a device instance are not declared: the
    // instance makes them again when it is imported.
    if (v.m_RefVarInstance == RUK_VAR_IMPLICIT_IO) return true;
    const std::string type = m_pLookups->InstanceTypeName(v.m_RefVarInstance, v.m_RefDefType, v.m_RefLibrary);
    const std::string attribute = AttributeWord(v.m_RefAttribute);
    const std::string direction = VariableDirectionWord(v.m_RefDirection);
    // The attribute and direction words are empty for unknown codes, so such codes are refused
    // here instead of leaving a blank place in the line.
    if (v.m_Name.empty() || type.empty() || attribute.empty() || direction.empty() || v.m_Order < 0)
        return Refuse(3955, v.m_Name, v.m_RefSymbols);
    // The same rule as for parameters: block instances and library types are left out of the list
    // of used types.
    if (v.m_RefLibrary <= 0 && v.m_RefVarInstance == kInstanceType) used.push_back(v.m_RefDefType);
    Line line;
    line.Word("VAR:");
    line.Word(v.m_Name);
    line.Word(",");
    line.Word(type);
    line.Word(",");
    Ruk_CObList dimensions;
    if (m_pServer->DsGetDimensionForSymbols(dimensions, v.m_RefSymbols))
        for (const auto* d : dimensions.OfType<Ruk_CTDimension>()) line.Dimension(d->m_Start, d->m_End, d->m_Order);
    line.QuotedText(v.m_InitialValue);
    line.Word(",");
    line.Word(attribute);
    line.Word(",");
    line.Word(direction);
    line.Word(",");
    // Only a local variable names its POU; for the other scopes the place stays blank.
    line.Word(v.m_RefScope == kScopeLocal ? m_pLookups->PouName(v.m_RefResourcePOU) : std::string());
    line.Word(",");
    line.QuotedText(v.m_Alias);
    line.Word(",");
    line.Number(v.m_StringSize);
    line.Word(",");
    line.Word(m_pLookups->GroupName(m_lRefResource, v.m_RefGroup));
    line.Word(",");
    line.StringText(v.m_UserAddress);
    line.Word(",");
    line.StringText(v.m_Wiring);
    line.Word(",");
    line.Number(v.m_RefVarInstance);
    line.Word(",");
    line.Comment("SINGLETEXTLINE:", v.m_SingleTextLine);
    line.Word(",");
    line.Flag(v.m_IsRetain);
    line.Word(",");
    line.Number(v.m_Order);
    line.Word(",");
    line.QuotedText(m_pLookups->LibraryText(v.m_RefLibrary));
    line.Word(",");
    line.Number(v.m_Hook);
    line.Word(",");
    line.Number(v.m_CRCInitValueDim);
    line.Word(",");
    line.Number(v.m_CRCInitValueType);
    line.Word(";");
    line.NewLine();
    // Appended only as a complete line, so the globals and locals that LoadData passes in simply
    // follow one another.
    m_strData += line.Text();
    return true;
}

bool Jal_CResWriter::LoadData(Jal_CUsedTypes& used) {
    // AddVariable appends to this text, so a second load would otherwise repeat the variables of
    // the first.
    m_strData.clear();
    Ruk_CObList globals;
    if (!m_pServer->DsGetGlobalVariablesFromResource(globals, m_lRefResource)) return false;
    for (const auto* v : globals.OfType<Ruk_CTSymbols>())
        if (!AddVariable(*v, used)) return false;
    // Locals follow the globals, POU by POU, in the order the POU rows were read.
    for (const int32_t pou : m_PouRefs) {
        Ruk_CObList locals;
        if (!m_pServer->DsGetLocalVariablesFromAPOU(locals, pou)) return false;
        for (const auto* v : locals.OfType<Ruk_CTSymbols>())
            if (!AddVariable(*v, used)) return false;
    }
    return true;
}

bool Jal_CResWriter::AddChannels(int32_t instance, int32_t subIndex, std::string& io) {
    Ruk_CObList rows;
    // A failed call leaves the device without channel lines and does not stop the load.
    if (!m_pServer->DsGetIOSymbolsAndSymbolsForDeviceInstance(rows, instance)) return true;
    for (const auto* c : rows.OfType<Ruk_CQIOSymbolsAndSymbols>()) {
        if (c->m_RefVarInstance != kInstanceType) continue;  // block instances are not wired
        Ruk_CObList symbols;
        const Ruk_CTSymbols* v = nullptr;
        // Name and scope come from the variable's own row, read for each channel. If it is gone,
        // the message shows the wiring, as there is no name to show.
        if (m_pServer->DsGetASymbol(symbols, c->m_RefSymbols)) v = symbols.GetAt<Ruk_CTSymbols>(0);
        if (!v) return Refuse(3962, c->m_Wiring, c->m_RefSymbols);
        Line line;
        line.Word("IO:");
        line.Word(v->m_Name);
        line.Word(",");
        line.Word(v->m_RefScope == kScopeLocal ? m_pLookups->PouName(v->m_RefResourcePOU) : std::string());
        line.Word(",");
        // Gains and offset go out twice, here as whole numbers and after the order as
        // floating-point values, each at its own place.
        line.Number(c->m_Gaina);
        line.Word(",");
        line.Number(c->m_Gainb);
        line.Word(",");
        line.Number(c->m_Offset);
        line.Word(",");
        line.Word(c->m_RefConvFunction > 0 ? m_pLookups->PouName(c->m_RefConvFunction) : std::string());
        line.Word(",");
        line.Number(c->m_Order);
        line.Word(",");
        line.Float(c->m_Gainaf);
        line.Word(",");
        line.Float(c->m_Gainbf);
        line.Word(",");
        line.Float(c->m_Offsetf);
        line.Word(",");
        // Ties the line to its part of a complex device: the part's order, or -1 for a simple
        // device.
        line.Number(subIndex);
        line.Word(";");
        line.NewLine();
        io += line.Text();
    }
    return true;
}

bool Jal_CResWriter::AddOemParameters(int32_t instance, int32_t subIndex, std::string& oem) {
    Ruk_CObList rows;
    if (!m_pServer->DsGetInstanceOfOemParameters(rows, instance)) return true;
    for (const auto* p : rows.OfType<Ruk_CTInstanceOfOemParameters>()) {
        const std::string name = m_pLookups->OemParameterName(p->m_RefOemParameter);
        // There is no name to show in this case, so the message identifies the parameter by its
        // reference alone.
        if (name.empty()) return Refuse(3963, name, p->m_RefOemParameter);
        Line line;
        line.Word("OEMPARA:");
        line.Word(name);
        line.Word(",");
        line.StringValue(p->m_Value);  // '' for an empty value, which the reader needs
        line.Word(",");
        line.Number(subIndex);
        line.Word(";");
        line.NewLine();
        oem += line.Text();
    }
    return true;
}

bool Jal_CResWriter::AddDevice(const Ruk_CQDeviceForResource& d, const std::vector<Ruk_CTComplexInstList*>& parts) {
    if (d.m_PackageName.empty() || d.m_DriverName.empty() || d.m_Name.empty() || d.m_Index < 0 ||
        d.m_NbOfChannels < 0)
        return Refuse(3958, d.m_Name, d.m_RefInstance);
    Line line;
    line.Word("DEV:");
    line.Word(d.m_PackageName);
    line.Word(",");
    line.Word(d.m_DriverName);
    line.Word(",");
    line.Word(d.m_Name);
    line.Word(",");
    line.Number(d.m_Index);
    line.Word(",");
    line.Number(d.m_NbOfChannels);
    line.Word(",");
    line.Flag(d.m_Virtual);
    line.Word(";");
    line.NewLine();
    // Channels and parameters are read together for each part, but all IO lines stand before the
    // OEMPARA lines, hence two buffers. A complex device with the parts 0 and 1 gives its DEV
    // line, the channels of 0 and 1, the parameters of 0 and 1, and last its own parameters with
    // -1.
    std::string io, oem;
    if (d.m_IsSimple) {
        if (!AddChannels(d.m_RefInstance, -1, io) || !AddOemParameters(d.m_RefInstance, -1, oem)) return false;
    } else {
        for (const auto* part : parts) {
            // The list holds the parts of all complex devices of the resource, so those of other
            // devices are passed over.
            if (part->m_RefCpxInstance != d.m_RefInstance) continue;
            if (!AddChannels(part->m_RefSpleInstance, part->m_Order, io) ||
                !AddOemParameters(part->m_RefSpleInstance, part->m_Order, oem))
                return false;
        }
        if (!AddOemParameters(d.m_RefInstance, -1, oem)) return false;
    }
    // Reached only when every channel and parameter passed, so a refused device adds nothing to
    // the text.
    m_strDevices += line.Text() + io + oem;
    return true;
}

bool Jal_CResWriter::LoadDevices() {
    m_strDevices.clear();
    Ruk_CObList complex, devices;
    if (!m_pServer->DsGetComplexInstanceListForResource(complex, m_lRefResource)) return false;
    if (!m_pServer->DsGetDevicesForResource(devices, m_lRefResource)) return false;
    // These are plain pointers to rows that the list complex owns, so it has to live until the
    // last AddDevice call.
    const auto parts = complex.OfType<Ruk_CTComplexInstList>();
    std::set<int32_t> simpleParts;
    // The parts of complex devices are written under their complex device. Collecting them here
    // keeps them from getting a DEV line of their own as well.
    for (const auto* p : parts) simpleParts.insert(p->m_RefSpleInstance);
    for (const auto* d : devices.OfType<Ruk_CQDeviceForResource>())
        if (!simpleParts.count(d->m_RefInstance) && !AddDevice(*d, parts)) return false;
    return true;
}

bool Jal_CResWriter::LoadProperties() {
    Ruk_CObList rows;
    const Ruk_CTResourceProperties* p = nullptr;
    if (m_pServer->DsGetResourceProperties(rows, m_lRefResource)) p = rows.GetAt<Ruk_CTResourceProperties>(0);
    // A resource without a properties row fails the load, since the whole line is built from it.
    if (!p) return false;
    Line line;
    line.Word("PROP:");
    line.Flag(p->m_Test);
    const auto sep = [&] { line.Word(","); };
    sep(); line.Flag(p->m_TrigCycles);
    sep(); line.Number(p->m_CyTiming);
    sep(); line.Flag(p->m_DeErrors);
    sep(); line.Number(p->m_NbStErrors);
    sep(); line.Flag(p->m_ExecMode);
    sep(); line.StringText(p->m_MemRetain);
    sep(); line.Flag(p->m_EmbedTable);
    sep(); line.Number(p->m_TypeEmbedTable);
    sep(); line.Flag(p->m_EmbedSource);
    sep(); line.Flag(p->m_SimulationCode);
    sep(); line.Number(p->m_SFCGain);
    sep(); line.Number(p->m_SFCOffset);
    // These flags carry no keyword; their place in the line alone tells them apart. Inserting or
    // removing one shifts every value after it.
    for (const int32_t flag : {p->m_EmbeddedSFC, p->m_ReadableImage, p->m_RealImage, p->m_LocExp, p->m_Unlab,
                               p->m_AriOpe, p->m_BooOpe, p->m_BooExp, p->m_GloExp, p->m_VarCpy, p->m_UnCod,
                               p->m_MapFile, p->m_DumpPOU, p->m_DumpConfiguration, p->m_DumpNetwork,
                               p->m_CompileIncrementally, p->m_LinkIncrementally}) {
        sep();
        line.Flag(flag);
    }
    sep(); line.Word("");  // always empty
    sep(); line.Flag(p->m_CheckArray);
    sep(); line.Flag(p->m_ArrStr);
    sep(); line.Number(p->m_OnLineMemory);
    sep(); line.Number(p->m_OnLineMemoryVariable);
    line.Word(";");
    line.NewLine();

    // The target compiler parameters of the resource, which the reader
    // expects after the properties line.
    Ruk_CObList values;
    // The result is not looked at: without rows, each of the ten values below is written as an
    // empty literal.
    m_pServer->DsGetInstanceOfResParametersForAResource(values, m_lRefResource);
    const auto instances = values.OfType<Ruk_CTInstanceOfResParameters>();
    line.Word("PROPTGT:");
    bool first = true;
    for (const char* name : kCompilerParameters) {
        if (!first) sep();
        first = false;
        int32_t definition = 0;
        std::string value;
        // A parameter that the target does not define keeps an empty value. If several rows match
        // a definition, the last one counts, because the loop goes on after a match.
        if (m_lRefTarget > 0 && m_pServer->DsIsResParaExisting(name, m_lRefTarget, definition) && definition > 0)
            for (const auto* v : instances)
                if (v->m_RefPara == definition && v->m_RefResource == m_lRefResource) value = v->m_Value;
        // StringValue writes '' even for an empty value, so the line holds ten literals and nine
        // commas whatever the target defines.
        line.StringValue(value);
    }
    line.Word(";");
    line.NewLine();
    m_strProperties = line.Text();
    return true;
}

bool Jal_CResWriter::LoadCode() {
    Ruk_CObList rows;
    if (!m_pServer->DsGetCodeForResource(rows, m_lRefResource)) return false;
    Line line;
    for (const auto* c : rows.OfType<Ruk_CQGetTypeCodeResource>()) {
        // One name to a line, without separators. An empty name is left out by QuotedText and
        // leaves only the line end.
        line.QuotedText(c->m_Name);
        line.NewLine();
    }
    m_strCode = line.Text();
    return true;
}

void Jal_CResWriter::Write(std::FILE* file) {
    // Everything sent here was built by Load, which has to succeed first. The header follows [RES]
    // directly, without markers of its own, and the sections come in a fixed order even when they
    // are empty.
    const auto put = [file](const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); };
    SectionLine(file, "[RES]");
    put(m_strHeader);
    m_Pous.Write(file);
    SectionLine(file, "[GROUP]");
    put(m_strGroups);
    SectionLine(file, "[END_GROUP]");
    SectionLine(file, "[DATA]");
    put(m_strData);
    SectionLine(file, "[END_DATA]");
    SectionLine(file, "[DEVICE_USED]");
    put(m_strDevices);
    SectionLine(file, "[END_DEVICE_USED]");
    SectionLine(file, "[PROPERTIES]");
    put(m_strProperties);
    SectionLine(file, "[END_PROPERTIES]");
    SectionLine(file, "[CODE]");
    put(m_strCode);
    SectionLine(file, "[END_CODE]");
    SectionLine(file, "[END_RES]");
}
