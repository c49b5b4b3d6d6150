// Any bytes as the recorder file "default.hrf" of the data folder: loaded,
// sampled over steps that jump far ahead (each must end: the run's time-out
// catches one that does not), saved and the saved file loaded again.
#include <cstdint>
#include <string>

#include "hmi/server/Qordts_Recorders.h"
#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/fuzz/QordtsFuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = qordts_fuzz::DataFolder();
    qordts_fuzz::WriteFile(folder + "/default.hrf", data, size);
    qordts_fuzz::EchoReader reader;
    qordts::Subscriptions subs(reader);
    qordts::Recorders recorders(subs, folder);
    recorders.Load("");
    const uint64_t start = 1700000000000ull;
    for (uint64_t step : {0ull, 1ull, 1000ull, 86400000ull, 20ull * 365 * 86400000}) {
        subs.Dispatch();
        recorders.SampleAll(start + step);
    }
    if (recorders.Save("copy") == 0) {
        qordts::Recorders again(subs, folder);
        again.Load("copy");
        again.DeleteAll();
    }
    recorders.DeleteAll();
    return 0;
}
