#pragma once
// Ruk_CGridColumns: the record-set base of the dictionary grids. It adds to
// Ruk_CGrid what every grid record set needs to describe its columns: a
// column made from the description of a source field, the choice lists of
// the columns whose cells take one of a set of values (types, scopes,
// groups, attributes, directions), the translation of the fixed English
// keywords of the direction and attribute tables, and the ranges of a
// dimension text.
//
// Choice identifiers:
// - look-up choices (attributes, directions): the record's reference;
// - scope and group choices: running numbers from 1 in list order;
// - type choices: an elementary type has its fixed reference (1 to 18);
//   every other choice takes the next number after the highest used so
//   far, from 19, so that no two choices of the column share one.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "database/recordsets/base/Ruk_CGrid.h"
#include "database/recordsets/base/Ruk_GridContainers.h"

// Sources of the choices (Ruk_CParameter::m_strSource).
inline constexpr const char* RUK_CHOICE_SCOPES = "Scopes";
inline constexpr const char* RUK_CHOICE_POUS = "POUs";
inline constexpr const char* RUK_CHOICE_GROUP = "Group";
inline constexpr const char* RUK_CHOICE_DEFINITION_TYPE = "Definition type";
inline constexpr const char* RUK_CHOICE_PROJECT_FB = "Function blocks for a project";

// Language reference of event (IEC 61499) function blocks.
inline constexpr int32_t RUK_LANGUAGE_EVENT_BLOCK = 6;

class Ruk_CGridColumns : public Ruk_CGrid {
public:
    explicit Ruk_CGridColumns(dao::Database* db = nullptr,
                              Ruk_IDataServerServices* server = nullptr)
        : Ruk_CGrid(db, server) {}

    // --- column descriptions ------------------------------------------------
    // A column from the description of the open source's field at `fieldIndex`
    // (the source's field order): title = field name, size, value kind
    // (boolean 1, long 3, text and memo 2; any other type is reported and
    // gives 0). Appended to `columns` and returned; null (nothing appended)
    // when the field cannot be described (reported).
    Ruk_CFieldInfo* CreateNewFieldInfo(int fieldIndex, Ruk_CObList& columns);
    // The same for the field of that name (looked up case-blind, "[Name]"
    // taken as "Name"), whatever its place in the source.
    Ruk_CFieldInfo* CreateNewFieldInfo(const std::string& fieldName, Ruk_CObList& columns);
    // A column that no field backs (a text column of size 0).
    static Ruk_CFieldInfo* CreateTextColumn(const std::string& title, Ruk_CObList& columns);

    // --- choice lists ---------------------------------------------------------
    // The reference and "Name" pairs of a look-up table or query into the
    // column's choices (identifier = reference); sets the has-choices flag on
    // success.
    void ParameterFields(Ruk_CFieldInfo& column, const std::string& table,
                         const std::string& referenceColumn, uint8_t sourceKind);
    // The same on the stored query "ParametersDirection".
    void ParameterDirectionParFields(Ruk_CFieldInfo& column, const std::string& referenceColumn);
    // "Global", then the POUs of the resource ("POU as parameters").
    void ParameterScopeFields(Ruk_CFieldInfo& column, int32_t resourceReference);
    // "Global" (when `withGlobal`), then the POU ("Select a POU as parameter").
    void ParameterScopeFieldsForPOU(Ruk_CFieldInfo& column, int32_t pouReference, int withGlobal);
    // "None", then the groups of the resource ("Group as parameters").
    void ParameterGroupFields(Ruk_CFieldInfo& column, int32_t resourceReference);
    // The types a variable or parameter of the resource may take, function
    // blocks included.
    void ParameterTypeFields(Ruk_CFieldInfo& column, int32_t resourceReference);
    // The types without function blocks (elements of arrays and structures,
    // parameters of functions).
    void ParameterTypeFieldsNoFB(Ruk_CFieldInfo& column, int32_t resourceReference);

    // Translates the names of every choice of the column (_TranslateName).
    static void TranslateChoices(Ruk_CFieldInfo& column);

    // --- keywords ---------------------------------------------------------------
    // The direction and attribute keywords ("Input", "Output", "Internal",
    // "Local", "Hidden", "Read", "Write", "Free"), compared case-blind, become
    // their texts in the user's language; any other text is copied.
    static void _TranslateName(std::string& out, const std::string& text);
    // The reverse: a text equal (case counts) to the translation of one of
    // the keywords becomes the keyword; any other text is copied.
    static void _UntranslateName(std::string& out, const std::string& text);

    // --- dimension texts -------------------------------------------------------
    // One range of a dimension text ("[1..10,2..5]"), read from `position`
    // (1 for the first range, just after the "["): the low bound, "..", the
    // high bound. Returns 1 when the range is the last one ("]" or the end
    // of the text follows it), else 0 with `position` after the ",". A bound
    // may carry a minus sign; a bound without digits reads 0; a bound too
    // large for 32 bits is held at the limit.
    static int RetrieveDimension(const std::string& text, int32_t& low, int32_t& high,
                                 int& position);
    // Every range of a dimension text that begins with "[" (empty otherwise).
    static std::vector<std::pair<int32_t, int32_t>> RetrieveAllDimensions(const std::string& text);
    // The number of elements of a dimension text: the product over its ranges
    // of (high - low + 1), or 1 when the text is empty or does not begin with
    // "[". Held within 32 bits.
    static int32_t ElementCount(const std::string& text);

protected:
    // One column of a grid, by cell position: the field that backs it (null:
    // a text column that no field backs, titled by `title`), its title (a
    // string id; 0 keeps the field name), whether it shows, and its check
    // kind.
    struct ColumnDef {
        const char* field;
        int32_t title;
        int32_t visible;
        int32_t check;
    };
    // Makes `columns` (cleared first) from `defs`, in order, on the result
    // list of `qp`. False without a result list or when a column cannot be
    // made (the columns made so far stay).
    bool MakeColumns(Ruk_CQueryParameter& qp, std::span<const ColumnDef> defs,
                     std::vector<Ruk_CFieldInfo*>& columns);

    // The first target row of the resource as the data server reports it
    // (DsGetTargetFromResource); false without a server or target.
    bool IsVelmora3Resource(int32_t resourceReference);
    // Writes [orderColumn] of one row: through the data server when there is
    // one, else on the record set's database. 1 on success.
    int UpdateOrder(const std::string& table, const std::string& keyColumn, int32_t key,
                    const std::string& orderColumn, int32_t order);

    // The entered-attribute statuses of the project, a resource and a POU
    // (pouReference 0: none), as the data server reads them from the
    // services module (GetEnteredAttributes); each 1 without a server. The
    // services are asked once per resource and POU until Forget: the rows
    // of one read share the answers instead of each asking again.
    struct EnteredStatuses {
        int32_t project = 1;
        int32_t resource = 1;
        int32_t pou = 1;
    };
    const EnteredStatuses& EnteredAttributes(int32_t resourceReference, int32_t pouReference);
    // Forgets the statuses asked so far (at the start of a read).
    void ForgetEnteredAttributes() { m_EnteredStatuses.clear(); }

private:
    std::map<std::pair<int32_t, int32_t>, EnteredStatuses> m_EnteredStatuses;

    // Steps 1 and 2 of the type builders: the target, then the project's data
    // types. 0 when the data types cannot be read. `targetFeatures` decides
    // whether the target's features filter the types.
    int AddTargetAndDataTypes(Ruk_CFieldInfo& column, int32_t resourceReference,
                              bool targetFeatures, int32_t& nextIdentifier, bool& hasTarget,
                              bool& isVelmora3, int32_t& targetReference, std::string& targetName);
    void AddLibraryTypes(Ruk_CFieldInfo& column, int32_t& nextIdentifier);
};
