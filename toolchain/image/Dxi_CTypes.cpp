/*
 * Writes C typedefs for the arrays and structures of an application into a header, so that C code
 * sees the same memory layout as the image. Type symbols are turned into C names by shared naming
 * functions, which both the typedefs and the members that refer to them use. The writer handles
 * one type at a time, puts the typedefs of a structure's array members before the structure, and
 * remembers the array names it has written. Array parameters of functions are handled apart: their
 * typedefs go to a list of lines, and element types still lacking are added to the caller's type
 * list.
 */
#include "toolchain/image/Dxi_CTypes.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "toolchain/core/Gclb_Symbol.h"
#include "toolchain/core/Gclb_Symbols.h"
#include "toolchain/core/Gclb_Types.h"
#include "toolchain/image/Dxi_Appli.h"

namespace dxi_ctypes {

using namespace gclb;

// Pairs a type code with its C name. A code missing from the table makes DXI_CTypeName return an
// empty string.
struct CName {
    uint32_t type;
    const char* name;
};
// The C names of the elementary types.
constexpr CName kElementaryNames[] = {
    {T_BOOL, "uchar"},   {T_SINT, "char"},    {T_DINT, "int32"},  {T_REAL, "float"},
    {T_TIME, "uint32"},  {T_USINT, "uchar"},  {T_INT, "int16"},   {T_UINT, "uint16"},
    {T_UDINT, "uint32"}, {T_LINT, "int64"},   {T_ULINT, "uint64"}, {T_DATE, "uint32"},
    {T_LREAL, "real64"},
};
// The kernel's own records of an SFC instance, which get no typedef.
struct SfcRecord {
    const char* type;
    const char* name;
};
// A match here has two effects: DXI_CTypeName returns the kernel's name without a prefix, and
// WriteStructure writes nothing for the type.
constexpr SfcRecord kSfcRecords[] = {
    {"_STEP_TYPE", "strSteInstInfo"},
    {"_TRANSITION_TYPE", "strTraInstInfo"},
    {"_SFC_TOKEN_INFO", "strInstInfo"},
};

const char* SfcRecordName(const std::string& type) {
    for (const SfcRecord& record : kSfcRecords)
        if (type == record.type) return record.name;
    return nullptr;
}

// The STRING type, known by its type code: its number in the type table
// depends on how the table was filled.
bool IsStringType(const cls_gclb0smb* type) {
    // Accepts null, so callers can pass a missing type symbol directly. Arrays and structures are
    // ruled out first, whatever type code they carry.
    return type && type->GetObject() != OBJ_A && type->GetObject() != OBJ_S &&
           type->GetType() == T_STRING;
}

bool IsStructure(const cls_gclb0smb& type) { return type.GetObject() == OBJ_S; }

bool IsElementary(const cls_gclb0smb& type) {
    return type.GetObject() != OBJ_A && !IsStructure(type) && type.GetType() != 0;
}

// The first call only measures, the second fills a buffer with one extra byte for the terminating
// null, which is then trimmed off. The format may hold up to three %s and no other conversion;
// surplus arguments are ignored. A formatting error gives an empty text.
std::string Format(const char* format, const std::string& a, const std::string& b = {},
                   const std::string& c = {}) {
    const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
    std::string text(static_cast<size_t>(std::max(size, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), c.c_str());
    text.resize(static_cast<size_t>(std::max(size, 0)));
    return text;
}

std::string Dimension(int32_t value) {
    // Holds the longest case, "[ -2147483648 ]", with room to spare.
    char text[32];
    std::snprintf(text, sizeof text, "[ %" PRId32 " ]", value);
    return text;
}

// The text after the last "." of a name (the whole name without one).
std::string AfterLastDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace dxi_ctypes

using namespace dxi_ctypes;

// Structures and arrays are told apart by object class before the type code is looked up, as only
// the remaining symbols are named by their code.
std::string DXI_CTypeName(const cls_gclb0smb& type) {
    if (type.GetObject() == OBJ_S) {
        if (const char* record = SfcRecordName(type.GetName())) return record;
        return "_SCC_str" + type.GetName();
    }
    if (type.GetObject() == OBJ_A) return "_SCC_tb" + type.GetName();
    for (const CName& name : kElementaryNames)
        if (type.GetType() == name.type) return name.name;
    return {};
}

// Drops a leading "__" and joins the parts around the first dot: "__FB1.TAB" gives
// "_SCC_tbFB1_TAB". Without a dot the left part is empty, so "TAB" gives "_SCC_tb_TAB".
std::string DXI_ArrayTypedefName(const cls_gclb0smb& symbol) {
    std::string name = symbol.GetName();
    if (name.rfind("__", 0) == 0) name.erase(0, 2);
    const size_t dot = name.find('.');
    const std::string left = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string right = dot == std::string::npos ? name : name.substr(dot + 1);
    return "_SCC_tb" + left + "_" + right;
}

std::string DXI_ArrayElementType(const cls_gclb0smb& array) {
    const cls_gclb0smb* element = array.GetTypeSymbol();
    // The element of a string array is a single char, because DXI_ArrayDimensions adds the string
    // length as a second dimension.
    if (IsStringType(element)) return "char";
    return element ? DXI_CTypeName(*element) : std::string();
}

std::string DXI_ArrayDimensions(const cls_gclb0smb& array) {
    // Ten strings with a length of 21 give "[ 10 ][ 21 ]"; ten integers give only "[ 10 ]".
    std::string text = Dimension(array.GetElementCount());
    if (IsStringType(array.GetTypeSymbol())) text += Dimension(array.GetLength());
    return text;
}

void DXI_ParameterTypedefs(const cls_gclb0smb& function, std::vector<std::string>& lines,
                           DXI_TypeList& types, DXI_CListedTypes& listed) {
    for (int32_t i = 0; i < function.GetCount(); ++i) {
        const cls_gclb0smb* parameter = function.get_par(i);
        if (!parameter || parameter->GetObject() != OBJ_A) continue;
        // For a parameter "F.P" of 10 T_INT elements the line is "typedef int16", a tab, then
        // "_SCC_tbF_P[ 10 ];".
        lines.push_back(Format("typedef %s\t%s%s", DXI_ArrayElementType(*parameter),
                               DXI_ArrayTypedefName(*parameter),
                               DXI_ArrayDimensions(*parameter)) +
                        ";\n");
        cls_gclb0smb* element = parameter->GetTypeSymbol();
        // An element that is itself an array or structure needs its own typedef, so it joins the
        // type list unless it is already there.
        if (element && !IsElementary(*element) && !listed.Holds(types, element))
            types.push_back(element);
    }
}

void DXI_CComplexTypeWriter::WriteTitle() { m_header.WriteLine("/* Complex types */"); }

// C needs a type name declared before its use, so the caller must pass element and member types
// ahead of the types that use them; only array members are pulled forward here.
void DXI_CComplexTypeWriter::WriteType(const cls_gclb0smb& type) {
    if (type.GetObject() == OBJ_A) return WriteArray(type);
    if (IsStructure(type)) return WriteStructure(type);
    if (IsElementary(type)) return;  // NIL and __TYPVA among them
    // Reached by a symbol that is neither array nor structure and has type code 0.
    WriteArray(type);
}

void DXI_CComplexTypeWriter::WriteStructure(const cls_gclb0smb& structure) {
    if (SfcRecordName(structure.GetName())) return;
    // An array member of a function block is no type of the list: its
    // typedef comes before the structure that names it.
    for (int32_t i = 0; i < structure.GetFieldCount(); ++i)
        if (const cls_gclb0smb* field = structure.GetField(i); field && field->GetObject() == OBJ_A)
            WriteArray(*field);
    // The members lie where the build's layout puts them, which the symbols
    // file and the image give, whatever the C compiler's own alignment of
    // 8-byte members: the structure is packed, with the layout's gaps as
    // padding members and its end as a last one.
    const auto* layout = dynamic_cast<const cls_gclb0str*>(&structure);
    // `end` is the offset just behind the last placed member; `pads` numbers the padding members
    // so that their names differ within the structure.
    int32_t end = 0, pads = 0;
    const auto padTo = [&](int32_t offset) {
        // Only a real gap is filled: with `end` at 5, a member at offset 8 gets a 3-byte pad
        // before it, while an offset at or before `end` adds nothing.
        if (offset <= end) return;
        m_header.WriteLine("\tuchar\t_SCC_pad" + std::to_string(++pads) + Dimension(offset - end) +
                           ";");
        end = offset;
    };
    // Without packing, the compiler's own gaps would come on top of the written pads. The push is
    // undone after the structure, so the rest of the header keeps its alignment.
    m_header.WriteLine("#pragma pack( push, 1 )");
    m_header.WriteLine("typedef struct \n{ ");
    for (int32_t i = 0; i < structure.GetFieldCount(); ++i) {
        const cls_gclb0smb* field = structure.GetField(i);
        if (!field) continue;
        // Layout fields are numbered from 1, while GetField counts from 0. A negative offset marks
        // a member without a place: it is written with no padding and leaves `end` where it was.
        if (layout && layout->GetFieldOffset(i + 1) >= 0) {
            padTo(layout->GetFieldOffset(i + 1));
            end = layout->GetFieldOffset(i + 1) + std::max(layout->GetFieldSize(i + 1), 0);
        }
        const std::string member = "_SCC_m" + AfterLastDot(field->GetName());
        const cls_gclb0smb* type = field->GetTypeSymbol();
        if (field->GetObject() == OBJ_A) {
            // For a field name with a dot, WriteArray took the typedef name from this same
            // function, so the two agree.
            m_header.WriteLine(Format("\t%s\t%s;", DXI_ArrayTypedefName(*field), member));
        } else if (IsStringType(type)) {
            // Format takes only strings, so the storage size is turned into text first.
            char size[32];
            std::snprintf(size, sizeof size, "%" PRId32, field->GetStringStorage());
            m_header.WriteLine(Format("\tchar\t%s[ %s ];", member, size));
        } else {
            m_header.WriteLine(
                Format("\t%s\t%s;", type ? DXI_CTypeName(*type) : std::string(), member));
        }
    }
    // Fills up to the full size, so that arrays of the structure keep the right stride: members
    // ending at 10 in a size of 12 get a 2-byte pad.
    if (layout) padTo(structure.GetSize());
    m_header.WriteLine(Format("} _SCC_str%s;", structure.GetName()));
    m_header.WriteLine("#pragma pack( pop )\n");
}

void DXI_CComplexTypeWriter::WriteArray(const cls_gclb0smb& array) {
    const std::string& name = array.GetName();
    std::string typedefName;
    if (name.find('.') == std::string::npos) {
        // A leading "__" is dropped except in names starting with "__MO_": "__X" gives "_SCC_tbX",
        // but "__MO_X" gives "_SCC_tb__MO_X".
        const bool dropped = name.rfind("__", 0) == 0 && name.rfind("__MO_", 0) != 0;
        typedefName = "_SCC_tb" + (dropped ? name.substr(2) : name);
    } else {
        typedefName = DXI_ArrayTypedefName(array);
    }
    // An array can be reached both as a listed type and as a structure member; the set keeps its
    // typedef from being written twice by this writer.
    if (!m_arrays.insert(typedefName).second) return;
    m_header.WriteLine(Format("typedef %s\t%s", DXI_ArrayElementType(array), typedefName) +
                       DXI_ArrayDimensions(array) + ";\n");
}
