#pragma once
// Hux_CWiringEditor: the edits of the I/O wiring window on the device model,
// with their journal. Every edit changes the model in memory and appends one
// record to the undo list; Undo and Redo move records between the undo and
// the redo list and replay them on the model; Save hands the undo list and
// the copies of added and deleted instances to the model's save. The window
// (tree view, frame) calls these operations and shows their results.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_CUndoAction.h"

class Hux_CWiringEditor {
public:
    explicit Hux_CWiringEditor(Hux_CDbiDevices& model);
    ~Hux_CWiringEditor();
    Hux_CWiringEditor(const Hux_CWiringEditor&) = delete;
    Hux_CWiringEditor& operator=(const Hux_CWiringEditor&) = delete;

    Hux_CDbiDevices& Model() { return m_model; }

    // --- recording --------------------------------------------------------------
    void UpdateUndoList(uint16_t kind, int32_t index, int32_t channel);
    void UpdateCplxUndoList(uint16_t kind, int32_t index, int32_t part, int32_t channel);
    void UpdateUndoRedoList(int32_t deviceRef, int32_t databaseRef, int32_t oldCount);
    void UpdateUndoRedoChannel(int32_t variableRef);
    void UpdateUndoRedoChannel(int32_t gaina, int32_t gainb, int32_t offset, int32_t conversion,
                               const std::string& conversionName);
    void UpdateUndoRedoChannel(float gainaf, float gainbf, float offsetf, int32_t conversion,
                               const std::string& conversionName);
    void UpdateUndoRedoOem(const std::vector<std::string>& pairs);
    void UpdateUndoRedoPhysOrder(const std::vector<uint32_t>& numbers);
    void UpdateUndoRedoSplChannelNumber(uint32_t count);
    void UpdateListOfAddInst(const Hux_CDeviceInstance& instance);
    void UpdateListOfDelInst(const Hux_CDeviceInstance& instance);

    // --- edits ---------------------------------------------------------------------
    // A new instance of a catalogue device; null when the index is taken.
    Hux_CDeviceInstance* AddInstance(const Hux_CDevice& device, int32_t channels, int32_t index);
    // Frees the wired channels, then takes the instance out of the model.
    int DeleteInstance(int32_t index);
    // A new number of channels for a simple top-level device (its wired
    // channels are freed first); 0 when out of the device's range.
    int ChangeChannelCount(int32_t index, int32_t channels);
    // Wires an unwired variable of the model to a channel (part -1: of the
    // top-level device); an array takes the channel and those after it,
    // which must be free. 0 when refused, also for a variable whose
    // direction or type (an array's element type) is not the channel's;
    // `arrayDoesNotFit` tells an array refused for want of free channels.
    int WireVariable(int32_t index, int32_t part, int32_t channel, int32_t variableRef,
                     bool* arrayDoesNotFit = nullptr);
    // Frees a wired channel. 0 when it is free.
    int UnwireChannel(int32_t index, int32_t part, int32_t channel);
    // Frees every wired channel of a device or part, as one undo step.
    void FreeAllChannels(int32_t index, int32_t part = -1);
    // Frees, as one undo step, the channels that display naming found
    // holding variables of their own inside an array (the user agreed).
    void UnwireConflicts();
    // New integer or real filter values of a channel.
    int SetGainOffset(int32_t index, int32_t part, int32_t channel, int32_t gaina, int32_t gainb, int32_t offset,
                      int32_t conversion, const std::string& conversionName);
    int SetRealGainOffset(int32_t index, int32_t part, int32_t channel, float gainaf, float gainbf, float offsetf,
                          int32_t conversion, const std::string& conversionName);
    // Switches a simple top-level device, a part (`part`), or a complex
    // device with all its parts (part -1) between real and virtual.
    int ToggleRealVirtual(int32_t index, int32_t part = -1);
    // New values of OEM parameters of a device or part, by name.
    int SetOemValues(int32_t index, int32_t part, const std::vector<std::pair<std::string, std::string>>& values);
    // New physical channel numbers of a device or part, in channel order.
    int MapChannels(int32_t index, int32_t part, const std::vector<uint32_t>& numbers);
    // A new number of channels for a part (its wired channels are freed first).
    int ChangePartChannelCount(int32_t index, int32_t part, int32_t channels);
    // Moves a device one place up or down among the devices; the new order
    // is saved at once (1 when saved). Refused while edits are unsaved.
    int MoveDevice(int32_t index, bool up);
    // The devices' orders renumbered 1, 2, ... in their shown order; when
    // that changed them, the new order is saved at once (1 when saved).
    int ApplyOrder();
    // A BOOL channel switches between direct and reverse (its gain
    // numerator 1 or -1), as a filter edit.
    int ToggleDirectReverse(int32_t index, int32_t part, int32_t channel);

    // --- undo and redo -------------------------------------------------------------
    bool CanUndo() const { return !m_undo.empty() && m_undo.back()->Kind != HUX_UNDO_ORDER; }
    bool CanRedo() const { return !m_redo.empty(); }
    void OnUndo();
    void OnRedo();

    // --- save -----------------------------------------------------------------------
    // 1 when written: the lists are emptied and the modified flag cleared.
    // 0 on a failure: everything is kept as it was.
    int Save();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified);
    // Called whenever the modified flag changes.
    std::function<void(bool)> OnModifiedChanged;

    const Hux_Journal& UndoList() const { return m_undo; }
    const Hux_Journal& RedoList() const { return m_redo; }
    const Hux_InstanceList& AddedInstances() const { return m_added; }
    const Hux_InstanceList& DeletedInstances() const { return m_deleted; }

private:
    Hux_CDeviceInstance* _Holder(int32_t index, int32_t part) const;
    void _Record(uint16_t kind, int32_t index, int32_t part, int32_t channel);
    void _InsertInstance(std::unique_ptr<Hux_CDeviceInstance> instance);
    std::unique_ptr<Hux_CDeviceInstance> _TakeInstance(int32_t index);
    void _WireChannel(Hux_CDeviceInstance& holder, Hux_CChannel& channel, Hux_CUnwiredVariable& variable);
    int32_t _FreeChannel(Hux_CDeviceInstance& holder, Hux_CChannel& channel);
    int _Rewire(int32_t index, int32_t part, int32_t channel, int32_t variableRef);
    void _SetChannelCount(Hux_CDeviceInstance& instance, int32_t channels);
    void _SwapGainOffset(Hux_CUndoAction& record, bool real);
    void _SwapOem(Hux_CUndoAction& record);
    void _SwapPhysical(Hux_CUndoAction& record);
    void _Toggle(int32_t index, int32_t part);
    void _Undo(Hux_CUndoAction& record);
    void _Redo(Hux_CUndoAction& record);
    void _UndoGroup(Hux_Journal& from, Hux_Journal& to, bool undo);
    static void _Move(Hux_Journal& from, Hux_Journal& to);

    Hux_CDbiDevices& m_model;
    Hux_Journal m_undo;
    Hux_Journal m_redo;
    Hux_InstanceList m_added;
    Hux_InstanceList m_deleted;
    // The instances taken out by an added-then-undone or a deleted device,
    // kept whole for redo or undo, by their record.
    std::map<const Hux_CUndoAction*, std::unique_ptr<Hux_CDeviceInstance>> m_removed;
    bool m_modified = false;
};
