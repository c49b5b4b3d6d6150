#include "toolchain/iec61499/DST_NetworkReader.h"

#include <algorithm>
#include <sstream>

#include "platform/text/Text.h"

int DST_CNetworkReader::Read(const std::string& body) {
    std::string text = body;
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    Parse(text);
    // A box whose first two pin counts are 0 is taken as one without pins,
    // even when its further counts give it some: it goes back among the
    // elements with pins so that its wires and its diagram network are its own.
    std::vector<Dft_CElement*>& pinless = PinlessElements();
    for (auto it = pinless.begin(); it != pinless.end();) {
        Dft_CElement* e = *it;
        if (e->kind == DFT_BOX && e->inputCount + e->outputCount > 0) {
            Dft_InsertInReadingOrder(Elements(), e);
            it = pinless.erase(it);
        } else {
            ++it;
        }
    }
    return CreateTree();
}

void DST_CNetworkReader::OnInstanceLine(const std::string& text) {
    const Dft_CElement* box = LastElement();
    // The reader may hand the same line over twice: the first time counts.
    if (!box || !m_placed.insert(box).second) return;
    std::istringstream words(text);
    std::string type, resource;
    words >> type >> resource;
    Placement placement;
    placement.m_strType = type;
    if (resource.size() > 2) placement.m_strResource = plat::text::ToUpperAscii(resource.substr(2));
    m_placements.emplace_back(box, std::move(placement));
}
