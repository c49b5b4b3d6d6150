/*
 * Reads one target out of a project database and writes its definition as a text file of tagged
 * sections with Key=value lines. StartExport drives it all: it backs up the database, connects,
 * finds the target, and collects the text in a Lines object while the connection is open. The disk
 * is touched after the disconnect, through a temporary file. TypeClosure works out which types
 * have to be written and in what order; it is filled with Add, then settled with Close, and its
 * lists and names are used after that. Type, format and access references are turned into names
 * through lookups read once at the start.
 */
#include "tools/mavi/MAVI_CExport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "database/recordsets/architecture/Ruk_CTPOU.h"
#include "database/recordsets/architecture/Ruk_Networks.h"
#include "database/recordsets/devices/Ruk_DefinesAndCodes.h"
#include "database/recordsets/targets/Ruk_CTTarget.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/types/Ruk_CQParameterOfFFB.h"
#include "database/recordsets/types/Ruk_CTArrayDimension.h"
#include "database/recordsets/types/Ruk_CTDefinitionType.h"
#include "database/recordsets/types/Ruk_CTFields.h"
#include "database/recordsets/types/Ruk_CTFunctionBlocks.h"
#include "database/recordsets/types/Ruk_CTFunctions.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "tools/mavi/Mavi_Lines.h"

namespace fs = std::filesystem;

namespace {

// Any nonzero flag counts as set, so 1 and -1 both give "Yes".
std::string YesNo(int32_t flag) { return flag ? "Yes" : "No"; }

// Values compared with a POU's m_RefPOUtype. They decide which kind of section the POU gets; a POU
// of another kind gets none.
constexpr int32_t kFunctionKind = 2, kFunctionBlockKind = 3, kConversionKind = 4;
// This direction is the result when the POU is a function, but an ordinary "Output" when it is a
// function block.
constexpr int32_t kResultDirection = 3;
// A StringLength line is written next to a type when the type's reference equals this value.
constexpr int32_t kStringTypeRef = 6;

// The lines of one file, each ended with CR LF.
class Lines {
public:
    void Add(const std::string& line) { m_text += line + "\r\n"; }
    // Writes the line even when the value is empty, as in "NewBindConsUpd=". KeyIfAny is the
    // variant that drops the line instead.
    void Key(const std::string& key, const std::string& value) { Add(key + "=" + value); }
    void Key(const std::string& key, int32_t value) { Key(key, std::to_string(value)); }
    void KeyIfAny(const std::string& key, const std::string& value) {
        if (!value.empty()) Key(key, value);
    }
    // Closes a section with "[end]" and one blank line, so the next tag starts after a gap.
    void End() {
        Add("[end]");
        Add("");
    }
    // Appends text as it stands, for text that already carries its own line ends; Add would put a
    // second CR LF behind it.
    void Raw(const std::string& text) { m_text += text; }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Maps the number in column `reference` to the text in column "Name" for the whole table. If two
// rows share a number, the later one wins. The names are copied, so the map stays usable after the
// recordset closes.
std::map<int32_t, std::string> ReadNames(dao::Database* db, const char* table, const char* reference) {
    std::map<int32_t, std::string> names;
    dao::Recordset rs(db);
    rs.OpenTable(table, "", "");
    for (; !rs.IsEOF(); rs.MoveNext())
        names[static_cast<int32_t>(rs.GetFieldValue(reference).AsInt64())] = rs.GetFieldValue("Name").AsText();
    return names;
}

// An unknown reference gives an empty string rather than an error, so the caller writes a key with
// nothing after the "=".
std::string NameOf(const std::map<int32_t, std::string>& names, int32_t reference) {
    const auto found = names.find(reference);
    return found == names.end() ? std::string() : found->second;
}

// The user types that the target's POU parameters and devices use, closed
// over array elements and structure fields and ordered so that every type
// comes after the types it is made of: the element structures (structures
// that arrays are made of) first, then the arrays, then the other
// structures. The rows belong to `m_all`.
class TypeClosure {
public:
    using Rows = std::vector<Ruk_CTDefinitionType*>;

    // Keeps a reference to the server and queries it from Add and Fields, so the server must
    // outlive this object and stay connected while they are called.
    explicit TypeClosure(Ruk_CDataServer& server) : m_server(server) {}

    // A type in use (the discovery of step key, 0, 0), or a level
    // adjustment for a structure `key` met inside the structure `container`
    // at level `level`. True when a row of the key is an array or a
    // structure.
    bool Add(int32_t key, int32_t container = 0, int32_t level = 0) {
        // The type rows are loaded on the first call. The lists hold pointers into m_all, so it
        // must not be cleared or refilled while they are in use.
        if (m_all.IsEmpty()) m_server.DsGetTypes(m_all, nullptr);
        bool compound = false;
        for (auto* row : m_all.OfType<Ruk_CTDefinitionType>()) {
            if (row->m_RefDefType != key) continue;
            // Worked out afresh for each row, so a second row with the same key is not listed
            // twice. Compound types already listed still make the method return true, which lets
            // the callers descend into them again.
            const bool listed = In(structures, key) || In(arrays, key);
            if (row->m_RefDataType == RUK_DATATYPE_ARRAY) {
                if (!listed) arrays.push_back(row);
                compound = true;
            } else if (row->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
                if (!listed && container == 0) {
                    // A newly found structure starts with its own reference as its level. Later
                    // adjustments only lower it, and lower levels are written first.
                    row->m_lSortKey = row->m_RefDefType;
                    structures.push_back(row);
                } else if (container > 0 && row->m_lSortKey >= container) {
                    // Puts the inner structure just below its container's reference. Structure 15
                    // inside structure 12 starts at 15, and since 15 >= 12 it drops to 11 and
                    // sorts before 12.
                    row->m_lSortKey = container - 1;
                } else if (container > 0 && row->m_lSortKey >= level) {
                    // Needed when the container itself has been lowered. If structure 12 now has
                    // level 9 and holds structure 15 at level 11, then 11 >= 12 fails but 11 >= 9
                    // holds, so 15 drops to 8 and still precedes 12.
                    row->m_lSortKey = level - 1;
                }
                compound = true;
            } else if (container == 0 && !listed && !In(others, key)) {
                // Types that are neither array nor structure are kept for their names and for the
                // set list. They are recorded during discovery, not during level adjustment.
                others.push_back(row);
            }
        }
        return compound;
    }

    // Closes the types found so far over array elements and structure
    // fields, moves the structures that arrays are made of to the element
    // structures, and orders both structure lists by level.
    void Close() {
        // An entry appended while the last one is handled is not visited.
        for (size_t i = 0; i < arrays.size(); ++i) {
            // Add may append to the list being walked, which would invalidate an iterator, hence
            // the index. With two arrays, a third one appended while the first is handled is still
            // visited, because `last` is worked out anew on each pass.
            const bool last = i + 1 == arrays.size();
            // The element type of an array is discovered like a type in direct use, with no
            // container.
            Add(arrays[i]->m_RefDefType1);
            if (last) break;
        }
        for (size_t i = 0; i < structures.size(); ++i) {
            const bool last = i + 1 == structures.size();
            AddFieldTypes(structures[i]->m_RefDefType);
            if (last) break;
        }
        // Runs after discovery, when the structures are listed with their starting levels. Each
        // pass reads the level as earlier passes left it, so a structure lowered by its container
        // passes the lower level on to its own fields.
        for (Ruk_CTDefinitionType* structure : Rows(structures))
            Levels(structure->m_RefDefType, structure->m_lSortKey);
        // Must follow the level pass, because Move takes structures out of the list that pass
        // walks.
        for (const Ruk_CTDefinitionType* array : arrays)
            CollectElements(array->m_RefDefType1, true);
        // The lowest level comes first, which puts an inner structure ahead of the one holding it.
        // The stable sort keeps entries of equal level in the order they were found.
        const auto byLevel = [](const Ruk_CTDefinitionType* a, const Ruk_CTDefinitionType* b) {
            return a->m_lSortKey < b->m_lSortKey;
        };
        std::stable_sort(structures.begin(), structures.end(), byLevel);
        std::stable_sort(elementStructures.begin(), elementStructures.end(), byLevel);
    }

    // A field of a structure as the export uses it.
    struct Field {
        // `owner` is the reference of the structure the field belongs to, the same for all fields
        // of one structure, while `type` is the field's own type.
        int32_t owner = 0, type = 0, stringSize = 0;
        std::string name, singleTextLine;
    };
    // The fields of a structure, in their order; none when they cannot be
    // read.
    std::vector<Field> Fields(int32_t structure) {
        // The rows live only for this call, so the values needed are copied out and the result
        // does not depend on them.
        Ruk_CObList rows;
        std::vector<Field> fields;
        if (!m_server.DsGetFieldsOfStructure(rows, structure)) return fields;
        for (const auto* f : rows.OfType<Ruk_CTFields>())
            fields.push_back({f->m_RefDefType, f->m_RefDefType1, f->m_StringSize, f->m_Name,
                              f->m_SingleTextLine});
        return fields;
    }

    // The name of a type from the lists (other types, arrays, structures,
    // element structures); empty when none holds it.
    std::string Name(int32_t reference) const {
        // The first list holding the reference decides. Element structures need their own entry
        // here because Move has taken them out of `structures`.
        for (const Rows* list : {&others, &arrays, &structures, &elementStructures})
            for (const Ruk_CTDefinitionType* row : *list)
                if (row->m_RefDefType == reference) return row->m_Name;
        return {};
    }

    // StartExport walks these lists directly to write the sections. The pointers are not owned by
    // the lists and are valid as long as this object lives.
    Rows arrays, structures, elementStructures, others;

private:
    static bool In(const Rows& rows, int32_t key) {
        return std::any_of(rows.begin(), rows.end(), [key](const Ruk_CTDefinitionType* row) {
            return row->m_RefDefType == key;
        });
    }
    // Discovers the type of each field and goes on into those Add reports as compound, so
    // structures nested at any depth are found. The recursion stops at types without compound
    // fields.
    void AddFieldTypes(int32_t structure) {
        for (const Field& field : Fields(structure))
            if (Add(field.type)) AddFieldTypes(field.type);
    }
    // A structure gets a level below that of every structure holding it.
    void Levels(int32_t structure, int32_t level) {
        const std::vector<Field> fields = Fields(structure);
        // A structure without fields is passed as its own container, which lowers it from its
        // starting level to one below its reference, for example from 12 to 11.
        if (fields.empty()) Add(structure, structure, level);
        for (const Field& field : fields)
            if (Add(field.type, structure, level)) Levels(field.type, level);
    }
    // Moves the structures of an array's element type (for the element
    // itself only through its first field) to the element structures.
    void CollectElements(int32_t type, bool first) {
        // `fields[i].owner` is `type` itself, so the Move in the loop moves the structure whose
        // fields were read, and the recursion then goes into the field's type. A type without
        // fields moves nothing.
        const std::vector<Field> fields = Fields(type);
        for (size_t i = 0; i < fields.size() && (!first || i == 0); ++i)
            if (Move(fields[i].owner)) CollectElements(fields[i].type, false);
    }
    // True when `key` is a structure that is now among the element structures, whether moved here
    // or earlier. The earlier case must also give true: from the second field on, the owner has
    // already been moved, and a false would keep the caller from descending into that field.
    bool Move(int32_t key) {
        if (structures.empty()) return false;
        Ruk_CTDefinitionType* row = nullptr;
        for (auto* candidate : m_all.OfType<Ruk_CTDefinitionType>())
            if (candidate->m_RefDefType == key &&
                candidate->m_RefDataType == RUK_DATATYPE_STRUCTURE) {
                row = candidate;
                break;
            }
        if (!row) return false;
        if (In(elementStructures, key)) return true;
        // Handled before the row is appended, so that what it refers to is listed ahead of it.
        CollectElements(row->m_RefDefType1, false);
        elementStructures.push_back(row);
        // A structure must stand in one of the two lists only, otherwise its section would be
        // written twice.
        std::erase_if(structures, [key](const Ruk_CTDefinitionType* entry) {
            return entry->m_RefDefType == key;
        });
        return true;
    }

    Ruk_CDataServer& m_server;
    Ruk_CObList m_all;
};

}  // namespace

// A number of -1 means the target is looked up by name; StartExport then stores the number it
// finds.
MAVI_CExport::MAVI_CExport(int32_t number, const std::string& name, Ruk_SettingsHandle* settings)
    : m_lNumber(number), m_strName(name), m_pServer(std::make_unique<Ruk_CDataServer>(1, settings)) {}

// Defined here, where Ruk_CDataServer is a complete type, as unique_ptr needs in order to delete
// it.
MAVI_CExport::~MAVI_CExport() = default;

// Puts the marker in front of each line, keeps the line ends of the text, and closes with one CR
// LF. "a\nb" becomes ";$$<a", LF, ";$$<b", CR LF. An empty text gives just the CR LF.
std::string MAVI_CExport::DescriptionBlockText(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
        out += ";$$<" + text.substr(start, end - start);
        start = end;
    }
    return out + "\r\n";
}

// Returns 1 when the file is in place, or 0 with the reason in m_strFailure. m_strProject and
// m_strFile must be set before the call.
int MAVI_CExport::StartExport() {
    std::string out;
    const int initialised = m_pServer->DsInitialization(out);
    // The user's copy of the database, made before any connection.
    mavi::BackUpProjectDatabase(m_strProject);
    // A failed initialisation skips the connection attempt, so there is nothing to disconnect on
    // this path.
    if (initialised != 1 || !m_pServer->DsConnect(m_strProject, 1, 0, nullptr, nullptr, 1)) {
        m_strFailure = "The project database of " + m_strProject + " cannot be opened.";
        return 0;
    }
    Ruk_CObList targets;
    m_pServer->DsGetTarget(targets);
    const Ruk_CTTarget* target = nullptr;
    for (const auto* row : targets.OfType<Ruk_CTTarget>()) {
        // A match by name sets the number, so the test below succeeds for the same row and both
        // ways of lookup end in one place.
        if (m_lNumber == -1 && row->m_Name == m_strName) m_lNumber = row->m_RefTarget;
        if (m_lNumber != -1 && row->m_RefTarget == m_lNumber) {
            target = row;
            break;
        }
    }
    // A target row read by name comes back with its stored name.
    Ruk_CObList stored;
    // `target` points into `targets` or `stored`, so both lists have to stay alive until the text
    // is complete. The null test that follows also covers an empty first entry here.
    if (target && m_pServer->DsGetATarget(stored, target->m_RefTarget)) target = stored.GetAt<Ruk_CTTarget>(0);
    if (!target) {
        m_strFailure = "No target " + (m_strName.empty() ? std::to_string(m_lNumber) : m_strName) + " in the project.";
        m_pServer->DsDisconnect(1);
        return 0;
    }
    dao::Database* db = m_pServer->GetDatabase();
    const auto types = ReadNames(db, "Definition type", "RefDefType");
    const auto formats = ReadNames(db, "Format", "RefFormat");
    const auto access = ReadNames(db, "Access", "RefAccess");
    Lines file;
    const Ruk_CTTarget& t = *target;
    file.Add("[target] " + t.m_Name);
    file.Key("SingleTextLine", t.m_SingleTextLine);
    file.KeyIfAny("Help", t.m_Help);
    Ruk_CObList codes;
    m_pServer->DsGetTypeCode(codes);
    // The query returns codes for all targets, so rows of others are filtered out. A target with
    // several codes gets one Code line for each.
    for (const auto* code : codes.OfType<Ruk_CQCodeForAllTargets>())
        if (code->m_RefTarget == t.m_RefTarget) file.Key("Code", code->m_Name);
    file.Key("Model", t.m_Model == 1 ? "Large" : "Medium");
    file.Key("IsVelmora3", YesNo(t.m_IsVelmora3));
    file.Key("ByteOrder", t.m_ByteOrder == 1 ? "HL" : "LH");
    file.Key("MaxBlockSize", t.m_MaxBlockSize);
    file.Key("AlignNumber", t.m_AlignNumber);
    file.Key("StrictAlign", YesNo(t.m_StrictAlignt));
    file.Key("Quantum", t.m_Quantum);
    file.Key("UCHARSize", t.m_UCHARSize);
    file.Key("UINT16Size", t.m_UINT16Size);
    file.Key("UINT32Size", t.m_UINT32Size);
    file.Key("PointerSize", t.m_PointerSize);
    file.Key("EolChar", t.m_EolChar);
    file.Key("MaxPara", t.m_MaxParam);
    file.Key("UserData", YesNo(t.m_UserData));
    file.Key("OKReal", YesNo(t.m_OKReal));
    file.Key("OKString", YesNo(t.m_OKString));
    file.Key("NewBindConsUpd", "");
    file.Key("FirstVa", t.m_FirstVa);
    file.Key("SM", t.m_SM);
    const std::pair<const char*, int32_t> sysVars[] = {
        {"SysVarResName", t.m_SysVarResName},     {"SysVarCycleDate", t.m_SysVarCycleDate},
        {"SysVarCycycTime", t.m_SysVarCycycTime}, {"SysVarCyCurrent", t.m_SysVarCyCurrent},
        {"SysVarCyMaximum", t.m_SysVarCyMaximum}, {"SysVarCyOverFlow", t.m_SysVarCyOverFlow},
        {"SysVarScanCnt", t.m_SysVarScanCnt},     {"SysVarCycleCnt", t.m_SysVarCycleCnt},
        {"SysVarResMode", t.m_SysVarResMode},     {"SysVarCCExec", t.m_SysVarCCExec},
        {"SysVarKVBPerr", t.m_SysVarKVBPerr},     {"SysVarKVBCErr", t.m_SysVarKVBCErr},
        {"SysVarWNGNum", t.m_SysVarWNGNum},       {"SysVarWNGarg", t.m_SysVarWNGarg},
        {"SysVarWNGCMPTNM", t.m_SysVarWNGCMPTNM}, {"SysVarWNGCMD", t.m_SysVarWNGCMD}};
    for (const auto& [key, value] : sysVars) file.Key(key, value);
    file.End();

    Ruk_CObList parameters;
    // Hidden resource parameters are not part of the target's definition.
    m_pServer->DsGetResParameters(parameters, t.m_RefTarget);
    // A parameter section: resource and device parameters share their keys.
    const auto parameter = [&](const char* tag, const auto& p) {
        file.Add(tag + p.m_Name);
        file.Key("Format", NameOf(formats, p.m_RefFormat));
        file.Key("Access", NameOf(access, p.m_RefAccess));
        file.Key("Default", p.m_Default);
        file.Key("SingleTextLine", p.m_SingleTextLine);
        file.End();
    };
    for (const auto* p : parameters.OfType<Ruk_CTResParameters>()) parameter("[resParam] ", *p);

    // The types in use: those of the POUs' parameters and of the devices,
    // with what they are made of.
    Ruk_CObList pous;
    m_pServer->DsGetPOUForTarget(pous, t.m_RefTarget);
    Ruk_CObList devices;
    m_pServer->DsGetDeviceForTarget(devices, t.m_RefTarget);
    // Holds the type rows that the sections below point to, so it has to live until the set list
    // is written.
    TypeClosure used(*m_pServer);
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        Ruk_CObList rows;
        m_pServer->DsGetParameterFromPOU(rows, pou->m_RefPOUs);
        for (const auto* p : rows.OfType<Ruk_CQParameterOfFFB>()) used.Add(p->m_RefDefType);
    }
    for (const auto* d : devices.OfType<Ruk_CTIODevice>()) used.Add(d->m_RefDefType);
    // Has to come after the last Add and before the lists are read: it completes them and puts
    // them in writing order.
    used.Close();
    Ruk_CObList dimensions;
    m_pServer->DsGetDimensionForArrays(dimensions);
    // The types in use are asked first, then the names of the whole table, which covers a
    // reference that was never added, such as a function's return type found nowhere else.
    const auto typeName = [&](int32_t reference) {
        const std::string name = used.Name(reference);
        return name.empty() ? NameOf(types, reference) : name;
    };

    const auto structure = [&](const Ruk_CTDefinitionType& type) {
        file.Add("[structure] " + type.m_Name);
        file.KeyIfAny("SingleTextLine", type.m_SingleTextLine);
        file.End();
        // The stored position counts from 1 and the written one from 0, so 1 becomes "[display] 0"
        // and a stored 0 becomes -1.
        file.Add("[display] " + std::to_string(type.m_zOrderOfFieldToDisplay - 1));
        for (const TypeClosure::Field& field : used.Fields(type.m_RefDefType)) {
            file.Add("[field] " + field.name);
            file.Key("Type", typeName(field.type));
            if (field.type == kStringTypeRef) file.Key("StringLength", field.stringSize);
            file.KeyIfAny("SingleTextLine", field.singleTextLine);
            file.End();
        }
    };
    // Element structures go ahead of the arrays built from them, and the remaining structures
    // follow the arrays because their fields may use those.
    for (const Ruk_CTDefinitionType* type : used.elementStructures) structure(*type);
    for (const Ruk_CTDefinitionType* array : used.arrays) {
        file.Add("[array] " + array->m_Name);
        file.Key("Type", typeName(array->m_RefDefType1));
        if (array->m_RefDefType1 == kStringTypeRef) file.Key("StringLength", array->m_StringSize);
        // The bounds of the array's last dimension row.
        std::string bounds;
        // There is no break, so a later row replaces an earlier one. A row from 1 to 10 gives
        // "[1..10]"; without a row the Dimension line stays empty.
        for (const auto* d : dimensions.OfType<Ruk_CTArrayDimension>())
            if (d->m_RefDefType == array->m_RefDefType)
                bounds = "[" + std::to_string(d->m_Start) + ".." + std::to_string(d->m_End) + "]";
        file.Key("Dimension", bounds);
        file.End();
    }
    for (const Ruk_CTDefinitionType* type : used.structures) structure(*type);
    // POUs: functions, function blocks and conversions with their parameters.
    static const char* const kDirections[] = {"",      "Input",       "Hidden",       "Output", "Local",
                                              "Event Input", "Event Output", "INIT", "INIT0"};
    const auto dimensionOf = [&](int32_t parameter) {
        std::string text;
        // On failure the text is emptied, so KeyIfAny leaves the Dimension line out instead of
        // writing a partial value.
        if (!m_pServer->DsGetStringDimensionForAParameter(parameter, 0, text)) text.clear();
        return text;
    };
    const auto pouParameters = [&](int32_t pou, bool withoutResult) {
        Ruk_CObList rows;
        m_pServer->DsGetParameterFromPOU(rows, pou);
        for (const auto* p : rows.OfType<Ruk_CQParameterOfFFB>()) {
            // For a function the result is already described in its own section, so it is left out
            // here. Function blocks pass false and keep their outputs.
            if (withoutResult && p->m_RefParDirection == kResultDirection) continue;
            file.Add("[pOUParam] " + p->m_Name);
            const int32_t direction = p->m_RefParDirection;
            // The value indexes the table above, so it is checked first: 3 gives "Output", while 0
            // or 9 gives an empty direction.
            file.Key("Direction", direction >= 1 && direction <= 8 ? kDirections[direction] : "");
            file.Key("Type", typeName(p->m_RefDefType));
            if (p->m_RefDefType == kStringTypeRef) file.Key("StringLength", p->m_StringSize);
            file.KeyIfAny("Dimension", dimensionOf(p->m_RefParameter));
            file.Key("ShortName", p->m_ShortName);
            file.Key("SingleTextLine", p->m_SingleTextLine);
            file.End();
        }
    };
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) {
        if (pou->m_RefPOUtype == kFunctionBlockKind) {
            Ruk_CObList blocks;
            m_pServer->DsGetFunctionBlocks(blocks, pou->m_RefPOUs);
            // May be null when the block has no row of its own; the section is still written,
            // without Help and with InitInstance=No.
            const auto* block = blocks.GetAt<Ruk_CTFunctionBlocks>(0);
            file.Add("[functionBlock] " + pou->m_Name);
            file.KeyIfAny("SingleTextLine", pou->m_SingleTextLine);
            if (block) file.KeyIfAny("Help", block->m_Help);
            file.KeyIfAny("GroupName", pou->m_GroupName);
            file.Key("InitInstance", YesNo(block ? block->m_InitInstance : 0));
            file.Key("Is1499", YesNo(pou->m_Is1499));
            file.End();
            pouParameters(pou->m_RefPOUs, false);
            continue;
        }
        if (pou->m_RefPOUtype != kFunctionKind && pou->m_RefPOUtype != kConversionKind) continue;
        Ruk_CObList functions;
        m_pServer->DsGetFunctions(functions, pou->m_RefPOUs);
        const auto* function = functions.GetAt<Ruk_CTFunctions>(0);
        // Without a function row the type reference is 0, and the section is written with whatever
        // name that reference yields.
        const int32_t returnType = function ? function->m_RefDefType : 0;
        if (pou->m_RefPOUtype == kConversionKind) {
            static const char* const kConversionDirections[] = {"", "Input", "Output", "InputOutput"};
            const int32_t direction = function ? function->m_ConvDirection : 0;
            file.Add("[conversion] " + pou->m_Name);
            file.Key("SingleTextLine", pou->m_SingleTextLine);
            if (function) file.KeyIfAny("Help", function->m_Help);
            file.Key("Type", typeName(returnType));
            file.Key("Direction", direction >= 1 && direction <= 3 ? kConversionDirections[direction] : "");
            file.End();
            // A conversion is complete with its type and direction; no parameter sections follow
            // it.
            continue;
        }
        // The function's result: its type, string size and short name.
        std::string shortName;
        int32_t stringSize = 0, result = 0;
        Ruk_CObList results;
        m_pServer->DsGetFFBParameterFromPOU(results, pou->m_RefPOUs);
        // `result` keeps the parameter's reference for the dimension query below and stays 0 when
        // the function has no result parameter, which skips that query.
        for (const auto* p : results.OfType<Ruk_CQParameterOfFFB>())
            if (p->m_RefParDirection == kResultDirection)
                shortName = p->m_ShortName, stringSize = p->m_StringSize, result = p->m_RefParameter;
        file.Add("[function] " + pou->m_Name);
        file.KeyIfAny("SingleTextLine", pou->m_SingleTextLine);
        if (function) file.KeyIfAny("Help", function->m_Help);
        file.KeyIfAny("GroupName", pou->m_GroupName);
        file.Key("Type", typeName(returnType));
        if (returnType == kStringTypeRef) file.Key("StringLength", stringSize);
        // The result's dimension, which an import gives back to the result.
        if (result) file.KeyIfAny("Dimension", dimensionOf(result));
        file.KeyIfAny("ShortName", shortName);
        file.End();
        pouParameters(pou->m_RefPOUs, true);
    }

    for (const auto* d : devices.OfType<Ruk_CTIODevice>()) {
        // A simple device carries its own type, direction and channel range. A complex one is
        // described by the simple devices it is made of.
        file.Add(std::string(d->m_IsSimple ? "[device] " : "[complex] ") + d->m_Name);
        file.Key("PackageName", d->m_PackageName);
        file.Key("DriverName", d->m_DriverName);
        if (d->m_IsSimple) {
            file.KeyIfAny("SingleTextLine", d->m_SingleTextLine);
            file.KeyIfAny("Help", d->m_Help);
            file.Key("Type", typeName(d->m_RefDefType));
            file.Key("Direction", d->m_RefDirection == 1 ? "Input" : "Output");
            file.Key("LowerChannel", d->m_NbMinChannel);
            file.Key("UpperChannel", d->m_NbMaxChannel);
        } else {
            file.Key("SingleTextLine", d->m_SingleTextLine);
            file.KeyIfAny("Help", d->m_Help);
            Ruk_CObList members;
            m_pServer->DsGetSimpleDevicesOfComplex(members, d->m_RefDevice);
            std::string names;
            // Joins the names with commas and no blanks, so members A and B give "Devices=A,B".
            for (const auto* member : members.OfType<Ruk_CTIODevice>())
                names += (names.empty() ? "" : ",") + member->m_Name;
            file.Key("Devices", names);
        }
        file.End();
        Ruk_CObList oem;
        // Parameters follow the section of the device they belong to, for simple and complex
        // devices alike.
        m_pServer->DsGetAllOemParametersForADevice(oem, d->m_RefDevice);
        for (const auto* p : oem.OfType<Ruk_CTOemParameters>()) parameter("[deviceParam] ", *p);
    }

    // Networks, each with its four parameter families.
    std::vector<Ruk_CTNetwork> networks;
    Ruk_CObList linked;
    m_pServer->DsGetNetworkForTarget(linked, t.m_RefTarget);
    for (const auto* row : linked.OfType<Ruk_CQNetwork>()) {
        Ruk_CObList stored;
        // A network whose details cannot be read is skipped altogether and so is also missing from
        // the descriptions and the set list.
        if (!m_pServer->DsGetNetworkInfos(stored, row->m_RefNet)) continue;
        const auto* n = stored.GetAt<Ruk_CTNetwork>(0);
        if (!n) continue;
        // Copied because `stored` ends with this pass, while the comment and the name are needed
        // again after the loop.
        networks.push_back(*n);
        file.Add("[network] " + n->m_Name);
        file.Key("SingleTextLine", n->m_SingleTextLine);
        file.KeyIfAny("Help", n->m_Help);
        file.Key("DistributedNet", YesNo(n->m_DistributedNet));
        file.Key("LocalNet", YesNo(n->m_LocalNet));
        // "Yes" needs both other flags clear: a network that is local and also used for binding
        // gives "No".
        file.Key("OnlyUsedForBinding", YesNo(!n->m_DistributedNet && !n->m_LocalNet && n->m_UsedForBinding));
        file.End();
        // `read` is the server method that loads the family. The pointer argument is never
        // dereferenced; its type alone tells which rows to pick from the list.
        const auto family = [&](const char* tag, auto read, auto* row) {
            Ruk_CObList rows;
            (m_pServer.get()->*read)(rows, n->m_RefNet);
            for (const auto* p : rows.OfType<std::remove_pointer_t<decltype(row)>>()) parameter(tag, *p);
        };
        family("[netParam] ", &Ruk_CDataServer::DsGetNetworkParameters, static_cast<Ruk_CTNetParameters*>(nullptr));
        family("[connectParam] ", &Ruk_CDataServer::DsGetConnectionParameters,
               static_cast<Ruk_CTConnectPara*>(nullptr));
        family("[resNetParam] ", &Ruk_CDataServer::DsGetResNetParameters,
               static_cast<Ruk_CTResNetParameters*>(nullptr));
        // The cast names the exact signature, since a template argument cannot be deduced from an
        // overloaded method.
        family("[varNetParam] ",
               static_cast<int (Ruk_CDataServer::*)(Ruk_CObList&, int32_t)>(&Ruk_CDataServer::DsGetVarNetParameters),
               static_cast<Ruk_CTVarNetParameters*>(nullptr));
    }

    const auto block = [&file](const std::string& name, const std::string& text) {
        file.Add(";$$[$desc] " + name);
        file.Raw(DescriptionBlockText(text));
        file.Add(";$$[end]");
        file.Add("");
    };
    for (const auto* pou : pous.OfType<Ruk_CTPOU>())
        if (!pou->m_Comment.empty()) block(pou->m_Name, pou->m_Comment);
    // Devices are identified by name, "&", package and driver, with nothing between the last two:
    // Dio, Pkg and Drv give "Dio&PkgDrv". The set list uses the same form, so the two must be
    // changed together.
    for (const auto* d : devices.OfType<Ruk_CTIODevice>())
        if (!d->m_Comment.empty()) block(d->m_Name + "&" + d->m_PackageName + d->m_DriverName, d->m_Comment);
    for (const Ruk_CTNetwork& n : networks)
        if (!n.m_Comment.empty()) block(n.m_Name, n.m_Comment);
    // Written even when the description is empty, unlike the blocks above.
    block(t.m_Name, t.m_TargetDescription);

    file.Add(";$$[setList] MVB1");
    file.Add(";$$+Default");
    file.Add(";$$:" + t.m_Name);
    for (const auto* pou : pous.OfType<Ruk_CTPOU>()) file.Add(";$$:" + pou->m_Name);
    for (const auto* d : devices.OfType<Ruk_CTIODevice>())
        file.Add(";$$:" + d->m_Name + "&" + d->m_PackageName + d->m_DriverName);
    for (const TypeClosure::Rows* list : {&used.others, &used.arrays, &used.structures})
        for (const Ruk_CTDefinitionType* type : *list) file.Add(";$$:" + type->m_Name);
    for (const Ruk_CTNetwork& n : networks) file.Add(";$$:" + n.m_Name);
    file.Add(":$$>Default");
    file.Add(";$$[end]");
    // The text is complete in memory by now, so a failure to write the file leaves no connection
    // open.
    m_pServer->DsDisconnect(1);

    // Written whole under a temporary name, then renamed.
    const std::string temporary = m_strFile + ".tmp";
    {
        // Binary mode keeps the CR LF pairs as they are; text mode on Windows would turn each into
        // CR CR LF.
        std::ofstream output(temporary, std::ios::binary | std::ios::trunc);
        output << file.Text();
        // Closing flushes the buffer, so an error such as a full disk shows in the stream state
        // before it is tested.
        output.close();
        if (!output) {
            std::error_code error;
            fs::remove(temporary, error);
            m_strFailure = "The definition file " + m_strFile + " cannot be written.";
            return 0;
        }
    }
    std::error_code error;
    // The final name is touched only here, so a failed write leaves an earlier definition file as
    // it was. The temporary file sits in the same directory, which keeps the rename on one volume.
    fs::rename(temporary, m_strFile, error);
    if (error) {
        fs::remove(temporary, error);
        m_strFailure = "The definition file " + m_strFile + " cannot be written.";
        return 0;
    }
    return 1;
}
