/*
 * Carries an on-line change from received packets to a new image and memory. Sim_COnlineChange
 * opens deltas with NewDelta, fills them with DeltaPacket, and Build turns the complete set into
 * one Sim_CDelta, decoding the update module on the way. Sim_ApplyDelta then puts the modules into
 * a copy of the old image and writes the new initial values into a copy of its memory. Build,
 * Sim_ApplyDelta and the update decoder set their outputs only on success.
 */
#include "simulator/image/Sim_OnlineChange.h"

namespace sim_online_change {

using namespace sim_field_width;
constexpr Sim_EImageStatus kBad = Sim_EImageStatus::BadTable;

// "__MDF_UPDSTDFBL": the newly used classes, the classes with new instances.
bool ReadClasses(const Sim_CByteReader& in, size_t table, size_t addressBytes, Sim_CUpdateModule& u) {
    uint32_t head[4] = {};  // N1, O1, N2, O2
    for (size_t k = 0; k < 4; ++k)
        if (!in.U16(table + k * kShort, head[k])) return false;
    Sim_CFieldCursor first(in, table, head[1]);
    for (uint32_t k = 0; k < head[0]; ++k) {
        uint32_t number = 0, instances = 0;
        if (!first.Natural(kShort, number) || !first.Natural(kShort, instances)) return false;
        u.newClasses.push_back({static_cast<uint16_t>(number), static_cast<uint16_t>(instances)});
    }
    Sim_CFieldCursor second(in, table, head[3]);
    for (uint32_t k = 0; k < head[2]; ++k) {
        uint32_t number = 0, instances = 0, listAt = 0;
        if (!second.Natural(kShort, number) || !second.Natural(kShort, instances) ||
            !second.Natural(kLong, listAt))
            return false;
        second.Align(kLong);
        Sim_CBlockClass entry;
        entry.number = static_cast<uint16_t>(number);
        entry.instanceCount = static_cast<uint16_t>(instances);
        for (uint32_t i = 0; i < instances; ++i) {
            uint64_t va = 0;
            // The addresses lie apart from the entries, so they are read by position and the
            // cursor stays at the next entry. Table 200, listAt 40 and 2-byte addresses put the
            // third one at 244.
            if (!in.Value(table + listAt + i * addressBytes, addressBytes, va)) return false;
            entry.instances.push_back(static_cast<uint32_t>(va));
        }
        u.classesWithNewInstances.push_back(std::move(entry));
    }
    return true;
}

// "__MDF_IOPARAM": three lists of modified I/O elements.
bool ReadIoChanges(const Sim_CByteReader& in, size_t table, Sim_CUpdateModule& u) {
    uint32_t head[6] = {};  // count and offset of drivers, complex devices, simple devices
    for (size_t k = 0; k < 6; ++k)
        if (!in.U16(table + k * kShort, head[k])) return false;
    std::vector<Sim_CUpdateModule::IoChange>* lists[] = {&u.drivers, &u.complexDevices, &u.simpleDevices};
    for (size_t l = 0; l < 3; ++l) {
        // The head holds count and offset in pairs: list 1 takes its count from head[2] and its
        // offset from head[3].
        Sim_CFieldCursor c(in, table, head[2 * l + 1]);
        for (uint32_t k = 0; k < head[2 * l]; ++k) {
            uint32_t index = 0, reserved = 0, mask = 0;
            if (!c.Natural(kShort, index) || !c.Natural(kShort, reserved) || !c.Natural(kLong, mask)) return false;
            c.Align(kLong);
            lists[l]->push_back({static_cast<uint16_t>(index), mask});
        }
    }
    return true;
}

}  // namespace sim_online_change

using namespace sim_online_change;

Sim_EImageStatus Sim_DecodeUpdateModule(const std::vector<uint8_t>& module, const Sim_CModuleFormat& format,
                                        Sim_CUpdateModule& update) {
    Sim_CModuleHeader header;
    const Sim_EImageStatus status = Sim_CheckModule(module.data(), module.size(), header);
    if (status != Sim_EImageStatus::Ok) return status;
    // A valid update module is refused too when its byte order differs from the given format's.
    if (header.kind != SIM_MODULE_UPDATE || header.byteOrder != format.byteOrder) return Sim_EImageStatus::BadKind;
    // The reader ends at totalSize, so bytes behind the module cannot be taken for table contents.
    const Sim_CByteReader in(module.data(), header.totalSize, header.byteOrder);
    uint32_t main[5] = {};  // compatibility, count, three addresses
    for (size_t k = 0; k < 5; ++k)
        if (!in.U16(header.dataOffset + k * kShort, main[k])) return kBad;
    // An address of 0 means the table is absent; any other must point into the data block, not the
    // header.
    for (size_t k = 2; k < 5; ++k)
        if (main[k] != 0 && (main[k] < header.dataOffset || main[k] >= header.totalSize)) return kBad;
    Sim_CUpdateModule u;
    u.compatibility = static_cast<uint16_t>(main[0]);
    if (main[2] != 0 && !ReadClasses(in, main[2], format.addressBytes, u)) return kBad;
    if (main[3] != 0) {
        const Sim_EImageStatus values = Sim_DecodeInitValues(in, main[3], format.addressBytes, u.initialValues);
        if (values != Sim_EImageStatus::Ok) return values;
    }
    if (main[4] != 0 && !ReadIoChanges(in, main[4], u)) return kBad;
    update = std::move(u);
    return Sim_EImageStatus::Ok;
}

void Sim_COnlineChange::Clean() {
    m_entries.clear();
    m_hasCheckSum = false;
    m_checkSum = 0;
}

void Sim_COnlineChange::AddCheckSum(uint32_t checkSum) {
    m_hasCheckSum = true;
    m_checkSum = checkSum;
}

Sim_EImageStatus Sim_COnlineChange::NewDelta(uint8_t kind, uint32_t size, uint16_t& number) {
    if (kind < SIM_DELTA_POU || kind > SIM_DELTA_UPDATE) return Sim_EImageStatus::BadKind;
    if (size == 0) return Sim_EImageStatus::Truncated;
    if (size > SIM_MAX_MEMORY_BYTES) return Sim_EImageStatus::TooBig;
    // Numbers start at 1 and are 16 bits wide, so 65535 entries are the limit; one more would come
    // out as number 0.
    if (m_entries.size() >= 0xFFFF) return Sim_EImageStatus::Overflow;
    m_entries.push_back({kind, Sim_CModuleAssembly(size)});
    number = static_cast<uint16_t>(m_entries.size());
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_COnlineChange::DeltaPacket(uint16_t number, uint32_t offset, const uint8_t* data,
                                                size_t length) {
    // Number 0 is never given out; testing for it also keeps number - 1 from wrapping.
    if (number == 0 || number > m_entries.size()) return Sim_EImageStatus::OutOfSequence;
    return m_entries[number - 1].bytes.Put(offset, data, length);
}

Sim_EImageStatus Sim_COnlineChange::Build(const Sim_CResourceImage& running, Sim_CDelta& delta) const {
    if (m_entries.empty()) return Sim_EImageStatus::OutOfSequence;
    Sim_CDelta built;
    built.hasCheckSum = m_hasCheckSum;
    built.resourceCheckSum = m_checkSum;
    for (const Entry& entry : m_entries) {
        if (!entry.bytes.Complete()) return Sim_EImageStatus::Truncated;
        const std::vector<uint8_t>& bytes = entry.bytes.Bytes();
        if (entry.kind == SIM_DELTA_UPDATE) {
            const Sim_EImageStatus status = Sim_DecodeUpdateModule(bytes, running.format, built.update);
            if (status != Sim_EImageStatus::Ok) return status;
            built.hasUpdate = true;
        } else if (entry.kind == SIM_DELTA_POU) {
            // POU modules add up in the order of their NewDelta calls, while a later constants,
            // configuration or update delta replaces an earlier one. Apart from the update module,
            // the bytes are not decoded until Sim_ApplyDelta.
            built.pous.push_back(bytes);
        } else if (entry.kind == SIM_DELTA_CONSTANTS) {
            built.constants = bytes;
        } else {
            built.configuration = bytes;
        }
    }
    delta = std::move(built);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_ApplyDelta(const Sim_CResourceImage& oldImage, const std::vector<uint8_t>& oldMemory,
                                const Sim_CDelta& delta, Sim_CResourceImage& newImage,
                                std::vector<uint8_t>& newMemory) {
    Sim_CResourceImage image = oldImage;
    Sim_EImageStatus status = Sim_EImageStatus::Ok;
    // The configuration goes first, as the constants and POU modules are added to the image it
    // yields. It may not change the byte order.
    if (!delta.configuration.empty()) {
        status = Sim_DecodeConfiguration(delta.configuration, image);
        if (status == Sim_EImageStatus::Ok && image.format.byteOrder != oldImage.format.byteOrder)
            status = Sim_EImageStatus::BadKind;
    }
    std::vector<Sim_CInitValue> values;
    if (status == Sim_EImageStatus::Ok && !delta.constants.empty()) {
        // Only the values this module brings are to be written; writing the whole list would set
        // running variables back to their initial values. With 40 values before and 43 after,
        // those at 40 to 42 are taken.
        const size_t before = image.initialValues.size();
        status = Sim_AddConstantsModule(delta.constants, image);
        if (status == Sim_EImageStatus::Ok)
            values.assign(image.initialValues.begin() + static_cast<std::ptrdiff_t>(before),
                          image.initialValues.end());
    }
    for (size_t k = 0; status == Sim_EImageStatus::Ok && k < delta.pous.size(); ++k)
        status = Sim_AddPouModule(delta.pous[k], image);
    // The image is completed after its last module, since the memory size and the writing of
    // values below rely on it.
    if (status == Sim_EImageStatus::Ok) status = Sim_CompleteImage(image);
    if (status != Sim_EImageStatus::Ok) return status;
    if (delta.hasCheckSum) image.configurationHeader.resourceCheckSum = delta.resourceCheckSum;

    // Variables keep their addresses: the old bytes stay where they are.
    std::vector<uint8_t> memory = oldMemory;
    // Memory grows but never shrinks, and added bytes are 0 until a value is written to them.
    if (memory.size() < image.DataSize()) memory.resize(image.DataSize(), 0);
    if (delta.hasUpdate)
        values.insert(values.end(), delta.update.initialValues.begin(), delta.update.initialValues.end());
    // Constants and update values are ordered together, so a maximum length from the update module
    // also precedes a string from the constants.
    status = image.ApplyInitialValues(Sim_LengthsFirst(values), memory);
    if (status != Sim_EImageStatus::Ok) return status;
    newImage = std::move(image);
    newMemory = std::move(memory);
    return Sim_EImageStatus::Ok;
}
