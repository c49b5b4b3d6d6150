// The alarm, event and trend data of a variable: the tables of the alarm
// and event product that the data server does not cover, read and written
// through the document's own connection to the project database.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dao/Dao.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Values.h"
#include "xml/Quenxml_Vocabulary.h"

using quenxml_values::Number;

namespace quenxml_sarnel {

// Chooses the conversion in both directions. Flag and Long are both handled as whole numbers, Real
// is narrowed to single precision, and Text is copied apart from the one column with a blank rule.
enum class Kind { Flag, Long, Real, Text };

// Pairs an attribute of the tag element with its database column. Export and import both loop over
// the same table, so one new line there serves both, provided that the attribute's name is in the
// vocabulary.
struct SarnelColumn {
    const char* attribute;
    const char* column;
    Kind kind;
};

// The columns of a tag row, in the order of the tag element's attributes.
const SarnelColumn kTagColumns[] = {
    {"isEnable", "IsEnable", Kind::Flag},
    {"isTagUpdated", "IsTagUpdated", Kind::Flag},
    {"inputName", "InputName", Kind::Text},
    {"eventID", "EventID", Kind::Long},
    {"tagName", "TagName", Kind::Text},
    {"oldTagName", "OldTagName", Kind::Text},
    {"downloadID", "DownloadID", Kind::Long},
    {"isAlarm", "IsAlarm", Kind::Flag},
    {"isAutoDetect", "IsAutoDetect", Kind::Flag},
    {"transientFilter", "TransientFilter", Kind::Long},
    {"deadBand", "DeadBand", Kind::Real},
    {"isHighHigh", "IsHighHigh", Kind::Flag},
    {"highHighValue", "HighHighValue", Kind::Real},
    {"isHigh", "IsHigh", Kind::Flag},
    {"highValue", "HighValue", Kind::Real},
    {"isLow", "IsLow", Kind::Flag},
    {"lowValue", "LowValue", Kind::Real},
    {"isLowLow", "IsLowLow", Kind::Flag},
    {"lowLowValue", "LowLowValue", Kind::Real},
    {"isTransient01", "IsTransient0-1", Kind::Flag},
    {"isTransient10", "IsTransient1-0", Kind::Flag},
    {"hysteresis", "Hysteresis", Kind::Real},
    {"rocEnable", "ROC_Enable", Kind::Flag},
    {"rocDelta", "ROC_Delta", Kind::Real},
    {"rocPeriod", "ROC_Period", Kind::Long},
    {"devEnableHigh", "DEV_EnableHigh", Kind::Flag},
    {"devEnableHihi", "DEV_EnableHihi", Kind::Flag},
    {"devSetPoint", "DEV_SetPoint", Kind::Real},
    {"devHigh", "DEV_High", Kind::Real},
    {"devHighHigh", "DEV_HighHigh", Kind::Real},
};

// The vocabulary's index of an attribute name (the names used here are
// all in it).
unsigned SarnelAttributeIndex(const char* name) {
    // The search starts at 1 because 0 is the answer for a name that is not found. The comparison
    // is exact, including case.
    for (unsigned index = 1; index < static_cast<unsigned>(kXmlAttributeCount); ++index)
        if (std::strcmp(XmlAttributeNameTable[index], name) == 0) return index;
    return 0;
}

// A real number as the documents write it, kept to single precision as the
// tag columns are.
void AddReal(Quenxml_CElement& element, const char* name, double value, bool single) {
    // Narrowing drops the digits a float cannot hold: 0.1 becomes the nearest float, about
    // 0.100000001. Callers that pass false keep the full double.
    if (single) value = static_cast<float>(value);
    element.AddAttribute(SarnelAttributeIndex(name), value);
}

// Reads as much of the text as forms a number: "12.5x" gives 12.5, and an empty text gives 0. The
// decimal sign is that of the current C locale.
double Real(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// An empty text kept as a single blank, as the product stores it.
std::string BlankWhenEmpty(const std::string& text) { return text.empty() ? std::string(" ") : text; }

}  // namespace quenxml_sarnel

using namespace quenxml_sarnel;

// Writes the tags of a variable as a list element with one child per tag, and the positions as
// children of their tag. Returns 0 only without a database; a missing variable or one without tags
// counts as done.
int Quenxml_CWBTree::MakeSarnelAETagsFromDatabase(Quenxml_CElement* variable) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    if (!variable) return 1;
    // Both queries below are bound to this same reference, so the positions read belong to the
    // tags read.
    const dao::Parameters symbol{{"Symbol", static_cast<int32_t>(variable->GetRef())}};
    dao::Recordset tags(db);
    tags.OpenTable("SarnelAETags", "[RefSymbol] = :Symbol", "", symbol);
    // Leaving here keeps an empty list element out of the document.
    if (tags.IsEOF()) return 1;
    // The positions of this variable's tags only, so that exporting n
    // variables reads each position once.
    dao::Recordset positions(db);
    positions.OpenTable("SarnelAEPositions",
                        "[RefTag] IN (SELECT [RefTag] FROM [SarnelAETags] WHERE [RefSymbol] = :Symbol)", "",
                        symbol);
    Quenxml_CElement list(variable, 115, 0);
    // Each element is passed on before its children are built: the list, then a tag with its
    // attributes complete, then that tag's positions.
    AddElement(&list);
    for (; !tags.IsEOF(); tags.MoveNext()) {
        Quenxml_CElement tag(&list, 116, 0);
        for (const SarnelColumn& column : kTagColumns) {
            const dao::Value& value = tags.GetFieldValue(column.column);
            const unsigned index = SarnelAttributeIndex(column.attribute);
            switch (column.kind) {
                case Kind::Flag:
                case Kind::Long:
                    tag.AddAttribute(index, static_cast<long>(value.AsLong()));
                    break;
                case Kind::Real:
                    AddReal(tag, column.attribute, value.AsDouble(), true);
                    break;
                case Kind::Text:
                    // Only OldTagName gets the blank; any other empty text is exported empty.
                    tag.AddAttribute(index, std::strcmp(column.column, "OldTagName") == 0
                                                ? BlankWhenEmpty(value.AsText())
                                                : value.AsText());
                    break;
            }
        }
        AddElement(&tag);
        // The key is not among the exported columns. It serves only to match positions to their
        // tag, and the import works with the key its own update returns.
        const int64_t refTag = tags.GetFieldValue("RefTag").AsInt64();
        // The positions are read once and walked again from the start for each tag. Two tags and
        // five positions make ten comparisons but no further query.
        for (positions.MoveFirst(); !positions.IsEOF(); positions.MoveNext()) {
            if (positions.GetFieldValue("RefTag").AsInt64() != refTag) continue;
            Quenxml_CElement position(&tag, 119, 0);
            position.AddAttribute(SarnelAttributeIndex("condType"), static_cast<long>(positions.GetFieldValue("CondType").AsLong()));
            position.AddAttribute(SarnelAttributeIndex("position"), static_cast<long>(positions.GetFieldValue("Position").AsLong()));
            AddElement(&position);
        }
    }
    return 1;
}

// Takes the variable's tags from the document into the database. formerRef selects the rows that
// may be reused, symbolRef is the variable they belong to afterwards. A variable without a tag
// list returns 1 and its rows stay untouched; a missing variable or database, or a stopped import,
// returns 0.
int Quenxml_CWBTree::WriteSarnelAETagsToDatabase(Quenxml_CElement* variable, int32_t formerRef, int32_t symbolRef,
                                                 int32_t typeRef) {
    dao::Database* db = GetDaoDatabase();
    if (!variable || !db || m_bStop) return 0;
    Quenxml_CElement* list = variable->GetElement("sarnelAETags", 1, nullptr, nullptr, 0, 0);
    if (!list) return 1;
    dao::Recordset tags(db);
    tags.OpenTable("SarnelAETags", "[RefSymbol] = :Symbol", "", {{"Symbol", formerRef}});
    for (Quenxml_CElement* tag : list->GetChildList()) {
        if (tag->GetTag() != "sarnelAETag") continue;
        // The former variable's tag of the same input is updated; any other
        // tag is added.
        bool found = false;
        const std::string inputName = tag->GetAttribute(std::string("inputName"));
        // Without a former variable there is nothing to reuse, and every tag of the list is added.
        if (formerRef != 0) {
            for (tags.MoveFirst(); !tags.IsEOF(); tags.MoveNext()) {
                // A deleted row can still be met while walking an open recordset, and its fields
                // must not be read.
                if (tags.IsDeleted()) continue;
                // The input name must match exactly, case included. The owner is tested again
                // because a row reused for an earlier tag may carry the new reference by now: with
                // a former reference of 7 and a new one of 9, that row reads 9 and is not taken a
                // second time.
                if (tags.GetFieldValue("InputName").AsText() == inputName &&
                    tags.GetFieldValue("RefSymbol").AsLong() == formerRef) {
                    found = true;
                    break;
                }
            }
        }
        // Edit or AddNew has to open the row before any field is set, and nothing is stored until
        // Update is called.
        if (found)
            tags.Edit();
        else
            tags.AddNew();
        // This is what hands a reused row over from the former variable to the new one.
        tags.SetFieldValue("RefSymbol", symbolRef);
        tags.SetFieldValue("RefDefType", typeRef);
        // Every column of the table is set, so a reused row keeps no earlier value in any of them.
        for (const SarnelColumn& column : kTagColumns) {
            const std::string text = tag->GetAttribute(std::string(column.attribute));
            switch (column.kind) {
                case Kind::Flag:
                case Kind::Long:
                    tags.SetFieldValue(column.column, Number(text));
                    break;
                case Kind::Real:
                    // The value passes through float, the same narrowing as in the export, and is
                    // then widened again for the column.
                    tags.SetFieldValue(column.column, static_cast<double>(static_cast<float>(quenxml_sarnel::Real(text))));
                    break;
                case Kind::Text:
                    tags.SetFieldValue(column.column,
                                       std::strcmp(column.column, "OldTagName") == 0 ? BlankWhenEmpty(text) : text);
                    break;
            }
        }
        // The update returns the key of the stored row. The positions below refer to it, so they
        // can only be inserted after this.
        const int64_t refTag = tags.Update();
        // The tag's positions are added beside those it holds already.
        for (Quenxml_CElement* position : tag->GetChildList()) {
            if (position->GetTag() != "sarnelAEPosition") continue;
            db->Execute("INSERT INTO [SarnelAEPositions] ([RefTag], [CondType], [Position]) "
                        "VALUES (:Tag, :CondType, :Position)",
                        {{"Tag", refTag},
                         {"CondType", Number(position->GetAttribute(std::string("condType")))},
                         {"Position", Number(position->GetAttribute(std::string("position")))}});
        }
    }
    return 1;
}

// Exports the trend rows of a variable. The type and resource columns are left out of the
// document; the import fills them from its own arguments.
int Quenxml_CWBTree::MakeSarnelTrendVariableFromDatabase(Quenxml_CElement* variable) {
    dao::Database* db = GetDaoDatabase();
    if (!db) return 0;
    if (!variable) return 1;
    dao::Recordset rows(db);
    rows.OpenTable("SarnelTrendVariable", "[VariableID] = :Symbol", "",
                   {{"Symbol", static_cast<int32_t>(variable->GetRef())}});
    // As with the tags, a variable without rows gets no list element.
    if (rows.IsEOF()) return 1;
    Quenxml_CElement list(variable, 117, 0);
    AddElement(&list);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        Quenxml_CElement trend(&list, 118, 0);
        trend.AddAttribute(SarnelAttributeIndex("name"), BlankWhenEmpty(rows.GetFieldValue("VariableName").AsText()));
        // The two sizes keep double precision, unlike the real columns of a tag.
        AddReal(trend, "cabSize", rows.GetFieldValue("CabSize").AsDouble(), false);
        AddReal(trend, "fileSize", rows.GetFieldValue("FileSize").AsDouble(), false);
        trend.AddAttribute(SarnelAttributeIndex("historical"), static_cast<long>(rows.GetFieldValue("Historical").AsLong()));
        trend.AddAttribute(SarnelAttributeIndex("enable"), static_cast<long>(rows.GetFieldValue("Enable").AsLong()));
        AddElement(&trend);
    }
    return 1;
}

// Replaces the variable's trend rows with those of the document, where the tags above are updated
// or added one by one. It also sees to it that the resource and its configuration have their row
// in the owner table.
int Quenxml_CWBTree::WriteSarnelTrendVariableToDatabase(Quenxml_CElement* variable, int32_t symbolRef,
                                                        int32_t resourceRef, const std::string& name,
                                                        int32_t typeRef) {
    dao::Database* db = GetDaoDatabase();
    if (!variable || !db || m_bStop) return 0;
    Quenxml_CElement* list = variable->GetElement("sarnelTrendVariables", 1, nullptr, nullptr, 0, 0);
    // This test must stay before the deletion: a document without the list leaves the stored rows
    // alone, while a list without entries removes them.
    if (!list) return 1;
    db->Execute("DELETE FROM [SarnelTrendVariable] WHERE [VariableID] = :Symbol", {{"Symbol", symbolRef}});
    // The configuration is not passed in; it is found by name from the resource.
    const int32_t configRef = FindRefConfig(GetConfigNameFromResource(resourceRef), 1);
    dao::Recordset owners(db);
    owners.OpenTable("SarnelTrendResource", "[RefNumberResource] = :Resource AND [RefNumberTarget] = :Config", "",
                     {{"Resource", resourceRef}, {"Config", configRef}});
    // The row is added only when the pair of resource and configuration has none, so ten variables
    // of one resource share a single row.
    if (owners.IsEOF()) {
        owners.AddNew();
        owners.SetFieldValue("RefNumberResource", resourceRef);
        owners.SetFieldValue("RefNumberTarget", configRef);
        owners.Update();
    }
    for (Quenxml_CElement* trend : list->GetChildList()) {
        // Children of any other kind are passed over.
        if (trend->GetTag() != "sarnelTrendVariable") continue;
        const std::string given = trend->GetAttribute(std::string("name"));
        // Variable, type and resource come from the arguments, the rest from the element. A name
        // given in the document wins; when it is empty the variable's own name is stored.
        db->Execute("INSERT INTO [SarnelTrendVariable] ([VariableID], [VariableName], [VarType], [RefNumber], "
                    "[CabSize], [FileSize], [Historical], [Enable]) "
                    "VALUES (:Symbol, :Name, :Type, :Resource, :CabSize, :FileSize, :Historical, :Enable)",
                    {{"Symbol", symbolRef},
                     {"Name", given.empty() ? name : given},
                     {"Type", typeRef},
                     {"Resource", resourceRef},
                     {"CabSize", Number(trend->GetAttribute(std::string("cabSize")))},
                     {"FileSize", quenxml_sarnel::Real(trend->GetAttribute(std::string("fileSize")))},
                     {"Historical", Number(trend->GetAttribute(std::string("historical")))},
                     {"Enable", Number(trend->GetAttribute(std::string("enable")))}});
    }
    return 1;
}
