// The IEC 61850 device description's type templates, copied from the class
// library for the logical nodes written, and its data sets, report controls
// and log controls from the configuration's report reference table.
#include <algorithm>

#include "toolchain/controller/Tov_IcdWriter.h"

namespace tov_icd_templates {

// Texts in order of first insertion, each once.
class NameSet {
public:
    bool Has(const std::string& name) const {
        return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    }
    // An empty name is dropped, so a child with an empty "type" reaches nothing, and repeated
    // calls with one name are harmless.
    void Add(const std::string& name) {
        if (!name.empty() && !Has(name)) m_names.push_back(name);
    }

private:
    std::vector<std::string> m_names;
};

// The types reached from the logical nodes written, gathered completely before any definition is
// copied. The names in sdoTypes are also in doTypes; they are kept apart because their definitions
// are gone through a second time.
struct TypeSets {
    NameSet doTypes, sdoTypes, daTypes, enumTypes;
};

// Nodes of the text and comments that the parse made are not definitions.
bool IsNode(const Quenxml_CElement* element) { return element->GetTag().rfind('#', 0) != 0; }

std::string Attribute(const Quenxml_CElement* element, const char* name) {
    return element->GetAttribute(std::string(name));
}

// The data attribute types and enumerations a child names by its "bType".
void AddReachedTypes(const Quenxml_CElement* child, TypeSets& sets) {
    const std::string bType = Attribute(child, "bType");
    if (bType == "Struct")
        sets.daTypes.Add(Attribute(child, "type"));
    else if (bType == "Enum")
        sets.enumTypes.Add(Attribute(child, "type"));
}

// A copy of an element's tag and attributes under `parent`, added.
Tov_IcdElement CopyElement(Quenxml_CTree& document, Quenxml_CElement* parent,
                           const Quenxml_CElement* source) {
    // The caller keeps the returned handle while it adds children, because they are given its raw
    // pointer as their parent. When the handle goes, Tov_CIcdKeep deletes the element.
    Tov_IcdElement copy(new Quenxml_CElement(parent, 0, 0));
    copy->SetTag(source->GetTag(), 0);
    for (const Quenxml_CAttribute& attribute : source->GetAttributeList())
        copy->AddAttribute(attribute.m_strName, attribute.m_strValue);
    // The tag and the attributes are complete before the element is added; a text follows later
    // through AddElementText, as in CopyDefinition.
    document.AddElement(copy.get());
    return copy;
}

// A type definition with its attributes and one level of children (each
// with its attributes and text).
void CopyDefinition(Quenxml_CTree& document, Quenxml_CElement* parent,
                    const Quenxml_CElement* source) {
    const Tov_IcdElement copy = CopyElement(document, parent, source);
    for (const Quenxml_CElement* child : source->GetChildList()) {
        if (!IsNode(child)) continue;
        const Tov_IcdElement childCopy = CopyElement(document, copy.get(), child);
        // The text goes in by a separate call after the element itself; enumeration values, for
        // example, carry their name as text.
        if (!child->GetValue().empty()) {
            childCopy->SetValue(child->GetValue());
            document.AddElementText(childCopy.get());
        }
    }
}

// Tells whether a table attribute requests something: its name is the item and its value the
// switch. "check" is never an item, and a value other than exactly "0" counts as a request, an
// empty one included.
bool Asks(const Quenxml_CAttribute& attribute) {
    return attribute.m_strName != "check" && attribute.m_strValue != "0";
}

}  // namespace tov_icd_templates

using namespace tov_icd_templates;

// Works in two phases: it first collects type names downwards, from node types to data object
// types to attribute types and enumerations, then copies the definitions collected. Both passes of
// _AddIEC61850Instances must have run before, since the classes and data objects they recorded
// decide what is taken.
int32_t Tov_CIcdWriter::_AddDataTypeTemplates(Quenxml_CTree& document,
                                              const std::string& classesPath) {
    Quenxml_CTree classes("", "", QUENXML_DOC_PROJECT);
    Quenxml_CElement* library = nullptr;
    // The library may be the document's root or an element found from the root, so both layouts of
    // the class file are accepted.
    if (classes.LoadFromXML(classesPath, 0, 1, 1) && classes.GetRoot())
        library =
            classes.GetRoot()->GetTag() == "DataTypeTemplates"
                ? classes.GetRoot()
                : classes.GetRoot()->GetElement("DataTypeTemplates", 1, nullptr, nullptr, 0, 0);
    if (!library) {
        Log("Fatal error: Cannot load template class file\n");
        return TOV_ICD_NO_CLASSES;
    }
    // The definitions go under the element that the template file already holds; none is created
    // here.
    Quenxml_CElement* output =
        document.GetRoot()->GetElement("DataTypeTemplates", 1, nullptr, nullptr, 0, 0);
    if (!output) {
        Log("Cannot find DataTypeTemplates tag\n");
        return TOV_ICD_NO_LDEVICE;
    }
    const auto& definitions = library->GetChildList();
    // Gives the definitions of one tag in library order. The pointers lead into the class tree,
    // which therefore has to stay alive until the copying is done.
    const auto ofTag = [&](const char* tag) {
        std::vector<const Quenxml_CElement*> found;
        for (const Quenxml_CElement* definition : definitions)
            if (definition->GetTag() == tag) found.push_back(definition);
        return found;
    };
    TypeSets sets;
    // Takes the types of all data objects of a used class, also of those that the output step
    // leaves out because no instance wrote them. The types copied can thus be more than the
    // written node types name.
    for (const Quenxml_CElement* lNodeType : ofTag("LNodeType"))
        if (_IsLNClassUsed(Attribute(lNodeType, "lnClass")))
            for (const Quenxml_CElement* child : lNodeType->GetChildList())
                if (IsNode(child)) sets.doTypes.Add(Attribute(child, "type"));
    // A type added while a list is scanned is scanned in the same pass only
    // when it stands later in the library.
    for (const Quenxml_CElement* doType : ofTag("DOType")) {
        if (!sets.doTypes.Has(Attribute(doType, "id"))) continue;
        for (const Quenxml_CElement* child : doType->GetChildList()) {
            // A child with a "bType" is treated as a data attribute whatever its tag is. One
            // without it matters only as a sub data object, which names another DOType.
            if (!Attribute(child, "bType").empty()) {
                AddReachedTypes(child, sets);
            } else if (child->GetTag() == "SDO") {
                sets.doTypes.Add(Attribute(child, "type"));
                sets.sdoTypes.Add(Attribute(child, "type"));
            }
        }
    }
    // A sub data object's type may stand before the type that uses it, and the loop above has then
    // already passed it. This second round picks up its attribute types and enumerations; names
    // already known are not added twice.
    for (const Quenxml_CElement* doType : ofTag("DOType"))
        if (sets.sdoTypes.Has(Attribute(doType, "id")))
            for (const Quenxml_CElement* child : doType->GetChildList())
                AddReachedTypes(child, sets);
    // The set can grow while this loop runs: a child with "bType" Struct adds its type, and
    // membership is tested when the loop arrives at each definition.
    for (const Quenxml_CElement* daType : ofTag("DAType"))
        if (sets.daTypes.Has(Attribute(daType, "id")))
            for (const Quenxml_CElement* child : daType->GetChildList())
                AddReachedTypes(child, sets);

    // Node types are copied without the data objects that no instance of the class wrote. The
    // "name" compared here is the translated one that _AddInstance recorded, not the name in the
    // symbol table.
    for (const Quenxml_CElement* lNodeType : ofTag("LNodeType")) {
        const std::string lnClass = Attribute(lNodeType, "lnClass");
        if (!_IsLNClassUsed(lnClass)) continue;
        const Tov_IcdElement copy = CopyElement(document, output, lNodeType);
        for (const Quenxml_CElement* child : lNodeType->GetChildList())
            if (IsNode(child) && _IsDONameUsed(lnClass, Attribute(child, "name")))
                CopyElement(document, copy.get(), child);
    }
    // The order is that of the SCL schema, where DOType, DAType and EnumType follow LNodeType.
    // Within one tag the definitions keep the library's order, not the order in which their names
    // were found.
    const std::pair<const char*, const NameSet*> outputs[] = {
        {"DOType", &sets.doTypes}, {"DAType", &sets.daTypes}, {"EnumType", &sets.enumTypes}};
    for (const auto& [tag, set] : outputs)
        for (const Quenxml_CElement* definition : ofTag(tag))
            if (set->Has(Attribute(definition, "id"))) CopyDefinition(document, output, definition);
    return 0;
}

// Gives the attributes of the class's child element with this tag, or nullptr. The pointer leads
// into the report table that _SaveDescription holds, so it must not be kept beyond that step.
const Quenxml_CElement::AttributeList* Tov_CIcdWriter::_GetReportRefEntry(
    const std::string& lnClass, const std::string& tag) const {
    if (!m_pReportRefs) return nullptr;
    for (const Quenxml_CElement* entry : *m_pReportRefs) {
        if (entry->GetTag() != lnClass) continue;
        for (const Quenxml_CElement* child : entry->GetChildList())
            if (child->GetTag() == tag) return &child->GetAttributeList();
        // The first entry of a class decides, even when it lacks the tag; a second entry for the
        // same class is not looked at.
        return nullptr;
    }
    return nullptr;
}

// Searches like _GetReportRefEntry but gives the children of "Fields". Their tags are data object
// names and their attributes name the data sets the object belongs to.
const Quenxml_CElement::ElementList* Tov_CIcdWriter::_GetReportRefFields(
    const std::string& lnClass) const {
    if (!m_pReportRefs) return nullptr;
    for (const Quenxml_CElement* entry : *m_pReportRefs) {
        if (entry->GetTag() != lnClass) continue;
        for (const Quenxml_CElement* child : entry->GetChildList())
            if (child->GetTag() == "Fields") return &child->GetChildList();
        return nullptr;
    }
    return nullptr;
}

// Writes the controls of one logical node. With ST="1" under DataSet and Buffered="1" under
// Report, the node gets the data set "ST" and the report control "brcbST" that refers to it.
void Tov_CIcdWriter::_AddReportControls(const std::string& ldInst, const std::string& lnClass,
                                        const std::string& lnInst, Quenxml_CElement* node,
                                        Quenxml_CTree& document) {
    const Quenxml_CElement::AttributeList* dataSets = _GetReportRefEntry(lnClass, "DataSet");
    const Quenxml_CElement::AttributeList* reports = _GetReportRefEntry(lnClass, "Report");
    const Quenxml_CElement::AttributeList* logs = _GetReportRefEntry(lnClass, "Log");
    const Quenxml_CElement::ElementList* fields = _GetReportRefFields(lnClass);
    // Report and log controls refer to a data set by name, so without data sets there is nothing
    // for them to point at and the node stays as it is.
    if (!dataSets) return;
    for (const Quenxml_CAttribute& dataSet : *dataSets) {
        if (!Asks(dataSet)) continue;
        const std::string& name = dataSet.m_strName;
        {
            const Tov_IcdElement set =
                Tov_WriteIcdElement(document, node, "DataSet", {{"name", name}});
            // Without a "Fields" entry the data set is written with no members. The conditional
            // makes a copy of the list that lives as long as the loop; the elements in it are
            // still those of the table.
            for (const Quenxml_CElement* field :
                 fields ? *fields : Quenxml_CElement::ElementList{}) {
                const std::string doName = field->GetTag();
                // A data object that no instance of the class wrote is left out, so that the data
                // set does not refer to something absent from the description.
                if (!IsNode(field) || !_IsDONameUsed(lnClass, doName)) continue;
                const auto& attributes = field->GetAttributeList();
                // The data set's name is looked for among the field's attributes and also serves
                // as the functional constraint. A field Pos with ST="1" and MX="0" joins "ST" as
                // fc "ST" and stays out of "MX".
                const bool member = std::any_of(
                    attributes.begin(), attributes.end(), [&](const Quenxml_CAttribute& a) {
                        return a.m_strName == name && a.m_strValue != "0";
                    });
                if (member)
                    Tov_WriteIcdElement(document, set.get(), "FCDA",
                                        {{"ldInst", ldInst},
                                         {"prefix", ""},
                                         {"lnClass", lnClass},
                                         {"lnInst", lnInst},
                                         {"doName", doName},
                                         {"fc", name}});
            }
        }
        for (const Quenxml_CAttribute& report :
             reports ? *reports : Quenxml_CElement::AttributeList{}) {
            if (!Asks(report)) continue;
            // The kinds are requested per class, not per data set: two data sets with two kinds
            // give four report controls. A requested kind with a name other than "Buffered" is
            // written as unbuffered.
            const bool buffered = report.m_strName == "Buffered";
            const Tov_IcdElement control =
                Tov_WriteIcdElement(document, node, "ReportControl",
                                    {{"name", (buffered ? "brcb" : "urcb") + name},
                                     {"datSet", name},
                                     {"intgPd", "0"},
                                     {"rptID", ""},
                                     {"confRev", "1"},
                                     {"buffered", buffered ? "true" : "false"},
                                     {"bufTime", "0"}});
            // TrgOps, OptFields and RptEnabled follow one another in the order the SCL schema sets
            // for a report control.
            Tov_WriteIcdElement(document, control.get(), "TrgOps",
                                {{"dchg", "true"}, {"qchg", "true"}, {"dupd", "true"}});
            Tov_WriteIcdElement(document, control.get(), "OptFields",
                                {{"seqNum", "true"},
                                 {"timeStamp", "true"},
                                 {"reasonCode", "true"},
                                 {"dataSet", "true"}});
            Tov_WriteIcdElement(document, control.get(), "RptEnabled", {});
        }
        // Logs are requested by the name of the data set, unlike reports, which are requested by
        // kind. The loop ends at the first match, so a data set gets at most one log control.
        for (const Quenxml_CAttribute& log : logs ? *logs : Quenxml_CElement::AttributeList{}) {
            if (!Asks(log) || log.m_strName != name) continue;
            const Tov_IcdElement control = Tov_WriteIcdElement(
                document, node, "LogControl",
                {{"name", "Log" + name}, {"datSet", name}, {"logName", "Test" + name}});
            Tov_WriteIcdElement(document, control.get(), "TrgOps",
                                {{"dchg", "true"}, {"qchg", "true"}});
            break;
        }
    }
}
