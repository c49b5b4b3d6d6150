// The properties section of the resource document: the resource's
// compiler and run-time switches, one attribute per column, written from
// one table.
#include "database/recordsets/architecture/Ruk_CTResourceProperties.h"
#include "database/server/Ruk_CDataServer.h"
#include "xml/Quenxml_CResourceTree.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Number;

namespace quenxml_properties {

// The attributes of "properties" in their order: vocabulary index, column,
// and whether it is written as a flag ("0"/"1") or as an integer.
struct Property {
    // Index into the attribute name table, which has entries for 0 to 330. The order of attributes
    // in the document comes from the table's rows, so the indexes need not rise: 312 stands
    // between 65 and 66.
    unsigned attribute;
    // A pointer to an integer column of the row, applied with ->* or .* when a row is at hand.
    // Null marks the one row whose column is a text and so cannot be reached through this type.
    int32_t Ruk_CTResourceProperties::*column;
    bool flag;
};
using R = Ruk_CTResourceProperties;
// Export and import both walk this table, so a row added here is written and read back without
// further code. Adding or moving a row changes the attribute order of exported documents.
const Property kProperties[] = {
    {57, &R::m_Test, true},
    {58, &R::m_TrigCycles, true},
    {59, &R::m_CyTiming, false},
    {60, &R::m_DeErrors, true},
    {61, &R::m_NbStErrors, false},
    {62, &R::m_ExecMode, true},
    {63, &R::m_EmbedTable, true},
    {64, &R::m_TypeEmbedTable, false},
    {65, &R::m_EmbedSource, true},
    {312, &R::m_TypeEmbedSource, false},
    {66, &R::m_SimulationCode, true},
    {67, &R::m_SFCGain, false},
    {68, &R::m_SFCOffset, false},
    {69, &R::m_EmbeddedSFC, true},
    {70, &R::m_ReadableImage, true},
    {71, &R::m_RealImage, true},
    {72, &R::m_LocExp, true},
    {73, &R::m_Unlab, true},
    {74, &R::m_AriOpe, true},
    {75, &R::m_BooOpe, true},
    {76, &R::m_BooExp, true},
    {77, &R::m_GloExp, true},
    {78, &R::m_VarCpy, true},
    {79, &R::m_UnCod, true},
    {80, &R::m_MapFile, true},
    {81, &R::m_DumpPOU, true},
    {82, &R::m_DumpConfiguration, true},
    {83, &R::m_DumpNetwork, true},
    {84, &R::m_CompileIncrementally, true},
    {85, &R::m_LinkIncrementally, true},
    {87, &R::m_CheckArray, true},
    {88, &R::m_ArrStr, true},
    {89, &R::m_OnLineMemory, false},
    {90, &R::m_OnLineMemoryVariable, false},
    {0, nullptr, false},  // memRetain (91), a text, stands here
    {314, &R::m_FunctionInternalStateEnable, true},
    {315, &R::m_FBDBehaviorMode, false},
};
constexpr unsigned kMemRetain = 91;

}  // namespace quenxml_properties

using quenxml_properties::kProperties;

// Fetches the rows of one resource and turns the first into a "properties" element below root.
// Without a row no element is made, and the result is still 1.
int Quenxml_CResourceTree::MakePropertiesFromDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    TraceTitle("Reading Properties for resource...");
    SetProgress(1);
    Ruk_CObList rows;
    GetDataServer()->DsGetResourceProperties(rows, resourceRef);
    const Ruk_CTResourceProperties* row = rows.GetAt<Ruk_CTResourceProperties>(0);
    if (row) {
        Quenxml_CElement properties(root, 46, 0);
        for (const auto& property : kProperties) {
            // The null column has to be tested first, because applying a null member pointer to
            // the row is undefined. A flag column is reduced to 0 or 1, so a stored 5 is written
            // as "1", while an integer column keeps its 5.
            if (!property.column)
                properties.AddAttribute(quenxml_properties::kMemRetain, row->m_MemRetain);
            else if (property.flag)
                properties.AddAttribute(property.attribute, static_cast<int>(row->*property.column != 0));
            else
                properties.AddAttribute(property.attribute, static_cast<long>(row->*property.column));
        }
        AddElement(&properties);
    }
    UpdateProgress(0);
    return 1;
}

// Returns 0 only for a null root or a stopped import. A document without the element leaves the
// stored properties untouched and gives 1.
int Quenxml_CResourceTree::WritePropertiesToDatabase(Quenxml_CElement* root, int32_t resourceRef) {
    if (!root || m_bStop) return 0;
    TraceTitle("Importing Resource Properties");
    SetProgress(1);
    if (Quenxml_CElement* properties = root->GetElement(46u, 1, nullptr, nullptr, 0, 0)) {
        // Every column is written: an attribute the document lacks gives 0.
        Ruk_CTResourceProperties row;
        row.m_RefResource = resourceRef;
        // Flags are not treated apart here: Number takes "1" to 1 and "0" to 0, so one branch
        // serves flags and integers alike. memRetain is taken over as text.
        for (const auto& property : kProperties) {
            if (!property.column)
                row.m_MemRetain = properties->GetAttribute(quenxml_properties::kMemRetain);
            else
                row.*property.column = Number(properties->GetAttribute(property.attribute));
        }
        GetDataServer()->DsPutResourceProperties(row);
    }
    UpdateProgress(0);
    return 1;
}
