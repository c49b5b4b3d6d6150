// Any bytes as a variable list file (".hpf") of the data folder, loaded for
// the key its first line names (so that the fuzzer gets past the key check)
// on the first entries, then released. A bad file answers a status.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hmi/server/Qordts_Subscriptions.h"
#include "hmi/server/fuzz/QordtsFuzzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = qordts_fuzz::DataFolder();
    qordts_fuzz::WriteFile(folder + "/list.hpf", data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t at = text.find("#HPF=");
    const uint32_t key =
        at == std::string::npos
            ? 0
            : static_cast<uint32_t>(std::strtoul(text.c_str() + at + 5, nullptr, 0));
    qordts_fuzz::EchoReader reader;
    qordts::Subscriptions subs(reader);
    const uint16_t subscriber = subs.CreateSubscriber(nullptr, nullptr);
    for (uint32_t entry = 0; entry < 3; ++entry) {
        qordts::VariableListApply(subs, folder, qordts::ListMode::kAdd, subscriber, "list", key,
                                  entry);
        subs.Dispatch();
        qordts::VariableListApply(subs, folder, qordts::ListMode::kRemove, subscriber, "list", key,
                                  entry);
    }
    subs.DeleteSubscriber(subscriber);
    return 0;
}
