// The variable element group: one row of "Symbols" as a "variable"
// element with its dimensions, and back.
#include <algorithm>
#include <cstdlib>

#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/variables/Ruk_CTDimension.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "platform/dao/Dao.h"
#include "platform/text/Text.h"
#include "xml/Quenxml_CWBTree.h"
#include "xml/Quenxml_Caches.h"
#include "xml/Quenxml_Values.h"

using quenxml_values::Number;

// Writes one variable with its dimensions, bindings and, in projects with advanced options, its
// tags and trend data. Types, POUs and libraries go out as names or paths, which
// WriteSymbolToDatabase turns back into keys of the target project.
int Quenxml_CWBTree::MakeSymbolFromDatabase(Quenxml_CElement* parent, const Ruk_CTSymbols* row,
                                            const std::string& groupName, int withScope,
                                            int skipInternalBindings, int32_t exportedGroupFilter) {
    if (!parent || !row) return 1;
    const std::string libraryPath = row->m_RefLibrary > 0 ? GetLibraryFullPath(row->m_RefLibrary) : std::string();
    std::string typeName;
    // Instance kind 1 names a data type and kind 2 a function block or POU, looked up in the
    // library when there is one and in the project otherwise. For other kinds the type name stays
    // empty.
    if (!libraryPath.empty()) {
        if (row->m_RefVarInstance == 1) typeName = GetDefTypeInLib(row->m_RefDefType, row->m_RefLibrary);
        if (row->m_RefVarInstance == 2) typeName = GetFBNameInLib(row->m_RefDefType, row->m_RefLibrary);
    } else {
        if (row->m_RefVarInstance == 1) typeName = GetDefType(row->m_RefDefType);
        if (row->m_RefVarInstance == 2) typeName = GetPOUName(row->m_RefDefType);
        AddDefType(row->m_RefDefType);
    }
    // The element has to live until its last child is made, because the calls below take it as
    // their parent. It is released at the end of the method.
    auto* variable = new Quenxml_CElement(parent, 41, row->m_RefSymbols);
    variable->AddAttribute(2u, row->m_Name);
    variable->AddAttribute(36u, row->m_InitialValue);
    variable->AddAttribute(3u, row->m_SingleTextLine);
    variable->AddAttribute(24u, row->m_UserAddress);
    variable->AddAttribute(38u, typeName);
    variable->AddAttribute(39u, static_cast<int>(row->m_IsRetain != 0));
    variable->AddAttribute(40u, static_cast<long>(row->m_RefVarInstance));
    variable->AddAttribute(41u, row->m_Alias);
    variable->AddAttribute(43u, static_cast<long>(row->m_RefAttribute));
    variable->AddAttribute(44u, static_cast<long>(row->m_RefDirection));
    variable->AddAttribute(42u, static_cast<long>(row->m_StringSize));
    variable->AddAttribute(45u, groupName);
    variable->AddAttribute(46u, row->m_Wiring);
    variable->AddAttribute(47u, static_cast<long>(row->m_Order));
    variable->AddAttribute(52u, libraryPath);
    variable->AddAttribute(51u, static_cast<long>(row->m_Hook));
    variable->AddAttribute(48u, static_cast<int>(row->m_HasDimension != 0));
    variable->AddAttribute(49u, static_cast<long>(row->m_CRCInitValueDim));
    variable->AddAttribute(50u, static_cast<long>(row->m_CRCInitValueType));
    // The owner is written for a local variable (scope 2) when the caller asks for it. On import
    // with `byScope` set, an empty or absent owner means a variable of the resource itself.
    if (withScope && row->m_RefScope == 2) variable->AddAttribute(176u, GetPOUName(row->m_RefResourcePOU));
    AddElement(variable);
    if (row->m_HasDimension) MakeDimensionDataFromDatabase(variable);
    if (!skipInternalBindings) MakeInternalBindingsFromDatabase(variable, 0);
    MakeBindingErrSymbolsFromDatabase(variable);
    MakeExternalBindingVariablesFromDatabase(variable, exportedGroupFilter);
    if (m_pDataServer && m_pDataServer->DsIsProjectWithAdvancedOptions()) {
        // A database error in these two parts is traced and goes no further, so the variable
        // written so far stays in the document.
        try {
            MakeSarnelAETagsFromDatabase(variable);
            MakeSarnelTrendVariableFromDatabase(variable);
        } catch (const dao::Exception& error) {
            TraceErr(error.Description());
        }
    }
    delete variable;
    return 1;
}

// The element's reference is the variable's key, given to it at construction, and selects the rows
// here. 0 means a missing argument or a failed query; the caller goes on in both cases.
int Quenxml_CWBTree::MakeDimensionDataFromDatabase(Quenxml_CElement* variable) {
    if (!variable || !m_pDataServer) return 0;
    Ruk_CObList rows;
    if (m_pDataServer->DsGetDimensionForSymbols(rows, static_cast<int32_t>(variable->GetRef())) != 1) return 0;
    for (const Ruk_CTDimension* row : rows.OfType<Ruk_CTDimension>()) {
        Quenxml_CElement dimension(variable, 92, 0);
        dimension.AddAttribute(53u, static_cast<long>(row->m_Start));
        dimension.AddAttribute(54u, static_cast<long>(row->m_End));
        dimension.AddAttribute(55u, static_cast<long>(row->m_Order));
        AddElement(&dimension);
    }
    return 1;
}

// Stores one variable and returns its key, or 0 when nothing was stored. The order is owner, type,
// initial value, old row, wiring, row, children. The steps that can refuse the element come before
// an old variable is deleted, and the children come last because they need the key.
int32_t Quenxml_CWBTree::WriteSymbolToDatabase(Quenxml_CElement* element, int32_t configRef,
                                               int32_t resourceRef, int32_t pouRef, int defer, int byScope,
                                               int wire) {
    (void)configRef;
    if (!element || !m_pDataServer || m_bStop) return 0;
    const std::string libraryPath = element->GetAttribute(52u);
    const std::string typeName = element->GetAttribute(38u);
    std::string name = element->GetAttribute(2u);
    const std::string groupName = element->GetAttribute(45u);
    std::string scope = element->GetAttribute(176u);
    const std::string wiring = element->GetAttribute(46u);
    const int32_t kind = Number(element->GetAttribute(40u));

    // A name to be made: a new variable, never one that exists already.
    const bool named = name.find("***") == std::string::npos;
    if (!named) name = GetAutoIncrementSymbolName();
    // An unknown group costs the variable its group, not its place: it is warned about and the
    // variable is stored with group 0.
    int32_t group = FindRefGroup(groupName, resourceRef);
    if (group == 0 && !groupName.empty())
        TraceErr("Warning: Symbol '" + name + "' belongs to Group '" + groupName +
                 "', which was not found in this resource. Ignoring group.");

    // Scope kind 1 is a variable of the resource and 2 a local one of a POU. `owner` holds the
    // resource or the POU accordingly, so the number means nothing without the kind.
    int32_t scopeKind = 1;
    int32_t owner = resourceRef;
    // With `byScope` the element names its owner: scope "Main", found as POU 12, gives kind 2 and
    // owner 12, and an empty scope leaves the resource. Without it the caller decides through
    // `pouRef`, and the element's own scope is replaced or cleared.
    if (byScope) {
        if (!scope.empty()) {
            owner = FindRefPOU(scope, resourceRef);
            scopeKind = 2;
            if (owner == 0) {
                TraceErr("Warning: Unable to create/update the '" + name + "@" + scope + "' local symbol, the '" +
                         scope + "' POU could not be found in the current project.");
                return 0;
            }
        }
    } else if (pouRef != 0) {
        scopeKind = 2;
        owner = pouRef;
        scope = GetPOUName(pouRef);
    } else {
        // `scope` is used again below for the cache and the wiring name, so a value left from the
        // document must not survive for a variable of the resource.
        scope.clear();
    }

    int32_t library = 0;
    int32_t type = 0;
    if (!libraryPath.empty()) {
        library = FindRefLibrary(libraryPath);
        // A library that is not found leaves the type at 0, so it takes the same path below as an
        // unknown type.
        if (library >= 1) type = kind == 1 ? FindRefTypeInLib(typeName, library) : FindRefFBInLib(typeName, library);
    } else {
        type = kind == 1 ? FindRefType(typeName) : FindRefPOU(typeName, resourceRef);
    }
    // With `defer` the element is put aside for another attempt, since its type may come later in
    // the import; without it the variable is given up with a warning. The result is 0 either way,
    // so a caller cannot tell the two apart by it.
    if (type == 0) {
        if (defer) {
            auto pending = std::make_unique<structPendingSymbol>();
            pending->m_pElement = std::make_unique<Quenxml_CElement>();
            *pending->m_pElement = *element;
            // The generated name is written into the copy, so a later attempt uses the name chosen
            // now instead of making another one.
            if (!named) pending->m_pElement->ReplaceAttribute(2u, name);
            // The arguments are kept as they came in, not the owner worked out above, so a later
            // attempt can choose the owner anew.
            pending->m_lConfig = configRef;
            pending->m_lResource = resourceRef;
            pending->m_lPOU = pouRef;
            m_PendingSymbols.push_back(std::move(pending));
            return 0;
        }
        TraceErr("Warning: Type '" + typeName + "' for symbol '" + name + "' was not found in this project.");
        return 0;
    }

    Ruk_CTSymbols record;
    record.m_Name = name;
    record.m_RefVarInstance = kind;
    record.m_RefScope = scopeKind;
    record.m_RefResourcePOU = owner;
    record.m_SingleTextLine = element->GetAttribute(std::string("comment"));
    record.m_Alias = element->GetAttribute(41u);
    record.m_RefDefType = type;
    record.m_StringSize = Number(element->GetAttribute(42u));
    record.m_RefAttribute = Number(element->GetAttribute(43u));
    record.m_RefDirection = Number(element->GetAttribute(44u));
    record.m_RefGroup = group;
    record.m_UserAddress = element->GetAttribute(24u);
    record.m_IsRetain = Number(element->GetAttribute(39u));
    record.m_InitialValue = element->GetAttribute(36u);
    // An array's or a structure's value in the IEC 61131-3 form is stored in
    // the dictionary's form.
    if (kind == 1 && !record.m_InitialValue.empty()) {
        std::string error;
        // The value is converted in place, being both input and output. A failure leaves here,
        // before the deletion below, so a variable that already exists keeps its old row.
        if (!m_pDataServer->DsInitialValueInDictionaryForm(record.m_InitialValue, type, library,
                                                           record.m_InitialValue, error)) {
            TraceErr("Error: the initial value of the symbol '" + name + "' cannot be stored. " +
                     error);
            return 0;
        }
    }
    record.m_Order = Number(element->GetAttribute(47u));
    record.m_HasDimension = Number(element->GetAttribute(48u));
    record.m_RefLibrary = library;
    record.m_Hook = Number(element->GetAttribute(51u));
    record.m_CRCInitValueDim = Number(element->GetAttribute(49u));
    record.m_CRCInitValueType = Number(element->GetAttribute(50u));
    // A generated name skips the search and gets 0, the mark of a variable that is not stored yet.
    record.m_RefSymbols = named ? ExistingVariable(scopeKind, owner, name) : 0;
    // For these document types an existing variable is deleted and created anew, not overwritten
    // under its key. The key has to leave the cache and m_OwnerVariables too, or a later search by
    // name would return a deleted row.
    if (record.m_RefSymbols != 0 && GetDocumentType() >= QUENXML_DOC_RESOURCE_WIRING &&
        GetDocumentType() <= QUENXML_DOC_GLOBAL_VARIABLES) {
        m_pDataServer->DsDeleteSymbol(record.m_RefSymbols, 1);
        quenxml_caches::Caches().ForgetVariable(record.m_RefSymbols);
        m_OwnerVariables[{scopeKind, owner}].erase(name);
        record.m_RefSymbols = 0;
        // A wired variable deleted leaves a channel variable in its place.
        ForgetWiring();
    }
    // Wiring comes before the row is written because WireVariable sets m_Wiring in the record,
    // which the next call stores. The result is not needed: a refused wiring clears m_Wiring and
    // the variable is stored unwired.
    if (wire && !wiring.empty()) WireVariable(record, element, wiring, scopeKind == 2 ? name + "@" + scope : name,
                                              resourceRef);
    if (!m_pDataServer->DsAddSymbols(record, resourceRef)) return 0;
    const int32_t key = record.m_RefSymbols;
    m_OwnerVariables[{scopeKind, owner}][name] = key;
    quenxml_caches::Caches().PutVariable(record, scope);
    DeclareImportedElement(key, owner, IMP_TMPTABLE_ROWT_SYMBOL);
    // Kind 2, an instance of a function block or POU, gets no dimension rows even when its element
    // has some.
    if (record.m_HasDimension && kind != 2) {
        for (Quenxml_CElement* child : element->GetChildList()) {
            if (child->GetTag() != "dimension") continue;
            Ruk_CTDimension dimension;
            dimension.m_RefSymbols = key;
            dimension.m_Start = Number(child->GetAttribute(53u));
            dimension.m_End = Number(child->GetAttribute(54u));
            dimension.m_Order = Number(child->GetAttribute(55u));
            m_pDataServer->DsAddOrPutDimension(dimension);
        }
    }
    // The bindings refer to the variable by key, so they are written after the row exists.
    for (Quenxml_CElement* child : element->GetChildList())
        if (child->GetTag() == "internalBinding")
            WriteInternalBindingToDatabase(child, key, resourceRef);
        else if (child->GetTag() == "bindingErrorSymbol")
            WriteBindingErrSymbolsToDatabase(child, key, resourceRef);
        else if (child->GetTag() == "externalBinding")
            WriteExternalBindingVariablesToDatabase(child, key, resourceRef);
    if (m_pDataServer->DsIsProjectWithAdvancedOptions()) {
        try {
            // FormerVariable supplies the key the variable had when the tags were backed up, or 0.
            // That key can differ from `key`, for instance after the deletion above.
            WriteSarnelAETagsToDatabase(element, FormerVariable(name, scopeKind, configRef, resourceRef, owner), key,
                                        type);
            WriteSarnelTrendVariableToDatabase(element, key, resourceRef, name, type);
        } catch (const dao::Exception& error) {
            TraceErr(error.Description());
        }
    }
    return key;
}

// Finds the old key of a variable in m_AETagBackup. The backup names owners as text, so each
// candidate's owner is resolved in the present project and compared by key. The name is compared
// without regard to case. 0 means no entry fits.
int32_t Quenxml_CWBTree::FormerVariable(const std::string& name, int32_t scopeKind, int32_t configRef,
                                        int32_t resourceRef, int32_t owner) {
    if (m_AETagBackup.empty()) return 0;
    // A caller may know only the resource; the configuration's name is then derived from it, as
    // FindRefResource needs it to find the owner.
    const std::string configName = configRef != 0 ? GetConfigName(configRef) : GetConfigNameFromResource(resourceRef);
    for (const AETagOwner& entry : m_AETagBackup) {
        if (entry.m_lScope != scopeKind || !plat::text::EqualsNoCase(entry.m_strName, name)) continue;
        const int32_t entryOwner = scopeKind == 2 ? FindRefPOU(entry.m_strOwner, resourceRef)
                                                  : FindRefResource(entry.m_strOwner, configName);
        if (entryOwner == owner) return entry.m_lSymbol;
    }
    return 0;
}

// Returns the key of an owner's variable by name, or 0. The names of an owner are read once and
// kept in m_OwnerVariables, so code that adds or deletes a variable has to update that map as
// well.
int32_t Quenxml_CWBTree::ExistingVariable(int32_t scopeKind, int32_t owner, const std::string& name) {
    const std::pair<int32_t, int32_t> key{scopeKind, owner};
    auto found = m_OwnerVariables.find(key);
    if (found == m_OwnerVariables.end()) {
        // Read once: a POU's local variables, or the variables declared in
        // the resource itself.
        std::map<std::string, int32_t> names;
        Ruk_CObList rows;
        if (scopeKind == 2)
            m_pDataServer->DsGetLocalVariablesFromAPOU(rows, owner);
        else
            m_pDataServer->DsGetAllVariablesFromResource(rows, owner);
        for (const Ruk_CTSymbols* row : rows.OfType<Ruk_CTSymbols>())
            if (scopeKind == 2 || (row->m_RefResourcePOU == owner && row->m_RefScope != 2))
                names[row->m_Name] = row->m_RefSymbols;
        // The map is stored even when it is empty, so an owner without variables is not queried
        // again for the next name.
        found = m_OwnerVariables.emplace(key, std::move(names)).first;
    }
    const auto at = found->second.find(name);
    return at == found->second.end() ? 0 : at->second;
}

// Puts the variable on the channel named by `wiring`, taking it from the variable that holds it. A
// channel is itself a symbol, of kind 4 while it is free. On success m_Wiring is set and 1
// returned; on refusal it is cleared and 0 returned. The record may be stored along the way, so
// its key can change from 0.
int Quenxml_CWBTree::WireVariable(Ruk_CTSymbols& record, Quenxml_CElement* element, const std::string& wiring,
                                  const std::string& fullName, int32_t resourceRef) {
    const auto refuse = [&]() {
        TraceErr("Warning: Unable to wire the \"" + fullName + "\" imported variable to the \"" + wiring +
                 "\" channel.");
        record.m_Wiring.clear();
        return 0;
    };
    // Nested imports and the document types up to QUENXML_DOC_RESOURCE unwire without a message.
    // For arrays the flag also decides whether the loop below unwires the holders of the channels.
    const bool reported = !IsNested() && GetDocumentType() > QUENXML_DOC_RESOURCE;
    const auto unwiringMessage = [&](const std::string& other, const std::string& otherWiring,
                                     const std::string& replacement) {
        TraceErr("Warning: Unwiring the \"" + other + "\" variable from the \"" + otherWiring +
                 "\" channel. Replaced with the \"" + replacement + "\" imported variable.");
    };
    int32_t type = 0, count = 0, ioFlag = 0;
    std::string foundName, foundScope;
    int32_t channel = FindRefWiredSymbol(wiring, resourceRef, type, foundName, foundScope, count, ioFlag);
    if (channel < 1) return refuse();
    bool channelFreed = false;
    if (record.m_HasDimension) {
        // An array takes as many channels of the instance as it has
        // elements, from the wired channel on.
        const auto& children = element->GetChildList();
        // Only an array with a single dimension, and no other child elements, can be laid over
        // consecutive channels.
        if (children.size() != 1 || children.front()->GetTag() != "dimension") return refuse();
        const int32_t start = Number(children.front()->GetAttribute(53u));
        const int32_t end = Number(children.front()->GetAttribute(54u));
        // Both bounds count, so 0 to 7 makes 8 channels.
        const int32_t size = end - start + 1;
        Ruk_CObList own;
        m_pDataServer->DsGetAnIOSymbol(own, channel);
        const auto* first = own.GetAt<Ruk_CTIOSymbols>(0);
        if (!first) return refuse();
        const Ruk_CQDeviceForResource* instance = InstanceOf(resourceRef, first->m_RefInstance);
        // Order counts from 0 within the instance. With 16 channels and a first order of 10, six
        // are left: an array of 6 fits and one of 8 is refused.
        if (!instance || instance->m_NbOfChannels - first->m_Order < size) return refuse();
        Ruk_CObList channels;
        m_pDataServer->DsGetIOSymbolsForDeviceInstance(channels, instance->m_RefInstance);
        for (const auto* row : channels.OfType<Ruk_CTIOSymbols>()) {
            // `at` is the distance from the first channel and so the index into the array: with a
            // first order of 10, the channel of order 12 has 2. Rows outside the array, and those
            // this variable already holds, are left alone.
            const int32_t at = row->m_Order - first->m_Order;
            if (at < 0 || at >= size || row->m_RefSymbols == record.m_RefSymbols) continue;
            Ruk_CObList held;
            m_pDataServer->DsGetASymbol(held, row->m_RefSymbols);
            const auto* other = held.GetAt<Ruk_CTSymbols>(0);
            if (!other || other->m_RefVarInstance == 4 || !reported) continue;
            const std::string otherName =
                other->m_RefScope == 2 ? other->m_Name + "@" + GetPOUName(other->m_RefResourcePOU) : other->m_Name;
            // Puts the index between name and scope: "Arr@Main" with start 1 and `at` 2 gives
            // "Arr[3]@Main". The min keeps substr from throwing when the full name is shorter than
            // the name.
            const std::string item = record.m_Name + "[" + std::to_string(start + at) + "]" +
                                        fullName.substr(std::min(fullName.size(), record.m_Name.size()));
            // Unwiring leaves a channel variable in the place of the old one and returns its key.
            // SetWired then records it as kind 4 under the same wiring. `other` was read before,
            // so the message still shows its former channel.
            const int32_t freed = m_pDataServer->DsUnWireVariable(other->m_RefSymbols, resourceRef);
            unwiringMessage(otherName, other->m_Wiring, item);
            SetUnwired(other->m_RefSymbols);
            if (freed) SetWired({freed, 0, 4, 1, resourceRef, std::string()}, other->m_Wiring);
            // `channel` held the key of the variable just unwired. The wiring below needs the key
            // of the channel variable that replaced it, and channelFreed keeps that one from being
            // unwired again.
            if (at == 0) {
                channel = freed;
                channelFreed = true;
            }
        }
        if (channel < 1) return refuse();
    }
    // When the channel already holds this very variable, nothing has to move in the database; only
    // the record and the wiring map are brought up to date.
    if (channel != record.m_RefSymbols) {
        if (!channelFreed && !ioFlag) {
            const int32_t freed = m_pDataServer->DsUnWireVariable(channel, resourceRef);
            SetUnwired(channel);
            if (freed) SetWired({freed, 0, 4, 1, resourceRef, std::string()}, wiring);
            if (reported) {
                std::string shown = foundName;
                if (!foundScope.empty()) shown += "@" + foundScope;
                // No message when the variable replaces its own namesake, compared without regard
                // to case.
                if (!plat::text::EqualsNoCase(shown, fullName)) unwiringMessage(shown, wiring, fullName);
            }
            channel = freed;
            if (channel < 1) return refuse();
        }
        // DsWireVariable needs a key, so a new variable is stored here already. The caller then
        // writes the same record again, this time with its key and its wiring.
        if (record.m_RefSymbols == 0) {
            if (!m_pDataServer->DsAddSymbols(record, resourceRef)) return refuse();
            quenxml_caches::Caches().PutVariable(record, "");
        }
        if (!m_pDataServer->DsWireVariable(record.m_RefSymbols, channel)) return refuse();
        // The channel variable has given up its place, so its entry is dropped before the variable
        // is entered under the same wiring.
        SetUnwired(channel);
    }
    record.m_Wiring = wiring;
    SetWired({record.m_RefSymbols, record.m_RefDefType, record.m_RefVarInstance, record.m_RefScope,
              record.m_RefResourcePOU, record.m_Name},
             wiring);
    return 1;
}
