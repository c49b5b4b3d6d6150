#pragma once
// Assembles a resource image from the packets of a download: the
// configuration module announced by the prepare request and sent in
// packets at offsets, the POU modules after the POU allocation, each in
// packets under its POU number, the option modules by kind, and the link,
// which decodes and checks everything and gives the image. An abort, or a
// new prepare, discards whatever was received.
#include "simulator/image/Sim_Image.h"

#include <map>
#include <memory>

// The bytes of one module arriving in packets at offsets. The announced
// size bounds them (SIM_MAX_MEMORY_BYTES when none was announced).
class Sim_CModuleAssembly {
public:
    explicit Sim_CModuleAssembly(size_t announced = 0) : m_announced(announced) {}
    // Overflow for bytes beyond the announced (or largest) size.
    Sim_EImageStatus Put(uint32_t offset, const uint8_t* data, size_t length);
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // Every announced byte arrived (packets come in order).
    bool Complete() const { return m_announced == 0 || m_bytes.size() == m_announced; }

private:
    size_t m_announced;
    std::vector<uint8_t> m_bytes;
};

class Sim_CDownload {
public:
    // Request 16: a new download whose configuration module has `size`
    // bytes (an earlier one is discarded). TooBig beyond what an image may be.
    Sim_EImageStatus Prepare(uint32_t size);
    // Request 17.
    Sim_EImageStatus ConfigurationPacket(uint32_t offset, const uint8_t* data, size_t length);
    // Request 18: the configuration module is complete and decodes.
    Sim_EImageStatus PouAlloc();
    // Request 19.
    Sim_EImageStatus PouPacket(uint16_t pou, uint32_t offset, const uint8_t* data, size_t length);
    // Requests 20 and 21: an option module of a kind, `size` bytes.
    Sim_EImageStatus OptionInit(uint8_t kind, uint32_t size);
    Sim_EImageStatus OptionPacket(uint8_t kind, uint32_t offset, const uint8_t* data, size_t length);
    // Request 23: the whole image; the download ends whatever the result.
    Sim_EImageStatus Link(std::unique_ptr<Sim_CResourceImage>& image);
    // Request 22.
    void Abort();

    bool Active() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Configuration, Pous };

    State m_state = State::Idle;
    Sim_CModuleAssembly m_configuration;
    std::unique_ptr<Sim_CResourceImage> m_image;
    std::map<uint16_t, Sim_CModuleAssembly> m_pous;
    std::map<uint8_t, Sim_CModuleAssembly> m_options;
};
