// The edits of the wiring window on the device model, their journal, and
// their undo and redo.
#include "iowiring/Hux_CWiringEditor.h"

#include <algorithm>
#include <utility>

#include "iowiring/Hux_Strings.h"

// The editor holds the caller's model by reference and changes it in place, so the model must
// outlive the editor. New devices also get the model's address as their owner.
Hux_CWiringEditor::Hux_CWiringEditor(Hux_CDbiDevices& model) : m_model(model) {}
Hux_CWiringEditor::~Hux_CWiringEditor() = default;

// The flag is stored before the callback runs, and the callback runs on a real change only:
// recording ten edits in a row reports the first change to modified and stays silent for the other
// nine.
void Hux_CWiringEditor::SetModifiedFlag(bool modified) {
    const bool changed = modified != m_modified;
    m_modified = modified;
    if (changed && OnModifiedChanged) OnModifiedChanged(modified);
}

// --- recording ---------------------------------------------------------------------------

void Hux_CWiringEditor::_Record(uint16_t kind, int32_t index, int32_t part, int32_t channel) {
    // Each record is allocated on its own because its address is the key of m_removed. The
    // journals pass the pointer around, so the key stays valid while the record moves between undo
    // and redo.
    auto record = std::make_unique<Hux_CUndoAction>();
    record->Kind = kind;
    record->InstanceIndex = index;
    record->PartIndex = part;
    record->Channel = channel;
    SetModifiedFlag(true);
    m_undo.push_back(std::move(record));
    // A new edit ends what could be redone; the instances kept for it go too.
    for (const auto& undone : m_redo) m_removed.erase(undone.get());
    // The entries of m_removed were erased just before this, while the records still existed.
    // Clearing first would leave keys of freed records behind, and a later record allocated at the
    // same address could pick up a device that isn't its own.
    m_redo.clear();
}

// Edits of a top-level device get part -1, which _Holder resolves to the device itself when the
// record is undone or redone.
void Hux_CWiringEditor::UpdateUndoList(uint16_t kind, int32_t index, int32_t channel) {
    _Record(kind, index, -1, channel);
}

// The part position goes into the record as well, since all parts of a complex device share its
// index and the index alone would not find the part.
void Hux_CWiringEditor::UpdateCplxUndoList(uint16_t kind, int32_t index, int32_t part, int32_t channel) {
    _Record(kind, index, part, channel);
}

// Completes the newest record, so it has to follow the Update call that created it before another
// edit is recorded. With an empty journal the values are dropped. oldCount matters for the channel
// count edits, whose undo reads it.
void Hux_CWiringEditor::UpdateUndoRedoList(int32_t deviceRef, int32_t databaseRef, int32_t oldCount) {
    if (m_undo.empty()) return;
    m_undo.back()->DeviceRef = deviceRef;
    m_undo.back()->DatabaseRef = databaseRef;
    m_undo.back()->OldCount = oldCount;
}

// Notes the variable of a wire or unwire record. _Rewire later looks the variable up among the
// unwired ones by this reference.
void Hux_CWiringEditor::UpdateUndoRedoChannel(int32_t variableRef) {
    if (!m_undo.empty()) m_undo.back()->VariableRef = variableRef;
}

// Takes the values the channel had before the edit, not the new ones: undo exchanges them with the
// channel's, and the record then holds the new values for redo.
void Hux_CWiringEditor::UpdateUndoRedoChannel(int32_t gaina, int32_t gainb, int32_t offset, int32_t conversion,
                                              const std::string& conversionName) {
    if (m_undo.empty()) return;
    Hux_CUndoAction& record = *m_undo.back();
    record.Gaina = gaina;
    record.Gainb = gainb;
    record.Offset = offset;
    record.ConversionRef = conversion;
    record.ConversionName = conversionName;
}

// The floating-point counterpart fills other fields of the record than the integer one. The kind
// of the record decides which set _SwapGainOffset exchanges, so kind and overload must match.
void Hux_CWiringEditor::UpdateUndoRedoChannel(float gainaf, float gainbf, float offsetf, int32_t conversion,
                                              const std::string& conversionName) {
    if (m_undo.empty()) return;
    Hux_CUndoAction& record = *m_undo.back();
    record.Gainaf = gainaf;
    record.Gainbf = gainbf;
    record.Offsetf = offsetf;
    record.ConversionRef = conversion;
    record.ConversionName = conversionName;
}

// The strings form a flat list of name, value, name, value, and are appended to what the record
// already has. _SwapOem steps through them in twos, so a caller must pass whole pairs.
void Hux_CWiringEditor::UpdateUndoRedoOem(const std::vector<std::string>& pairs) {
    if (!m_undo.empty()) m_undo.back()->OemPairs.insert(m_undo.back()->OemPairs.end(), pairs.begin(), pairs.end());
}

void Hux_CWiringEditor::UpdateUndoRedoPhysOrder(const std::vector<uint32_t>& numbers) {
    if (m_undo.empty()) return;
    auto& target = m_undo.back()->PhysicalNumbers;
    target.insert(target.end(), numbers.begin(), numbers.end());
}

// Called once for each part, in the order of the parts, so the position in the list tells which
// part a count belongs to.
void Hux_CWiringEditor::UpdateUndoRedoSplChannelNumber(uint32_t count) {
    if (!m_undo.empty()) m_undo.back()->PartChannelCounts.push_back(count);
}

// Keeps a snapshot, separate from the live device, for Save. The model's device may be taken out
// or changed later without touching this entry.
void Hux_CWiringEditor::UpdateListOfAddInst(const Hux_CDeviceInstance& instance) {
    m_added.push_back(instance.Snapshot());
}

// An instance that was never stored needs no deletion: its copy among the
// added instances goes instead.
void Hux_CWiringEditor::UpdateListOfDelInst(const Hux_CDeviceInstance& instance) {
    // A reference other than -1 marks a device the database knows, so its deletion has to reach
    // Save. For a device added and deleted between two saves, the two edits cancel out.
    if (instance.RefInstance != -1) {
        m_deleted.push_back(instance.Snapshot());
        return;
    }
    // Searched from the newest entry back, so the latest addition with this index goes.
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
        if ((*it)->Index == instance.Index) {
            // A reverse iterator's base() lies one element behind the element it shows. Stepping
            // on by one first makes base() point at the matched entry itself, which is what erase
            // needs.
            m_added.erase(std::next(it).base());
            return;
        }
}

// --- instances in the model -----------------------------------------------------------------

Hux_CDeviceInstance* Hux_CWiringEditor::_Holder(int32_t index, int32_t part) const {
    // Resolves the address used by the edits and the records: part -1 is the top-level device, any
    // other value a part of it. Null comes back when the index or the part is unknown, and callers
    // test for it.
    Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
    if (!instance || part == -1) return instance;
    return instance->FindPart(part);
}

void Hux_CWiringEditor::_InsertInstance(std::unique_ptr<Hux_CDeviceInstance> instance) {
    auto& list = m_model.Instances;
    // Keeps the list ascending by index, which it must already be: a device with index 5 put into
    // 1, 3, 7 goes before 7, and one with index 9 goes last.
    auto place = std::find_if(list.begin(), list.end(), [&](const auto& other) { return other->Index > instance->Index; });
    Hux_CDeviceInstance* raw = instance.get();
    list.insert(place, std::move(instance));
    m_model.RegisterInstance(raw);
}

// Takes the device out of the model and hands its ownership to the caller. Null means no device
// has this index. The caller keeps the device in m_removed, which lets undo or redo put the same
// object back.
std::unique_ptr<Hux_CDeviceInstance> Hux_CWiringEditor::_TakeInstance(int32_t index) {
    auto& list = m_model.Instances;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& instance) { return instance->Index == index; });
    if (found == list.end()) return nullptr;
    std::unique_ptr<Hux_CDeviceInstance> instance = std::move(*found);
    list.erase(found);
    // Called while the device still exists: the local pointer owns it by now, so the model gets a
    // valid address to forget.
    m_model.ForgetInstance(instance.get());
    return instance;
}

Hux_CDeviceInstance* Hux_CWiringEditor::AddInstance(const Hux_CDevice& device, int32_t channels, int32_t index) {
    // An index is accepted from 0 to 65535 and only while no other device uses it, since every
    // later lookup goes by the index alone.
    if (index < 0 || index > 65535 || !m_model.IsFreeIndexDevice(index)) return nullptr;
    // The channel limits apply to the device itself only when it is simple. For a complex one the
    // limits belong to its parts, and ComplexOption decides below how the number is used.
    if (device.IsSimple && (channels < device.NbMinChannel || channels > device.NbMaxChannel)) return nullptr;
    auto instance = std::make_unique<Hux_CDeviceInstance>();
    instance->Owner = &m_model;
    instance->SetTexts(device.PackageName, device.DriverName, device.Name, device.SingleTextLine);
    instance->RefDirection = device.RefDirection;
    instance->DisplayLabel = std::to_string(index) + HUX_STR_SEPARATOR + device.LongLabel();
    instance->Index = index;
    instance->SetLimits(device.NbMinChannel, device.NbMaxChannel, channels);
    instance->RefDevice = device.RefDevice;
    instance->RefDefType = device.RefDefType;
    instance->IsSimple = device.IsSimple;
    instance->ComplexOption = device.ComplexOption;
    instance->Help = device.Help;
    instance->Comment = device.Comment;
    auto addValues = [](const Hux_CDevice& definition, Hux_CDeviceInstance& target) {
        for (const auto& parameter : definition.OemParameters) {
            auto value = std::make_unique<Hux_COemParameterValue>();
            // Copies the parameter's definition into the base part of the value object. The value
            // itself then starts from the definition's default.
            static_cast<Hux_COemParameter&>(*value) = *parameter;
            value->Value = parameter->Default;
            value->RefInstance = target.RefInstance;
            target.OemValues.push_back(std::move(value));
        }
    };
    addValues(device, *instance);
    if (device.IsSimple) {
        instance->CreateChannels(channels, m_model.IsStructType(device.RefDefType));
    } else {
        // The position counts from 0 in the order of the definitions and becomes the part's Order,
        // which is the part number used by the edits and their records.
        int32_t position = 0;
        for (const auto& definition : device.Parts) {
            auto part = std::make_unique<Hux_CDeviceInstance>();
            part->Owner = &m_model;
            part->SetTexts(definition->PackageName, definition->DriverName, definition->Name,
                           definition->SingleTextLine);
            part->DisplayLabel = definition->Name + HUX_STR_COMMENT_OPEN + definition->SingleTextLine +
                                 HUX_STR_COMMENT_CLOSE;
            part->RefDirection = definition->RefDirection;
            part->Index = index;
            part->Order = position;
            part->RefDevice = definition->RefDevice;
            part->RefDefType = definition->RefDefType;
            part->IsSimple = 1;
            part->Help = device.Help;
            part->Comment = device.Comment;
            int32_t count = 0;
            // With two parts of at most 8 and 4 channels and 3 channels asked for, option 1 gives
            // 8 and 4, option 2 gives 3 and 4, and option 3 gives 3 and 3. Any other option leaves
            // the parts without channels.
            switch (device.ComplexOption) {
            case 1: count = definition->NbMaxChannel; break;
            case 2: count = position == 0 ? channels : definition->NbMaxChannel; break;
            case 3: count = channels; break;
            default: break;
            }
            part->SetLimits(definition->NbMinChannel, definition->NbMaxChannel, count);
            addValues(*definition, *part);
            part->CreateChannels(count, m_model.IsStructType(definition->RefDefType));
            instance->Parts.push_back(std::move(part));
            ++position;
        }
    }
    // Placed by its index among the devices in their order: just before the
    // first whose index is not below its own, last when every index is
    // below it; the devices are numbered 1, 2, 3 ... in that order.
    std::vector<Hux_CDeviceInstance*> ordered;
    for (const auto& other : m_model.Instances) ordered.push_back(other.get());
    // The model's list runs by index, the tree by Order, so the order is rebuilt here on a
    // separate list of pointers. The stable sort keeps devices of equal Order in the sequence of
    // their indexes.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    const auto at = std::find_if(ordered.begin(), ordered.end(), [&](const auto* other) { return other->Index >= index; });
    // If the devices stand in the order 0, 5, 2 by index, a new device 3 goes before 5, and 0, 3,
    // 5, 2 are then numbered 1 to 4. Other devices may get a new Order this way too.
    ordered.insert(at, instance.get());
    int32_t order = 0;
    for (Hux_CDeviceInstance* placed : ordered) placed->Order = ++order;
    instance->StoredOrder = instance->Order;
    // Taken before ownership moves to the model. The device stays at the same address inside the
    // list, so the pointer remains good for the steps below and for the caller, who does not own
    // it.
    Hux_CDeviceInstance* raw = instance.get();
    _InsertInstance(std::move(instance));
    for (auto* holder : {raw}) m_model.RefreshDisplayNames(*holder);
    for (const auto& part : raw->Parts) m_model.RefreshDisplayNames(static_cast<Hux_CDeviceInstance&>(*part));
    // The snapshot is taken last, so that it carries the channels, the display names and the final
    // order.
    UpdateListOfAddInst(*raw);
    UpdateUndoList(HUX_UNDO_ADD_INSTANCE, index, channels);
    UpdateUndoRedoList(raw->RefDevice, -1, 0);
    return raw;
}

// Undoing a deletion takes two steps when channels were wired. The bracketed group that frees them
// is recorded before the deletion, so the first undo brings the device back with free channels and
// the next one wires them again.
int Hux_CWiringEditor::DeleteInstance(int32_t index) {
    Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
    if (!instance) return 0;
    // Must come first: it returns the variables to the unwired list. Removing the device with its
    // channels still wired would lose them from the model.
    FreeAllChannels(index);
    UpdateListOfDelInst(*instance);
    UpdateUndoList(HUX_UNDO_DELETE_INSTANCE, index, instance->NbOfChannels);
    UpdateUndoRedoList(instance->RefDevice, instance->RefInstance, 0);
    for (const auto& part : instance->Parts)
        UpdateUndoRedoSplChannelNumber(static_cast<uint32_t>(static_cast<Hux_CDeviceInstance&>(*part).NbOfChannels));
    // The device is kept under the address of the deletion record, which is the newest one at this
    // point. Recording anything between the deletion record and this line would file it under the
    // wrong record.
    m_removed[m_undo.back().get()] = _TakeInstance(index);
    return 1;
}

// Channel numbers start at 0. Going from 8 to 4 removes numbers 4 to 7 and leaves an empty range
// to append; going from 4 to 8 removes nothing and appends from 4 up to 8. Wired channels beyond
// the new count would take their variables with them, so callers free the channels beforehand.
void Hux_CWiringEditor::_SetChannelCount(Hux_CDeviceInstance& instance, int32_t channels) {
    std::erase_if(instance.Channels, [&](const auto& channel) { return channel->Number >= channels; });
    instance.AppendChannels(static_cast<int32_t>(instance.Channels.size()), channels,
                            m_model.IsStructType(instance.RefDefType));
    instance.NbOfChannels = channels;
    m_model.RefreshDisplayNames(instance);
}

// For simple devices only; a part of a complex device goes through ChangePartChannelCount. An
// unchanged count or one outside the limits is refused before any channel is freed, so a refused
// call leaves wiring and journal as they were.
int Hux_CWiringEditor::ChangeChannelCount(int32_t index, int32_t channels) {
    Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
    if (!instance || !instance->IsSimple || channels == instance->NbOfChannels) return 0;
    if (channels < instance->NbMinChannel || channels > instance->NbMaxChannel) return 0;
    FreeAllChannels(index);
    // Read before the count changes. The record keeps the new count in Channel and this one in
    // OldCount.
    const int32_t old = instance->NbOfChannels;
    _SetChannelCount(*instance, channels);
    UpdateUndoList(HUX_UNDO_CHANNEL_COUNT, index, channels);
    UpdateUndoRedoList(instance->RefDevice, instance->RefInstance, old);
    return 1;
}

// --- wiring ---------------------------------------------------------------------------------

void Hux_CWiringEditor::_WireChannel(Hux_CDeviceInstance& holder, Hux_CChannel& channel,
                                     Hux_CUnwiredVariable& variable) {
    // All texts are copied before the erase below, because the variable is owned by the unwired
    // list and ceases to exist there. After this call neither the reference nor an iterator to the
    // variable may be used.
    channel.RefWiredVariable = variable.RefSymbols;
    channel.VariableName = variable.Name;
    // A variable of a program is shown with its program behind the name, Level@Main for example.
    // _FreeChannel splits the text at the same separator, so both places must agree on the form.
    if (!variable.PouName.empty()) channel.VariableName += HUX_STR_AT + variable.PouName;
    channel.VariableAlias = variable.Alias;
    channel.VariableText = variable.SingleTextLine;
    channel.IsArray = variable.IsArray;
    channel.DimStart = variable.DimStart;
    channel.DimEnd = variable.DimEnd;
    std::erase_if(m_model.UnwiredVariables, [&](const auto& item) { return item.get() == &variable; });
    m_model.RefreshDisplayNames(holder);
}

// The channel's variable goes back among the unwired ones; its reference.
int32_t Hux_CWiringEditor::_FreeChannel(Hux_CDeviceInstance& holder, Hux_CChannel& channel) {
    const int32_t reference = channel.RefWiredVariable;
    auto variable = std::make_unique<Hux_CUnwiredVariable>();
    variable->RefSymbols = reference;
    // Level@Main gives the name Level and the program Main. Without a separator the search yields
    // npos, the name is the whole text and the program stays empty.
    const size_t at = channel.VariableName.find(HUX_STR_AT);
    variable->Name = channel.VariableName.substr(0, at);
    if (at != std::string::npos) variable->PouName = channel.VariableName.substr(at + 1);
    variable->RefDefType = channel.RefDefType;
    variable->Alias = channel.VariableAlias;
    variable->SingleTextLine = channel.VariableText;
    variable->RefDirection = channel.RefDirection;
    variable->IsArray = channel.IsArray;
    variable->DimStart = channel.DimStart;
    variable->DimEnd = channel.DimEnd;
    // The variable joins the end of the unwired list, not its former place. Lookups go by
    // reference, so the place does not matter to them.
    m_model.UnwiredVariables.push_back(std::move(variable));
    channel.RefWiredVariable = -1;
    channel.VariableName.clear();
    channel.VariableAlias.clear();
    channel.VariableText.clear();
    channel.IsArray = 0;
    m_model.RefreshDisplayNames(holder);
    return reference;
}

namespace {

// For each channel of the list, whether a variable holds it or the element
// of an array wired before it shows on it.
std::vector<bool> Occupied(const Hux_CDeviceInstance& holder) {
    std::vector<bool> taken(holder.Channels.size(), false);
    int32_t covering = 0;
    for (size_t i = 0; i < holder.Channels.size(); ++i) {
        const Hux_CChannel& channel = *holder.Channels[i];
        // Only the first channel of an array carries the variable. With an array of 1 to 3 on the
        // channel at position 2, the counter starts at 3 and marks positions 2, 3 and 4; at
        // position 5 it is 0 and that channel is free again.
        if (channel.RefWiredVariable != -1 && channel.IsArray) covering = channel.DimEnd - channel.DimStart + 1;
        taken[i] = channel.RefWiredVariable != -1 || covering > 0;
        if (covering > 0) --covering;
    }
    return taken;
}

// The first channel of the array wired before `channel` whose elements
// reach it; null when no array covers it.
Hux_CChannel* ArrayCovering(const Hux_CDeviceInstance& holder, const Hux_CChannel& channel) {
    Hux_CChannel* array = nullptr;
    int32_t covering = 0;
    for (const auto& each : holder.Channels) {
        if (each->RefWiredVariable != -1) {
            array = each->IsArray ? each.get() : nullptr;
            covering = each->IsArray ? each->DimEnd - each->DimStart + 1 : 0;
        }
        // Tested before the counter goes down, so the last element still counts: for an array of 3
        // starting at position 2, the counter is 1 at position 4 and 0 at position 5. A wired
        // single variable on the way ends the array's reach.
        if (each.get() == &channel) return covering > 0 ? array : nullptr;
        if (covering > 0) --covering;
    }
    return nullptr;
}

}  // namespace

// Puts a wire back for undo and redo without writing a record. It looks only for a free channel
// and an unwired variable with the reference; the checks of type and room belong to WireVariable,
// which made them at the original edit.
int Hux_CWiringEditor::_Rewire(int32_t index, int32_t part, int32_t number, int32_t variableRef) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
    if (!channel || channel->RefWiredVariable != -1) return 0;
    auto& list = m_model.UnwiredVariables;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item->RefSymbols == variableRef; });
    if (found == list.end()) return 0;
    _WireChannel(*holder, *channel, **found);
    return 1;
}

// Returns 1 and writes one record when the variable is wired, otherwise 0 with model and journal
// unchanged. arrayDoesNotFit may be null; it tells the caller that an array of the right direction
// and type lacked room, as opposed to the other refusals.
int Hux_CWiringEditor::WireVariable(int32_t index, int32_t part, int32_t number,
                                    int32_t variableRef, bool* arrayDoesNotFit) {
    if (arrayDoesNotFit) *arrayDoesNotFit = false;
    Hux_CDeviceInstance* holder = _Holder(index, part);
    if (!holder) return 0;
    auto& list = m_model.UnwiredVariables;
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item->RefSymbols == variableRef; });
    if (found == list.end()) return 0;
    // Both bounds belong to the array: 0 to 3 takes 4 channels. A single variable takes 1. An end
    // below the start can give a span under 1, which is refused below.
    const int32_t span = (*found)->IsArray ? (*found)->DimEnd - (*found)->DimStart + 1 : 1;
    const std::vector<bool> taken = Occupied(*holder);
    auto position = std::find_if(holder->Channels.begin(), holder->Channels.end(),
                                 [&](const auto& channel) { return channel->Number == number; });
    if (position == holder->Channels.end() || span < 1) return 0;
    // A channel holds variables of its own direction and type only (those
    // the variable list offers for it).
    if ((*found)->RefDirection != (*position)->RefDirection || (*found)->RefDefType != (*position)->RefDefType) return 0;
    const auto first = static_cast<size_t>(position - holder->Channels.begin());
    // The end of the list is checked first, and the loop runs only while the result holds, so
    // taken is never read past its end. An array of 4 dropped at position 6 of 8 channels would
    // need position 9 and fails here.
    bool fits = first + static_cast<size_t>(span) <= holder->Channels.size();
    for (size_t i = first; fits && i < first + static_cast<size_t>(span); ++i) fits = !taken[i];
    if (!fits) {
        if (arrayDoesNotFit && (*found)->IsArray) *arrayDoesNotFit = true;
        return 0;
    }
    _WireChannel(*holder, **position, **found);
    // Uses the reference passed in, since the variable's entry in the unwired list is gone after
    // the wiring above.
    _Record(part == -1 ? HUX_UNDO_WIRE : HUX_UNDO_PART_WIRE, index, part, number);
    UpdateUndoRedoChannel(variableRef);
    return 1;
}

int Hux_CWiringEditor::UnwireChannel(int32_t index, int32_t part, int32_t number) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
    // A later element of an array is held by the array's first channel:
    // freeing it frees the whole array.
    if (channel && channel->RefWiredVariable == -1) channel = ArrayCovering(*holder, *channel);
    if (!channel || channel->RefWiredVariable == -1) return 0;
    // The record must name the channel that holds the variable. Unwiring channel 4 of an array
    // wired on channel 2 records channel 2, so undo puts the array back at its start and not at
    // one of its elements.
    number = channel->Number;
    const int32_t variable = _FreeChannel(*holder, *channel);
    _Record(part == -1 ? HUX_UNDO_UNWIRE : HUX_UNDO_PART_UNWIRE, index, part, number);
    UpdateUndoRedoChannel(variable);
    return 1;
}

// Part -1 covers the whole device, with all parts of a complex one; another value covers that part
// alone. Each wired channel gets its own unwire record between two bracket records, and OnUndo
// takes the lot as one step.
void Hux_CWiringEditor::FreeAllChannels(int32_t index, int32_t part) {
    Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
    if (!instance) return;
    std::vector<std::pair<Hux_CDeviceInstance*, int32_t>> holders;  // (holder, part position)
    if (part != -1) {
        if (Hux_CDeviceInstance* holder = instance->FindPart(part)) holders.emplace_back(holder, part);
    } else if (instance->IsSimple) {
        holders.emplace_back(instance, -1);
    } else {
        for (const auto& item : instance->Parts) holders.emplace_back(static_cast<Hux_CDeviceInstance*>(item.get()), item->Order);
    }
    // Nothing is recorded when no channel is wired, so the journal never gets a pair of brackets
    // with an empty undo step between them from here.
    bool any = false;
    for (const auto& [holder, position] : holders)
        for (const auto& channel : holder->Channels) any = any || channel->RefWiredVariable != -1;
    if (!any) return;
    UpdateUndoList(HUX_UNDO_FREE_ALL_BRACKET, index, 0);
    for (const auto& [holder, position] : holders)
        for (const auto& channel : holder->Channels)
            if (channel->RefWiredVariable != -1) UnwireChannel(index, position, channel->Number);
    // The closing bracket is of the same kind as the opening one. That makes the group readable
    // from either end, as undo meets it from the back and redo gets it reversed.
    UpdateUndoList(HUX_UNDO_FREE_ALL_BRACKET, index, 0);
}

void Hux_CWiringEditor::UnwireConflicts() {
    // The list is moved out and the model's own emptied before any channel is freed, so a second
    // call finds no conflicts and records nothing.
    std::vector<Hux_CWiringConflict> conflicts = std::move(m_model.Conflicts);
    m_model.Conflicts.clear();
    m_model.AutoUnwired = 0;
    if (conflicts.empty()) return;
    // The group may span several devices. The index in the brackets is just that of the first
    // conflict; undoing a group goes by the records between the brackets, each with its own index.
    UpdateUndoList(HUX_UNDO_FREE_ALL_BRACKET, conflicts.front().Instance->Index, 0);
    for (const Hux_CWiringConflict& conflict : conflicts) {
        Hux_CDeviceInstance* holder = conflict.Instance;
        // A part has the same index as its complex device, so the index alone cannot tell them
        // apart. Comparing the found device's address with the holder does, and a part is then
        // addressed by its Order.
        const bool topLevel = m_model.FindInstWithIndex(holder->Index) == holder;
        UnwireChannel(holder->Index, topLevel ? -1 : holder->Order, conflict.Channel->Number);
    }
    UpdateUndoList(HUX_UNDO_FREE_ALL_BRACKET, conflicts.front().Instance->Index, 0);
}

// --- filters and states ----------------------------------------------------------------------

int Hux_CWiringEditor::SetGainOffset(int32_t index, int32_t part, int32_t number, int32_t gaina, int32_t gainb,
                                     int32_t offset, int32_t conversion, const std::string& conversionName) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
    // A denominator of 0 would make the gain infinite.
    if (!channel || gainb == 0) return 0;
    // The record is written while the channel still has its old values. Turning the order round
    // would store the new values, and undo would change nothing.
    _Record(part == -1 ? HUX_UNDO_GAIN_OFFSET : HUX_UNDO_PART_GAIN_OFFSET, index, part, number);
    UpdateUndoRedoChannel(channel->Gaina, channel->Gainb, channel->Offset, channel->RefConvFunction,
                          channel->ConversionName);
    channel->Gaina = gaina;
    channel->Gainb = gainb;
    channel->Offset = offset;
    channel->RefConvFunction = conversion;
    channel->ConversionName = conversionName;
    return 1;
}

int Hux_CWiringEditor::SetRealGainOffset(int32_t index, int32_t part, int32_t number, float gainaf, float gainbf,
                                         float offsetf, int32_t conversion, const std::string& conversionName) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
    if (!channel || gainbf == 0.0f) return 0;
    _Record(part == -1 ? HUX_UNDO_REAL_GAIN_OFFSET : HUX_UNDO_PART_REAL_GAIN_OFFSET, index, part, number);
    UpdateUndoRedoChannel(channel->Gainaf, channel->Gainbf, channel->Offsetf, channel->RefConvFunction,
                          channel->ConversionName);
    channel->Gainaf = gainaf;
    channel->Gainbf = gainbf;
    channel->Offsetf = offsetf;
    channel->RefConvFunction = conversion;
    channel->ConversionName = conversionName;
    return 1;
}

// A complex device passes its new state to every part.
void Hux_CWiringEditor::_Toggle(int32_t index, int32_t part) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    if (!holder) return;
    // Flips the state without recording it, so that undo and redo can use it too.
    // ToggleRealVirtual writes the record for a new edit.
    holder->Virtual = holder->Virtual ? 0 : 1;
    if (part == -1)
        for (const auto& item : holder->Parts) static_cast<Hux_CDeviceInstance&>(*item).Virtual = holder->Virtual;
}

int Hux_CWiringEditor::ToggleRealVirtual(int32_t index, int32_t part) {
    Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
    if (!instance || !_Holder(index, part)) return 0;
    _Toggle(index, part);
    // The kind depends on the device, not on the part number: a complex device toggled as a whole
    // is recorded with the part kind and part -1, and _Toggle then reaches all its parts again.
    if (instance->IsSimple)
        UpdateUndoList(HUX_UNDO_REAL_VIRTUAL, index, 0);
    else
        UpdateCplxUndoList(HUX_UNDO_PART_REAL_VIRTUAL, index, part, 0);
    return 1;
}

int Hux_CWiringEditor::SetOemValues(int32_t index, int32_t part,
                                    const std::vector<std::pair<std::string, std::string>>& values) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    if (!holder) return 0;
    std::vector<std::string> old;
    // Every value of the holder is saved, including those that do not change, so undo does not
    // depend on which names were passed. A passed name the holder lacks is ignored below.
    for (const auto& value : holder->OemValues) {
        old.push_back(value->Name);
        old.push_back(value->Value);
    }
    for (const auto& [name, text] : values)
        for (const auto& value : holder->OemValues)
            if (value->Name == name) value->Value = text;
    if (part == -1)
        UpdateUndoList(HUX_UNDO_OEM, index, 0);
    else
        UpdateCplxUndoList(HUX_UNDO_PART_OEM, index, part, 0);
    UpdateUndoRedoOem(old);
    return 1;
}

int Hux_CWiringEditor::MapChannels(int32_t index, int32_t part, const std::vector<uint32_t>& numbers) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    // One number per channel is required, in the order of the channel list. A shorter or longer
    // list is refused before anything changes.
    if (!holder || numbers.size() != holder->Channels.size()) return 0;
    std::vector<uint32_t> old;
    for (size_t i = 0; i < numbers.size(); ++i) {
        old.push_back(static_cast<uint32_t>(holder->Channels[i]->PhysicalOrder));
        holder->Channels[i]->PhysicalOrder = static_cast<int32_t>(numbers[i]);
    }
    if (part == -1)
        UpdateUndoList(HUX_UNDO_MAP_CHANNELS, index, 0);
    else
        UpdateCplxUndoList(HUX_UNDO_PART_MAP_CHANNELS, index, part, 0);
    UpdateUndoRedoPhysOrder(old);
    return 1;
}

// The freeing of the part's channels and the new count are separate undo steps. The count is
// recorded last and so is undone first, which brings the channels back before the older unwire
// records need them.
int Hux_CWiringEditor::ChangePartChannelCount(int32_t index, int32_t part, int32_t channels) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    if (part == -1 || !holder || channels == holder->NbOfChannels) return 0;
    if (channels < holder->NbMinChannel || channels > holder->NbMaxChannel) return 0;
    FreeAllChannels(index, part);
    const int32_t old = holder->NbOfChannels;
    _SetChannelCount(*holder, channels);
    UpdateCplxUndoList(HUX_UNDO_PART_CHANNEL_COUNT, index, part, channels);
    UpdateUndoRedoList(holder->RefDevice, holder->RefInstance, old);
    return 1;
}

int Hux_CWiringEditor::MoveDevice(int32_t index, bool up) {
    // The move saves at once: never with other edits pending.
    if (m_modified) return 0;
    std::vector<Hux_CDeviceInstance*> ordered;
    for (const auto& instance : m_model.Instances) ordered.push_back(instance.get());
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->Order < b->Order; });
    auto found = std::find_if(ordered.begin(), ordered.end(), [&](const auto* instance) { return instance->Index == index; });
    if (found == ordered.end() || (up && found == ordered.begin()) || (!up && found + 1 == ordered.end())) return 0;
    // The neighbour is the one in the shown order, not in the list of the model. The first device
    // cannot go up and the last cannot go down; both were refused above.
    Hux_CDeviceInstance* other = up ? *(found - 1) : *(found + 1);
    std::swap((*found)->Order, other->Order);
    // Two equal orders are unchanged by a swap, so the device that has to stand first gets one
    // less: moving the second of 3 and 3 up makes it 2.
    if ((*found)->Order == other->Order) (up ? (*found)->Order : other->Order) -= 1;
    UpdateUndoList(HUX_UNDO_ORDER, 0, 0);
    return Save();
}

// Closes gaps and doubles in the numbering: 1, 4, 4 becomes 1, 2, 3. The numbers are set before
// the test for pending edits; with such edits the call returns 0 and the new numbers stay in the
// model.
int Hux_CWiringEditor::ApplyOrder() {
    std::vector<Hux_CDeviceInstance*> ordered;
    for (const auto& instance : m_model.Instances) ordered.push_back(instance.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->Order < b->Order; });
    bool changed = false;
    int32_t order = 1;
    for (Hux_CDeviceInstance* instance : ordered) {
        if (instance->Order != order) {
            instance->Order = order;
            changed = true;
        }
        ++order;
    }
    if (!changed || m_modified) return 0;
    UpdateUndoList(HUX_UNDO_ORDER, 0, 0);
    return Save();
}

int Hux_CWiringEditor::ToggleDirectReverse(int32_t index, int32_t part, int32_t number) {
    Hux_CDeviceInstance* holder = _Holder(index, part);
    const Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
    if (!channel || m_model.ConvertToDefinedRefDefType(channel->RefDefType) != HUX_TYPE_BOOL)
        return 0;
    // Only the sign of the gain tells direct from reverse: 1 becomes -1, and -1 or 0 becomes 1.
    // The other values are passed on unchanged, and SetGainOffset does the recording, so undo
    // works as for any gain.
    return SetGainOffset(index, part, number, channel->Gaina > 0 ? -1 : 1, channel->Gainb,
                         channel->Offset, channel->RefConvFunction, channel->ConversionName);
}

void Hux_CWiringEditor::_SwapOem(Hux_CUndoAction& record) {
    Hux_CDeviceInstance* holder = _Holder(record.InstanceIndex, record.PartIndex);
    if (!holder) return;
    // The pairs hold a name at even and its value at odd positions. Exchanging the values leaves
    // the record ready for the opposite step, and the break keeps a pair from being exchanged
    // twice if a name occurs again.
    for (size_t i = 0; i + 1 < record.OemPairs.size(); i += 2)
        for (const auto& value : holder->OemValues)
            if (value->Name == record.OemPairs[i]) {
                std::swap(value->Value, record.OemPairs[i + 1]);
                break;
            }
}

void Hux_CWiringEditor::_SwapPhysical(Hux_CUndoAction& record) {
    Hux_CDeviceInstance* holder = _Holder(record.InstanceIndex, record.PartIndex);
    if (!holder) return;
    // Stops at the shorter of the two lists, so a holder whose channel count differs from the
    // record's is handled only as far as both reach.
    for (size_t i = 0; i < holder->Channels.size() && i < record.PhysicalNumbers.size(); ++i) {
        const auto physical = static_cast<uint32_t>(holder->Channels[i]->PhysicalOrder);
        holder->Channels[i]->PhysicalOrder = static_cast<int32_t>(record.PhysicalNumbers[i]);
        record.PhysicalNumbers[i] = physical;
    }
}

// The channel and the record exchange their filter values.
void Hux_CWiringEditor::_SwapGainOffset(Hux_CUndoAction& record, bool real) {
    Hux_CDeviceInstance* holder = _Holder(record.InstanceIndex, record.PartIndex);
    Hux_CChannel* channel = holder ? holder->FindChannel(record.Channel) : nullptr;
    if (!channel) return;
    if (real) {
        std::swap(channel->Gainaf, record.Gainaf);
        std::swap(channel->Gainbf, record.Gainbf);
        std::swap(channel->Offsetf, record.Offsetf);
    } else {
        std::swap(channel->Gaina, record.Gaina);
        std::swap(channel->Gainb, record.Gainb);
        std::swap(channel->Offset, record.Offset);
    }
    std::swap(channel->RefConvFunction, record.ConversionRef);
    std::swap(channel->ConversionName, record.ConversionName);
}

// --- undo and redo -----------------------------------------------------------------------------

void Hux_CWiringEditor::_Move(Hux_Journal& from, Hux_Journal& to) {
    to.push_back(std::move(from.back()));
    from.pop_back();
}

// Takes back one record without journalling it; the caller moves the record afterwards. Records
// must be undone from the newest to the oldest, because each expects the model as it was right
// after its own edit.
void Hux_CWiringEditor::_Undo(Hux_CUndoAction& record) {
    const int32_t index = record.InstanceIndex;
    switch (record.Kind) {
    case HUX_UNDO_ADD_INSTANCE:
        if (auto instance = _TakeInstance(index)) {
            // Corrects the lists for Save along with the model: a device never stored loses its
            // entry among the added ones, while a stored one is entered for deletion.
            UpdateListOfDelInst(*instance);
            m_removed[&record] = std::move(instance);
        }
        break;
    case HUX_UNDO_DELETE_INSTANCE: {
        auto kept = m_removed.find(&record);
        // Without a kept device, or with its index in use again, nothing can be restored and the
        // model is left alone.
        if (kept == m_removed.end() || !m_model.IsFreeIndexDevice(index)) break;
        std::unique_ptr<Hux_CDeviceInstance> instance = std::move(kept->second);
        m_removed.erase(kept);
        if (instance->RefInstance == -1) {
            UpdateListOfAddInst(*instance);
        } else {
            // The device is stored and comes back, so its pending deletion must go, or Save would
            // still be handed it. The newest entry with the same index and device reference is the
            // matching one.
            for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it)
                if ((*it)->Index == index && (*it)->RefDevice == instance->RefDevice) {
                    m_deleted.erase(std::next(it).base());
                    break;
                }
        }
        _InsertInstance(std::move(instance));
        break;
    }
    case HUX_UNDO_CHANNEL_COUNT:
        if (Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index)) {
            _SetChannelCount(*instance, record.OldCount);
            // For a change from 8 to 16 the record has 16 in Channel and 8 in OldCount. Undo sets
            // 8 and exchanges the two, so running the same code as redo sets 16.
            std::swap(record.Channel, record.OldCount);
        }
        break;
    case HUX_UNDO_WIRE:
    case HUX_UNDO_PART_WIRE:
        // The record keeps the variable's reference after the channel is freed, and redo finds the
        // variable by it among the unwired ones.
        if (Hux_CDeviceInstance* holder = _Holder(index, record.PartIndex))
            if (Hux_CChannel* channel = holder->FindChannel(record.Channel))
                if (channel->RefWiredVariable != -1) _FreeChannel(*holder, *channel);
        break;
    case HUX_UNDO_UNWIRE:
    case HUX_UNDO_PART_UNWIRE: _Rewire(index, record.PartIndex, record.Channel, record.VariableRef); break;
    case HUX_UNDO_GAIN_OFFSET:
    case HUX_UNDO_PART_GAIN_OFFSET: _SwapGainOffset(record, false); break;
    case HUX_UNDO_REAL_GAIN_OFFSET:
    case HUX_UNDO_PART_REAL_GAIN_OFFSET: _SwapGainOffset(record, true); break;
    case HUX_UNDO_REAL_VIRTUAL: _Toggle(index, -1); break;
    case HUX_UNDO_PART_REAL_VIRTUAL: _Toggle(index, record.PartIndex); break;
    case HUX_UNDO_OEM:
    case HUX_UNDO_PART_OEM: _SwapOem(record); break;
    case HUX_UNDO_MAP_CHANNELS:
    case HUX_UNDO_PART_MAP_CHANNELS: _SwapPhysical(record); break;
    case HUX_UNDO_PART_CHANNEL_COUNT:
        if (Hux_CDeviceInstance* holder = _Holder(index, record.PartIndex)) {
            _SetChannelCount(*holder, record.OldCount);
            std::swap(record.Channel, record.OldCount);
        }
        break;
    default: break;
    }
}

// Adding, deleting, wiring and unwiring need their own way forward, because undo and redo do
// opposite things there. The record must be the newest of the redo journal, so edits return in the
// order they were made.
void Hux_CWiringEditor::_Redo(Hux_CUndoAction& record) {
    const int32_t index = record.InstanceIndex;
    switch (record.Kind) {
    case HUX_UNDO_ADD_INSTANCE: {
        auto kept = m_removed.find(&record);
        if (kept == m_removed.end() || !m_model.IsFreeIndexDevice(index)) break;
        std::unique_ptr<Hux_CDeviceInstance> instance = std::move(kept->second);
        m_removed.erase(kept);
        // The device counts as added again and gets a fresh snapshot for Save, as undoing the
        // addition had taken its entry out.
        UpdateListOfAddInst(*instance);
        _InsertInstance(std::move(instance));
        break;
    }
    case HUX_UNDO_DELETE_INSTANCE:
        if (auto instance = _TakeInstance(index)) {
            UpdateListOfDelInst(*instance);
            m_removed[&record] = std::move(instance);
        }
        break;
    case HUX_UNDO_WIRE:
    case HUX_UNDO_PART_WIRE: _Rewire(index, record.PartIndex, record.Channel, record.VariableRef); break;
    case HUX_UNDO_UNWIRE:
    case HUX_UNDO_PART_UNWIRE:
        if (Hux_CDeviceInstance* holder = _Holder(index, record.PartIndex))
            if (Hux_CChannel* channel = holder->FindChannel(record.Channel))
                if (channel->RefWiredVariable != -1) _FreeChannel(*holder, *channel);
        break;
    default: _Undo(record); break;  // the other kinds exchange values: redo is undo again
    }
}

// Freeing all channels of a device is undone, or redone, in one step: the
// records up to the second bracket record.
void Hux_CWiringEditor::_UndoGroup(Hux_Journal& from, Hux_Journal& to, bool undo) {
    // From bracket, U1, U2, bracket, undo handles U2 before U1 and leaves the group reversed in
    // the other journal, so redo handles U1 before U2. The outer brackets move along and mark the
    // group there as well.
    int brackets = 0;
    while (!from.empty() && brackets < 2) {
        Hux_CUndoAction& record = *from.back();
        if (record.Kind == HUX_UNDO_FREE_ALL_BRACKET)
            ++brackets;
        else if (undo)
            _Undo(record);
        else
            _Redo(record);
        // Moved only after its use, since the next pass reads the new last record of the source
        // journal.
        _Move(from, to);
    }
}

void Hux_CWiringEditor::OnUndo() {
    if (!CanUndo()) return;
    Hux_CUndoAction& record = *m_undo.back();
    if (record.Kind == HUX_UNDO_FREE_ALL_BRACKET) {
        _UndoGroup(m_undo, m_redo, true);
    } else {
        _Undo(record);
        _Move(m_undo, m_redo);
    }
    // Undo counts as a change even when it brings the model back to its saved state; only a
    // successful Save resets the flag.
    SetModifiedFlag(true);
}

void Hux_CWiringEditor::OnRedo() {
    if (!CanRedo()) return;
    Hux_CUndoAction& record = *m_redo.back();
    if (record.Kind == HUX_UNDO_FREE_ALL_BRACKET) {
        _UndoGroup(m_redo, m_undo, false);
    } else {
        _Redo(record);
        _Move(m_redo, m_undo);
    }
    SetModifiedFlag(true);
}

// --- save ---------------------------------------------------------------------------------------

int Hux_CWiringEditor::Save() {
    // A failed save returns 0 and leaves journals, kept devices and the modified flag alone, so
    // the edits can still be undone or saved again.
    if (!m_model.Save(m_added, m_deleted, m_undo)) return 0;
    m_redo.clear();
    // Destroys the devices kept for undo and redo. From here on a record of a deletion or of an
    // undone addition has no device to bring back.
    m_removed.clear();
    SetModifiedFlag(false);
    return 1;
}
