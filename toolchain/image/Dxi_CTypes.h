#pragma once
// The C declarations of the types a Structured-C resource addresses through
// C ("/* Complex types */" of "appli.h"): the C name of each type, one
// structure typedef per structure ("_SCC_str" + name, members "_SCC_m" +
// field name), one array typedef per array ("_SCC_tb" + name), and the
// typedefs of the functions' array parameters.
//
// Takes: type symbols of the build's tables (read only) and the writer of
// "appli.h". Leaves: text lines in that writer. Needs before: the types laid
// out (field offsets, sizes, element counts).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "toolchain/image/Dxi_LookingType.h"

class cls_gclb0smb;
class DXI_CSccHeaderFile;

// The C type name of a type (empty for one that has none).
std::string DXI_CTypeName(const cls_gclb0smb& type);
// The typedef name of an array type, array field or array parameter:
// "_SCC_tb" + the part before the first "." + "_" + the part after it, the
// name's leading "__" dropped.
std::string DXI_ArrayTypedefName(const cls_gclb0smb& symbol);
// The element C type and dimension text of an array symbol:
// "[ count ]", with "[ string length ]" after it for STRING elements.
std::string DXI_ArrayElementType(const cls_gclb0smb& array);
std::string DXI_ArrayDimensions(const cls_gclb0smb& array);

// The typedef lines of the array parameters of `function` (a function
// symbol), each ending with ";\n"; the element types that are not
// elementary and not yet listed go to `types` (`listed` tells the types
// listed there, across the calls for one list).
void DXI_ParameterTypedefs(const cls_gclb0smb& function, std::vector<std::string>& lines,
                           DXI_TypeList& types, DXI_CListedTypes& listed);

class DXI_CComplexTypeWriter {
public:
    explicit DXI_CComplexTypeWriter(DXI_CSccHeaderFile& header) : m_header(header) {}

    void WriteTitle();
    // The declaration of one listed type (nothing for an elementary type).
    void WriteType(const cls_gclb0smb& type);

private:
    void WriteStructure(const cls_gclb0smb& structure);
    void WriteArray(const cls_gclb0smb& array);

    DXI_CSccHeaderFile& m_header;
    std::set<std::string> m_arrays;  // the array typedef names written
};
