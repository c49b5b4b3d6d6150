/*
 * Runs a download as a sequence of three states: Prepare leads to Configuration, PouAlloc decodes
 * the finished module and leads to Pous, and Link hands out the image and returns to Idle. Packets
 * land in Sim_CModuleAssembly buffers that grow to the furthest byte written. A call in the wrong
 * state gets OutOfSequence and leaves the received data alone, except for Link, which discards it.
 */
#include "simulator/image/Sim_Download.h"

#include <algorithm>

Sim_EImageStatus Sim_CModuleAssembly::Put(uint32_t offset, const uint8_t* data, size_t length) {
    const size_t limit = m_announced != 0 ? m_announced : SIM_MAX_MEMORY_BYTES;
    // The offset is tested first so that the subtraction cannot wrap: with a limit of 100, offset
    // 90 and length 20 fail because 10 bytes remain.
    if (offset > limit || length > limit - offset || (length > 0 && !data)) return Sim_EImageStatus::Overflow;
    const size_t end = size_t{offset} + length;
    // The buffer never shrinks, so a repeated packet overwrites its bytes in place.
    if (m_bytes.size() < end) m_bytes.resize(end);
    std::copy(data, data + length, m_bytes.begin() + offset);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CDownload::Prepare(uint32_t size) {
    // Comes before the size checks, so a refused announcement ends the earlier download too.
    Abort();
    if (size == 0) return Sim_EImageStatus::Truncated;
    if (size > SIM_MAX_MEMORY_BYTES) return Sim_EImageStatus::TooBig;
    m_configuration = Sim_CModuleAssembly(size);
    m_state = State::Configuration;
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CDownload::ConfigurationPacket(uint32_t offset, const uint8_t* data, size_t length) {
    if (m_state != State::Configuration) return Sim_EImageStatus::OutOfSequence;
    return m_configuration.Put(offset, data, length);
}

Sim_EImageStatus Sim_CDownload::PouAlloc() {
    if (m_state != State::Configuration) return Sim_EImageStatus::OutOfSequence;
    // An incomplete module keeps the state, and further packets may follow; a module that does not
    // decode ends the download.
    if (!m_configuration.Complete()) return Sim_EImageStatus::Truncated;
    auto image = std::make_unique<Sim_CResourceImage>();
    const Sim_EImageStatus status = Sim_DecodeConfiguration(m_configuration.Bytes(), *image);
    if (status != Sim_EImageStatus::Ok) {
        Abort();
        return status;
    }
    m_image = std::move(image);
    m_state = State::Pous;
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CDownload::PouPacket(uint16_t pou, uint32_t offset, const uint8_t* data, size_t length) {
    if (m_state != State::Pous) return Sim_EImageStatus::OutOfSequence;
    // Link passes the number on as the expected one, where 0 would mean any number.
    if (pou == 0) return Sim_EImageStatus::MissingPou;
    return m_pous[pou].Put(offset, data, length);
}

Sim_EImageStatus Sim_CDownload::OptionInit(uint8_t kind, uint32_t size) {
    if (m_state != State::Pous) return Sim_EImageStatus::OutOfSequence;
    if (size > SIM_MAX_MEMORY_BYTES) return Sim_EImageStatus::TooBig;
    // Announcing a kind again replaces what had arrived for it.
    m_options[kind] = Sim_CModuleAssembly(size);
    return Sim_EImageStatus::Ok;
}

Sim_EImageStatus Sim_CDownload::OptionPacket(uint8_t kind, uint32_t offset, const uint8_t* data, size_t length) {
    const auto it = m_options.find(kind);
    if (m_state != State::Pous || it == m_options.end()) return Sim_EImageStatus::OutOfSequence;
    return it->second.Put(offset, data, length);
}

Sim_EImageStatus Sim_CDownload::Link(std::unique_ptr<Sim_CResourceImage>& image) {
    if (m_state != State::Pous) {
        Abort();
        return Sim_EImageStatus::OutOfSequence;
    }
    Sim_EImageStatus status = Sim_EImageStatus::Ok;
    for (const auto& [number, module] : m_pous) {
        status = Sim_AddPouModule(module.Bytes(), *m_image, number);
        if (status != Sim_EImageStatus::Ok) break;
    }
    for (const auto& [kind, module] : m_options) m_image->optionModules[kind] = module.Bytes();
    if (status == Sim_EImageStatus::Ok) status = Sim_CompleteImage(*m_image);
    // The caller's image is replaced on success alone; Abort then clears the rest in either case.
    if (status == Sim_EImageStatus::Ok) image = std::move(m_image);
    Abort();
    return status;
}

void Sim_CDownload::Abort() {
    m_state = State::Idle;
    m_configuration = Sim_CModuleAssembly();
    m_image.reset();
    m_pous.clear();
    m_options.clear();
}
