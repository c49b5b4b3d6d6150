#pragma once
// A tree model made by hand for the tests and the benchmark: Config1 /
// Resource1 (number 1) with one simple device of `count` channels of one
// type, their variables at firstVa, firstVa + step, ...
#include <memory>
#include <string>
#include <vector>

#include "tools/nuv/NUV_Model.h"

namespace nuv_test {

inline NUV_CResource* AddHandMadeResource(NUV_CTreeModel& model, int type, int count,
                                          const std::string& device = "DI", int number = 3,
                                          int firstVa = 100, int step = 1,
                                          const std::string& namePrefix = "_IO_IX") {
    auto configuration = std::make_unique<NUV_CConfiguration>();
    configuration->SetName("Config1");
    auto res = std::make_unique<NUV_CResource>();
    res->SetName("Resource1");
    res->SetNumber(1);
    auto d = std::make_unique<NUV_CSimpleDevice>();
    d->SetName(device);
    d->SetNumber(number);
    d->m_nTypeOfChannels = type;
    for (int i = 0; i < count; ++i) {
        auto channel = std::make_unique<NUV_CChannel>();
        channel->m_nChannel = i;
        auto element = std::make_unique<NUV_CChannelElement>();
        element->SetName(namePrefix + std::to_string(number) + "_" + std::to_string(i));
        element->SetType(type);
        element->m_nVarNumber = firstVa + step * i;
        channel->GetChildren().push_back(std::move(element));
        d->GetChildren().push_back(std::move(channel));
    }
    NUV_CResource* resource = res.get();
    res->AddSimpleDevice(std::move(d));
    configuration->GetChildren().push_back(std::move(res));
    model.Configurations().push_back(std::move(configuration));
    return resource;
}

// Appends to the device a channel whose variable `name` at `va` is a
// structure with one member of each type, at va, va + 1, ...
inline NUV_CChannelElement* AddStructureChannel(NUV_CSimpleDevice& device, int channel,
                                                const std::string& name, int va,
                                                const std::vector<int>& memberTypes) {
    auto c = std::make_unique<NUV_CChannel>();
    c->m_nChannel = channel;
    auto structure = std::make_unique<NUV_CChannelElement>();
    structure->SetName(name);
    structure->SetType(NUV_BLOCK);
    structure->m_nVarNumber = va;
    for (size_t i = 0; i < memberTypes.size(); ++i) {
        auto member = std::make_unique<NUV_CChannelElement>();
        member->SetName(name + ".M" + std::to_string(i));
        member->SetType(memberTypes[i]);
        member->m_nVarNumber = va + static_cast<int>(i);
        structure->GetChildren().push_back(std::move(member));
    }
    NUV_CChannelElement* made = structure.get();
    c->GetChildren().push_back(std::move(structure));
    device.GetChildren().push_back(std::move(c));
    return made;
}

}  // namespace nuv_test
