// Fuzz target of the flow chart's text: the input's records are read as the
// document reads a chart (and as it pastes clipboard text), and the chart
// read is written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editors/fc/model/Orkfc_CDoc.h"
#include "editors/fc/model/Orkfc_Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Orkfc_IDocHost host;
    Orkfc_CMemFile in;
    in.WriteText(std::string(reinterpret_cast<const char*>(data), size));
    Orkfc_CDoc document(&host);
    document.ReadSnapshot(in);
    Orkfc_CMemFile out;
    document.WriteSnapshot(out);
    in.SeekToBegin();
    (void)document.PasteText(in);
    Orkfc_CMemFile again;
    document.WriteSnapshot(again);
    return 0;
}
