#pragma once
// The FBD body of an IEC 61499 network read by the diagram translation's
// reader. A box line may carry four pin counts ("C=(a,b,c,d)": a + c inputs,
// b + d outputs), and the line after it names the instance's type and the
// resource it runs on ("T=<type> R=<config>\<resource>"). The diagram's
// analysis then joins every pin to the element and pin at its other end and
// groups the connected elements into diagram networks.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "toolchain/diagram/Dft_Diagram.h"

class DST_CNetworkReader : public Dft_CDiagram {
public:
    // What a box's type line names.
    struct Placement {
        std::string m_strType;
        std::string m_strResource;  // "CONFIG\RESOURCE", upper case; empty without "R="
    };

    // Parses and analyses the body (line feeds, with or without carriage
    // returns); 0, or non-zero when a wire names an element the body does
    // not hold.
    int Read(const std::string& body);

    // The boxes with a type line, in reading order.
    const std::vector<std::pair<const Dft_CElement*, Placement>>& Placements() const {
        return m_placements;
    }

protected:
    void OnInstanceLine(const std::string& text) override;

private:
    std::vector<std::pair<const Dft_CElement*, Placement>> m_placements;
    std::unordered_set<const Dft_CElement*> m_placed;  // the boxes of m_placements
};
