// The save of the device model: the edit journal replayed against the
// project database in one transaction.
#include <algorithm>
#include <set>
#include <utility>

#include "database/recordsets/devices/Ruk_CTInstanceOfDevice.h"
#include "database/recordsets/targets/Ruk_IODevices.h"
#include "database/recordsets/targets/Ruk_ParameterTables.h"
#include "database/recordsets/variables/Ruk_CTSymbols.h"
#include "database/server/Ruk_CDataServer.h"
#include "iowiring/Hux_CDbiDevices.h"
#include "iowiring/Hux_Strings.h"
#include "platform/Vok/Vok.h"
#include "platform/usermsg/UserMessages.h"

namespace usermsg = plat::usermsg;

namespace {

// Which values of a channel an I/O symbol row carries.
enum class GainValues { Integer, Real, Both };

// A failure that ends the replay: the transaction is rolled back.
struct SaveFailure {};

// Turns a zero result of a server call into the exception that ends the replay. Any other value
// passes, so the check also fits a call that returns a reference, as in _SaveUnwiredVariable.
void Require(int result) {
    if (!result) throw SaveFailure{};
}

}  // namespace

// One save: the replay of the journal with what it needs to undo its
// changes to the model when the database write fails.
class Hux_CDbiDevices::SaveRun {
public:
    // The data server is dereferenced here, so the caller must have checked it for null. The
    // references are remembered before the replay can change one.
    SaveRun(Hux_CDbiDevices& model, Hux_InstanceList& added, Hux_InstanceList& deleted)
        : m_model(model), m_server(*model.m_pDataServer), m_added(added), m_deleted(deleted) {
        _Remember();
    }

    // The journal says what was edited and in which order, while most of the values written come
    // from the model as it stands at the save. Records run from oldest to newest because later
    // ones can need the database keys that earlier ones put into the model.
    void Replay(const Hux_Journal& journal) {
        bool orderChanged = false;
        for (const auto& record : journal) {
            _Dispatch(*record);
            if (record->Kind == HUX_UNDO_ADD_INSTANCE || record->Kind == HUX_UNDO_DELETE_INSTANCE)
                orderChanged = true;
        }
        // Renumbering waits until the whole journal has run, so that added devices have their rows
        // and keys by then. However many devices were added or deleted, this step runs once.
        if (orderChanged) _SaveOrder();
        m_server.DsUpdateResourceModifDate(m_model.m_lRefResource);
    }

    // After the commit: the snapshots used are destroyed, the renumbered
    // orders become the stored ones.
    void Finish() {
        // A snapshot counts as used once a journal record has consumed it. Snapshots that no
        // record reached stay in their lists.
        auto used = [this](const std::unique_ptr<Hux_CDeviceInstance>& snapshot) {
            return m_used.count(snapshot.get()) != 0;
        };
        std::erase_if(m_added, used);
        std::erase_if(m_deleted, used);
        // StoredOrder changes only here, after the commit, so a rolled back save has no order to
        // take back in the model.
        for (const auto& [instance, order] : m_newOrders) instance->StoredOrder = order;
    }

    // After a rollback: the references the replay gave the model are taken
    // back.
    void Restore() {
        // The pairs hold raw pointers into the model. They stay valid because the replay changes
        // references but neither adds nor removes instances or channels.
        for (const auto& [instance, reference] : m_instanceRefs) instance->RefInstance = reference;
        for (const auto& [channel, symbol] : m_channelRefs) channel->RefSymbols = symbol;
    }

private:
    // Takes the two kinds of reference the replay overwrites: the database key of each registered
    // instance and the symbol of each of its channels. A new field that the replay changes in the
    // model before the commit must be remembered here and put back in Restore.
    void _Remember() {
        for (Hux_CDeviceInstance* instance : m_model.AllInstances) {
            m_instanceRefs.emplace_back(instance, instance->RefInstance);
            for (const auto& channel : instance->Channels) m_channelRefs.emplace_back(channel.get(), channel->RefSymbols);
        }
    }

    // Top-level and part records share most handlers: a part index of -1 selects the instance
    // itself, any other value the part with that Order. A record whose device or channel is no
    // longer in the model finds no target in these handlers and writes nothing.
    void _Dispatch(const Hux_CUndoAction& record) {
        const int32_t index = record.InstanceIndex;
        switch (record.Kind) {
        case HUX_UNDO_ADD_INSTANCE: _SaveAddInstance(index); break;
        case HUX_UNDO_DELETE_INSTANCE: _SaveDelInstance(index); break;
        case HUX_UNDO_CHANNEL_COUNT: _SaveNewChannelNumberInDB(index); break;
        case HUX_UNDO_WIRE: _SaveWiredVariable(index, -1, record.Channel, record.VariableRef); break;
        case HUX_UNDO_UNWIRE: _SaveUnwiredVariable(index, -1, record.Channel); break;
        case HUX_UNDO_GAIN_OFFSET: _SaveGainOffset(index, -1, record.Channel, GainValues::Integer); break;
        case HUX_UNDO_REAL_GAIN_OFFSET: _SaveGainOffset(index, -1, record.Channel, GainValues::Real); break;
        case HUX_UNDO_REAL_VIRTUAL: _SaveRealVirtual(index); break;
        case HUX_UNDO_OEM: _SaveOEMParameter(index, -1); break;
        case HUX_UNDO_PART_CHANNEL_COUNT: _SaveNewSplChannelNumberInDB(index, record.PartIndex); break;
        case HUX_UNDO_PART_WIRE:
            _SaveWiredVariable(index, record.PartIndex, record.Channel, record.VariableRef);
            break;
        case HUX_UNDO_PART_UNWIRE: _SaveUnwiredVariable(index, record.PartIndex, record.Channel); break;
        case HUX_UNDO_PART_REAL_VIRTUAL: _SaveSplRealVirtual(index, record.PartIndex); break;
        case HUX_UNDO_PART_REAL_GAIN_OFFSET:
            _SaveGainOffset(index, record.PartIndex, record.Channel, GainValues::Real);
            break;
        case HUX_UNDO_PART_GAIN_OFFSET:
            _SaveGainOffset(index, record.PartIndex, record.Channel, GainValues::Integer);
            break;
        case HUX_UNDO_PART_OEM:
            // With -1, _SaveOEMParameter would write the values of the top-level instance, so a
            // part record that names no part is dropped.
            if (record.PartIndex != -1) _SaveOEMParameter(index, record.PartIndex);
            break;
        case HUX_UNDO_MAP_CHANNELS: _SaveMapPhysChannel(index, -1); break;
        case HUX_UNDO_PART_MAP_CHANNELS: _SaveMapPhysChannel(index, record.PartIndex); break;
        case HUX_UNDO_ORDER: _SaveOrder(); break;
        default: break;  // the bracket of "free all channels" writes nothing
        }
    }

    // The stored top-level instance with this index, or null.
    Hux_CDeviceInstance* _Stored(int32_t index) const {
        // A RefInstance of -1 marks an instance without a database row. It is treated like a
        // missing one, since there is no key to write under. A device added in this session passes
        // the test only after its add record has been replayed.
        Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index);
        return instance && instance->RefInstance != -1 ? instance : nullptr;
    }
    // The stored instance, or its part at `part` (-1: the instance itself).
    Hux_CDeviceInstance* _Target(int32_t index, int32_t part) const {
        Hux_CDeviceInstance* instance = _Stored(index);
        if (!instance || part == -1) return instance;
        return instance->FindPart(part);
    }

    // The index is a parameter of its own because a part can be written under the index of its
    // complex device. RefInstance is the key of the row; a caller that wants a new row sets it to
    // 0 afterwards.
    Ruk_CTInstanceOfDevice _InstanceRow(const Hux_CDeviceInstance& instance, int32_t index) const {
        Ruk_CTInstanceOfDevice row;
        row.m_RefDevice = instance.RefDevice;
        row.m_RefInstance = instance.RefInstance;
        row.m_NbOfChannels = instance.NbOfChannels;
        row.m_RefResource = m_model.m_lRefResource;
        row.m_Index = index;
        row.m_Virtual = instance.Virtual;
        // This is the order last saved, not the edited one in Order; only _SaveOrder replaces it
        // with a new number.
        row.m_Order = instance.StoredOrder;
        return row;
    }

    // The device keys come from the holder, which is the part and not the complex device when the
    // channel belongs to a part. Gain and offset fields outside the chosen set keep the initial
    // values of the row type.
    Ruk_CTIOSymbols _ChannelRow(const Hux_CDeviceInstance& holder, const Hux_CChannel& channel,
                                GainValues values) const {
        Ruk_CTIOSymbols row;
        row.m_RefSymbols = channel.RefSymbols;
        row.m_RefInstance = holder.RefInstance;
        row.m_RefDevice = holder.RefDevice;
        // In an I/O symbol row the order is the channel number, unlike the order of a device row.
        row.m_Order = channel.Number;
        row.m_RefConvFunction = channel.RefConvFunction;
        row.m_PhysicalOrder = channel.PhysicalOrder;
        if (values != GainValues::Real) {
            row.m_Gaina = channel.Gaina;
            row.m_Gainb = channel.Gainb;
            row.m_Offset = channel.Offset;
        }
        if (values != GainValues::Integer) {
            row.m_Gainaf = channel.Gainaf;
            row.m_Gainbf = channel.Gainbf;
            row.m_Offsetf = channel.Offsetf;
        }
        return row;
    }

    // Writes the instance row; a new instance's key goes into the instance.
    void _PutDevice(Hux_CDeviceInstance& instance, Ruk_CTInstanceOfDevice row) {
        // The server call fills in the row's key, which is why the row is a local copy and is read
        // back afterwards.
        Require(m_server.DsAddOrPutDevice(row, 0));
        instance.RefInstance = row.m_RefInstance;
    }

    // --- instances ---------------------------------------------------------------

    void _SaveAddInstance(int32_t index) {
        for (const auto& snapshot : m_added) {
            // The used set keeps a snapshot from being written twice when several records name the
            // same index.
            if (snapshot->Index != index || m_used.count(snapshot.get())) continue;
            Ruk_CTInstanceOfDevice row;
            row.m_RefInstance = 0;
            row.m_RefDevice = snapshot->RefDevice;
            row.m_RefResource = m_model.m_lRefResource;
            row.m_Index = snapshot->Index;
            // The count is the snapshot's, which can differ from the model's. If the snapshot has
            // 8 channels and the model 16, the channels without a stored address are skipped in
            // _UpdateRefIOSymbols and keep their symbols.
            row.m_NbOfChannels = snapshot->NbOfChannels;
            row.m_Virtual = 0;
            row.m_Order = snapshot->StoredOrder;
            Require(m_server.DsAddOrPutDevice(row, 0));
            // The device may have left the model since it was added, in which case only the row is
            // written. Otherwise the new key must go into the model now, because _Stored ignores
            // the instance until it has one.
            if (Hux_CDeviceInstance* instance = m_model.FindInstWithIndex(index)) {
                instance->RefInstance = row.m_RefInstance;
                if (instance->IsSimple)
                    _UpdateRefIOSymbols(*instance, row.m_RefInstance);
                else
                    _UpdateRefSplInstance(*instance, row.m_RefInstance);
            }
            m_used.insert(snapshot.get());
        }
    }

    // One record consumes one snapshot, the first unused one with the index. If index 3 was
    // deleted twice, the first record takes the first such snapshot in the list and the second
    // record the next.
    void _SaveDelInstance(int32_t index) {
        for (const auto& snapshot : m_deleted) {
            if (snapshot->Index != index || m_used.count(snapshot.get())) continue;
            if (snapshot->RefInstance != -1) Require(m_server.DsDeleteInstanceOfDevice(snapshot->RefInstance, 0));
            m_used.insert(snapshot.get());
            return;
        }
    }

    // A simple device with a new number of channels is stored anew (the
    // editor freed its channels first) and its OEM values are written again.
    void _SaveNewChannelNumberInDB(int32_t index) {
        Hux_CDeviceInstance* instance = _Stored(index);
        if (!instance) return;
        Require(m_server.DsDeleteInstanceOfDevice(instance->RefInstance, 0));
        Ruk_CTInstanceOfDevice row = _InstanceRow(*instance, instance->Index);
        // Key 0 asks for a new row, as the old one has just been deleted. _PutDevice then replaces
        // the old key in the instance, and Restore brings it back if the save fails.
        row.m_RefInstance = 0;
        _PutDevice(*instance, row);
        // The values are written under the instance's RefInstance, so this must come after
        // _PutDevice has stored the new key.
        _SaveOEMParameter(index, -1);
        _UpdateRefIOSymbols(*instance, instance->RefInstance);
    }

    // Unlike a simple device, a part keeps its row and key and is updated in place. Its row takes
    // the index of the complex device.
    void _SaveNewSplChannelNumberInDB(int32_t index, int32_t partIndex) {
        Hux_CDeviceInstance* complex = _Stored(index);
        Hux_CDeviceInstance* part = complex ? complex->FindPart(partIndex) : nullptr;
        if (!part) return;
        _PutDevice(*part, _InstanceRow(*part, complex->Index));
        _UpdateRefIOSymbols(*part, part->RefInstance);
    }

    // The rows are matched to the parts by position alone: the first row belongs to the part with
    // Order 0, the second to the part with Order 1. This relies on the server returning them in
    // part order.
    void _UpdateRefSplInstance(Hux_CDeviceInstance& complex, int32_t reference) {
        Ruk_CObList rows;
        Require(m_server.DsGetComplexInstance(rows, reference));
        int32_t position = 0;
        for (const auto* row : rows.OfType<Ruk_CQSpleDeviceInstance>()) {
            if (Hux_CDeviceInstance* part = complex.FindPart(position)) {
                part->RefInstance = row->m_RefSpleInstance;
                _UpdateRefIOSymbols(*part, part->RefInstance);
            }
            // The position advances even when the model has no such part, so that the following
            // rows still meet their own parts.
            ++position;
        }
    }

    // Each channel takes the symbol of the stored channel with its address.
    void _UpdateRefIOSymbols(Hux_CDeviceInstance& instance, int32_t reference) {
        Ruk_CObList rows;
        Require(m_server.DsGetIOSymbolsAndSymbolsForDeviceInstance(rows, reference));
        std::vector<Ruk_CQIOSymbolsAndSymbols*> left = rows.OfType<Ruk_CQIOSymbolsAndSymbols>();
        for (const auto& channel : instance.Channels) {
            auto found = std::find_if(left.begin(), left.end(),
                                      [&](const auto* row) { return row->m_Wiring == channel->Address; });
            // A channel with no stored counterpart keeps the symbol it had.
            if (found == left.end()) continue;
            channel->RefSymbols = (*found)->m_RefSymbols;
            // Each row serves one channel, so two channels with the same address would get
            // different symbols.
            left.erase(found);
        }
    }

    // --- real or virtual -----------------------------------------------------------

    void _SaveRealVirtual(int32_t index) {
        Hux_CDeviceInstance* instance = _Stored(index);
        if (!instance) return;
        _PutDevice(*instance, _InstanceRow(*instance, instance->Index));
        // The symbols are read again after the write, so that later wiring and gain records use
        // the ones now stored.
        _UpdateRefIOSymbols(*instance, instance->RefInstance);
    }

    void _SaveSplRealVirtual(int32_t index, int32_t partIndex) {
        Hux_CDeviceInstance* complex = _Stored(index);
        if (!complex) return;
        // A part index of -1 stands for the whole complex device: its own row and those of its
        // parts are written.
        if (partIndex != -1) {
            if (Hux_CDeviceInstance* part = complex->FindPart(partIndex))
                _PutDevice(*part, _InstanceRow(*part, index));
            return;
        }
        _PutDevice(*complex, _InstanceRow(*complex, index));
        for (const auto& part : complex->Parts) {
            // The cast holds because the parts of an instance are themselves instances, while
            // those of a catalogue device are plain Hux_CDevice objects.
            auto& instance = static_cast<Hux_CDeviceInstance&>(*part);
            _PutDevice(instance, _InstanceRow(instance, 0));
        }
    }

    // --- wiring --------------------------------------------------------------------

    void _SaveWiredVariable(int32_t index, int32_t partIndex, int32_t number, int32_t variable) {
        Hux_CDeviceInstance* holder = _Target(index, partIndex);
        Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
        if (!channel) return;
        // Zero means the channel has no symbol yet; the one to replace is then searched by the
        // channel's direct address among all symbols.
        if (channel->RefSymbols == 0) {
            Ruk_CObList symbols;
            Require(m_server.DsGetAllSymbols(symbols));
            for (const auto* symbol : symbols.OfType<Ruk_CTSymbols>())
                if (symbol->m_Wiring == channel->Address) {
                    channel->RefSymbols = symbol->m_RefSymbols;
                    break;
                }
        }
        // A record with variable 0 names none; for a channel of a top-level device the variable
        // that the model shows as wired is used.
        if (variable == 0 && partIndex == -1) variable = channel->RefWiredVariable;
        Require(m_server.DsWireVariable(variable, channel->RefSymbols));
        // The channel must follow the database at once, because a later unwire or gain record for
        // it passes this reference on.
        channel->RefSymbols = variable;
    }

    void _SaveUnwiredVariable(int32_t index, int32_t partIndex, int32_t number) {
        Hux_CDeviceInstance* holder = _Target(index, partIndex);
        Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
        if (!channel) return;
        // The server returns the symbol that takes the variable's place, or 0 on failure. If a
        // channel holding 50 gets 31 back, a following wire record replaces 31.
        const int32_t placeholder = m_server.DsUnWireVariable(channel->RefSymbols, m_model.m_lRefResource);
        Require(placeholder);
        channel->RefSymbols = placeholder;
    }

    // --- gains, offsets, conversions and physical channels ------------------------------

    void _SaveGainOffset(int32_t index, int32_t partIndex, int32_t number, GainValues values) {
        Hux_CDeviceInstance* holder = _Target(index, partIndex);
        Hux_CChannel* channel = holder ? holder->FindChannel(number) : nullptr;
        if (!channel) return;
        Ruk_CTIOSymbols row = _ChannelRow(*holder, *channel, values);
        Require(m_server.DsPutIOSymbols(row));
    }

    // Mapping can affect the whole device, so each channel's row is written, with integer and real
    // values both filled in.
    void _SaveMapPhysChannel(int32_t index, int32_t partIndex) {
        Hux_CDeviceInstance* holder = _Target(index, partIndex);
        if (!holder) return;
        for (const auto& channel : holder->Channels) {
            Ruk_CTIOSymbols row = _ChannelRow(*holder, *channel, GainValues::Both);
            Require(m_server.DsPutIOSymbols(row));
        }
    }

    // --- OEM parameters ---------------------------------------------------------------

    void _SaveOEMParameter(int32_t index, int32_t partIndex) {
        Hux_CDeviceInstance* holder = _Target(index, partIndex);
        if (!holder) return;
        for (const auto& value : holder->OemValues) {
            Ruk_CTInstanceOfOemParameters row;
            row.m_RefInstance = holder->RefInstance;
            row.m_RefOemParameter = value->RefOemParameter;
            row.m_Value = value->Value;
            Require(m_server.DsAddOrPutInstanceOfOemParameters(row));
        }
    }

    // --- order ------------------------------------------------------------------------

    // The top-level devices are numbered 1, 2, 3 ... by their order; devices
    // of equal order keep their list order, each with a number of its own.
    void _SaveOrder() {
        Ruk_CObList stored;
        Require(m_server.DsGetDevicesForResource(stored, m_model.m_lRefResource));
        std::vector<Hux_CDeviceInstance*> sorted;
        for (const auto& instance : m_model.Instances) sorted.push_back(instance.get());
        // Devices A, B and C with orders 5, 2 and 5 sort to B, A, C and get the numbers 1, 2 and
        // 3. The stable sort is what keeps A before C.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto* a, const auto* b) { return a->Order < b->Order; });
        std::vector<std::pair<Hux_CDeviceInstance*, int32_t>> orders;
        for (size_t i = 0; i < sorted.size(); ++i) orders.emplace_back(sorted[i], static_cast<int32_t>(i + 1));
        for (const auto& owned : m_model.Instances) {
            Hux_CDeviceInstance& instance = *owned;
            const int32_t order =
                std::find_if(orders.begin(), orders.end(), [&](const auto& item) { return item.first == &instance; })
                    ->second;
            Ruk_CTInstanceOfDevice row = _InstanceRow(instance, instance.Index);
            row.m_Order = order;
            // An instance without a key in the model is looked up among the stored devices by
            // index and device reference together. Without a match there is no row to number, and
            // the whole save is given up.
            if (row.m_RefInstance == -1) {
                const auto rows = stored.OfType<Ruk_CQDeviceForResource>();
                auto match = std::find_if(rows.begin(), rows.end(), [&](const auto* candidate) {
                    return candidate->m_Index == instance.Index && candidate->m_RefDevice == instance.RefDevice;
                });
                if (match == rows.end()) {
                    usermsg::MessageBox(HUX_STR_ORDER_ERROR_2, "Velmora", usermsg::MB_OK);
                    throw SaveFailure{};
                }
                row.m_RefInstance = (*match)->m_RefInstance;
            }
            Require(m_server.DsAddOrPutDevice(row, 0));
            // The number is only noted here; Finish copies it into StoredOrder once the commit has
            // succeeded.
            m_newOrders.emplace_back(&instance, order);
        }
    }

    Hux_CDbiDevices& m_model;
    Ruk_CDataServer& m_server;
    Hux_InstanceList& m_added;
    Hux_InstanceList& m_deleted;
    // Snapshots already consumed, identified by address. Finish destroys them, so the run must not
    // replay anything after that.
    std::set<const Hux_CDeviceInstance*> m_used;
    // The state before the replay, written by _Remember and read by Restore.
    std::vector<std::pair<Hux_CDeviceInstance*, int32_t>> m_instanceRefs;
    std::vector<std::pair<Hux_CChannel*, int32_t>> m_channelRefs;
    std::vector<std::pair<Hux_CDeviceInstance*, int32_t>> m_newOrders;
};

int Hux_CDbiDevices::Save(Hux_InstanceList& added, Hux_InstanceList& deleted, Hux_Journal& journal) {
    // This test comes before the SaveRun is made, because its constructor dereferences the server.
    if (!m_pDataServer || !m_pDataServer->GetDatabase()) {
        usermsg::MessageBox(HUX_STR_SAVE_FAILED, "Velmora", usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    SaveRun run(*this, added, deleted);
    bool saved = false;
    try {
        Ruk_CDataServer::Transaction transaction(*m_pDataServer);
        // The inner block catches a failed call while the transaction object still exists, so that
        // it can be rolled back explicitly. The outer one catches database errors, including those
        // raised by opening, committing or rolling back.
        try {
            run.Replay(journal);
            transaction.Commit();
            // Set only after Commit has returned, so an exception from the commit itself still
            // counts as a failed save.
            saved = true;
        } catch (const SaveFailure&) {
            transaction.Rollback();
        }
    } catch (const Ruk_CDataServer::DatabaseError&) {
        saved = false;
    }
    if (!saved) {
        // Rolling back the database does not touch the model, which may already hold keys and
        // symbols of rows that no longer exist.
        run.Restore();
        usermsg::MessageBox(HUX_STR_SAVE_FAILED, "Velmora", usermsg::MB_OK | usermsg::MB_ICONERROR);
        return 0;
    }
    run.Finish();
    journal.clear();
    std::string folder = m_strPrjPath;
    // The hook gets a writable buffer of at least 10 characters, filled up with zeros. A path of 4
    // characters gives a size of 10, one of 20 gives 21, so at least one zero follows the path.
    folder.resize(std::max<size_t>(folder.size() + 1, 10), '\0');
    ProHookAfterSaveIOs(folder.data(), m_lResourceNb);
    return 1;
}
