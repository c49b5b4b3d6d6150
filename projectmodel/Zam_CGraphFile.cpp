#include "projectmodel/Zam_CGraphFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "projectmodel/Zam_CLinks.h"
#include "projectmodel/Zam_CTreeTitle.h"
#include "platform/paths/Paths.h"

namespace {

const char kFileName[] = "project.gpm";
// The file is written with CR LF line ends.
const char kLineEnd[] = "\r\n";

// Fixed-point text independent of the process locale ("." as decimal point).
std::string Fixed(float value, int decimals) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

// "%4.2f": two decimals always give at least four characters.
std::string F42(float value) { return Fixed(value, 2); }

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

// Leading blanks and a '+' are skipped, as the number readers of C do.
const char* SkipLead(const std::string& text, const char*& end) {
    const char* p = text.data();
    end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
    return p;
}

// The leading digits of a field; 0 when there are none or they overflow.
int32_t ReadInt(const std::string& text) {
    const char* end = nullptr;
    const char* p = SkipLead(text, end);
    int32_t value = 0;
    auto result = std::from_chars(p, end, value);
    return result.ec == std::errc() ? value : 0;
}

// A decimal field; 0 when it is not a finite number.
float ReadFloat(const std::string& text) {
    const char* end = nullptr;
    const char* p = SkipLead(text, end);
    float value = 0.0f;
    auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc() || !std::isfinite(value)) return 0.0f;
    return value;
}

const std::string& Field(const std::vector<std::string>& fields, size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

bool StartsWith(const std::string& line, const char* prefix, size_t length) {
    return line.compare(0, length, prefix) == 0;
}

std::string After(const std::string& line, size_t count) { return line.size() > count ? line.substr(count) : ""; }

}  // namespace

// ---------------------------------------------------------------------------

Zam_CGraphResource::Zam_CGraphResource(Point point, Zam_CProjectElement* resource)
    : m_fPosition1(point.y), m_fPosition2(point.x), m_pResource(resource) {}

Zam_CGraphResource& Zam_CGraphResource::operator=(const Zam_CGraphResource& other) {
    if (this != &other) Layout() = other.Layout();
    return *this;
}

void Zam_CGraphResource::Save(int display, float position1, float position2, float size1, float size2, float size3,
                              float size4, int refresh) {
    Layout() = std::tie(display, position1, position2, size1, size2, size3, size4);
    if (refresh)
        if (auto* holder = dynamic_cast<Zam_IGraphResource*>(m_pResource)) holder->RefreshPosition(this);
}

void Zam_CGraphResource::Read(int& display, float& position1, float& position2, float& size1, float& size2,
                              float& size3, float& size4) const {
    std::tie(display, position1, position2, size1, size2, size3, size4) = Layout();
}

void Zam_CGraphLink::Save(const std::list<Point>& points) {
    for (const Point& point : points) m_points.push_front(point);
}

// ---------------------------------------------------------------------------

Zam_CGraphFile::Zam_CGraphFile(Zam_CProjectElement* project) : m_pProject(project) {}

Zam_CGraphFile::~Zam_CGraphFile() = default;

std::string Zam_CGraphFile::GetPath() const {
    if (!m_pProject || m_pProject->GetFolderName().empty()) return std::string();
    return plat::paths::Join(m_pProject->GetFolderName(), kFileName);
}

std::string Zam_CGraphFile::CodeGraphConf(Zam_CProjectElement* configuration) {
    auto* holder = dynamic_cast<Zam_IGraphConfiguration*>(configuration);
    if (!holder) return std::string();
    const Zam_SGraphConfiguration& g = holder->GetGraphLayout();
    float width = g.expanded ? g.expandedWidth : g.reducedWidth;
    float height = g.expanded ? g.expandedHeight : g.reducedHeight;
    return F42(g.x) + ";" + F42(g.y) + ";" + std::to_string(g.layout1) + ";" + std::to_string(g.layout2) + ";" +
           F42(width) + ";" + F42(height);
}

std::string Zam_CGraphFile::CodeGraphRes(Zam_CProjectElement* resource) {
    auto* holder = dynamic_cast<Zam_IGraphResource*>(resource);
    if (!holder) return std::string();
    int display = 0;
    float v[6] = {};
    holder->GetGraphResource().Read(display, v[0], v[1], v[2], v[3], v[4], v[5]);
    std::string line = std::to_string(display);
    for (float value : v) line.append(1, ';').append(F42(value));
    return line;
}

std::string Zam_CGraphFile::CodeTreeExpand(Zam_CProjectElement* resource) {
    std::string line;
    if (!resource) return line;
    Zam_ForEachElement(resource->GetChildren(), [&](Zam_CProjectElement* child) {
        if (child->GetType() == ZAM_TYPE_TITLE) line += std::to_string(child->IsExpanded()) + ";";
    });
    return line;
}

std::string Zam_CGraphFile::CodeGraphNetwork(Zam_CProjectElement* network) {
    auto* holder = dynamic_cast<Zam_IGraphNetwork*>(network);
    if (!holder) return std::string();
    const Zam_SGraphNetwork& g = holder->GetGraphLayout();
    std::string line = F42(g.position) + ";" + std::to_string(g.line);
    // The network's own name, when it has one, as a third field (files
    // without it stop after the second).
    if (auto* own = dynamic_cast<Zam_CNetwork*>(network)) {
        const std::string& name = own->GetName();
        if (!name.empty() && name.find(';') == std::string::npos) line += ";" + name;
    }
    return line;
}

void Zam_CGraphFile::DecodeGraphConf(Zam_CProjectElement* configuration, const std::string& line) {
    auto* holder = dynamic_cast<Zam_IGraphConfiguration*>(configuration);
    if (!holder) return;
    Zam_SGraphConfiguration& g = holder->GetGraphLayout();
    std::vector<std::string> f = SplitFields(line);
    g.x = ReadFloat(Field(f, 0));
    g.y = ReadFloat(Field(f, 1));
    g.layout1 = ReadInt(Field(f, 2));
    g.layout2 = ReadInt(Field(f, 3));
    // Older files stop after the fourth field.
    if (f.size() < 5 || (f.size() == 5 && f[4].empty())) return;
    g.expandedWidth = ReadFloat(Field(f, 4));
    g.expandedHeight = ReadFloat(Field(f, 5));
}

void Zam_CGraphFile::DecodeGraphRes(Zam_CProjectElement* resource, const std::string& line) {
    auto* holder = dynamic_cast<Zam_IGraphResource*>(resource);
    if (!holder) return;
    std::vector<std::string> f = SplitFields(line);
    float position1 = ReadFloat(Field(f, 1));
    float position2 = ReadFloat(Field(f, 2));
    if (position1 < 0.0f) position1 = 0.0f;
    if (position2 < 0.0f) position2 = 0.0f;
    holder->GetGraphResource().Save(ReadInt(Field(f, 0)), position1, position2, ReadFloat(Field(f, 3)),
                                    ReadFloat(Field(f, 4)), ReadFloat(Field(f, 5)), ReadFloat(Field(f, 6)), 0);
}

void Zam_CGraphFile::DecodeTreeExpand(Zam_CProjectElement* resource, const std::string& line) {
    if (!resource) return;
    std::vector<std::string> f = SplitFields(line);
    size_t index = 0;
    Zam_ForEachElement(resource->GetChildren(), [&](Zam_CProjectElement* child) {
        if (child->GetType() != ZAM_TYPE_TITLE) return;
        int expanded = ReadInt(Field(f, index++));
        if (auto* title = dynamic_cast<Zam_CTreeTitle*>(child)) title->SetExpanded(expanded);
    });
}

void Zam_CGraphFile::DecodeGraphNetwork(Zam_CProjectElement* network, const std::string& line) {
    auto* holder = dynamic_cast<Zam_IGraphNetwork*>(network);
    if (!holder) return;
    std::vector<std::string> f = SplitFields(line);
    Zam_SGraphNetwork& g = holder->GetGraphLayout();
    g.position = ReadFloat(Field(f, 0));
    g.line = ReadInt(Field(f, 1));
    if (auto* own = dynamic_cast<Zam_CNetwork*>(network); own && f.size() > 2 && !f[2].empty())
        own->SetOwnName(f[2]);
}

Zam_CProjectElement* Zam_CGraphFile::LoadConfig(const std::string& name) {
    if (!m_pProject) return nullptr;
    for (Zam_CProjectElement* configuration : Zam_ChildrenOfType(*m_pProject, ZAM_TYPE_CONFIGURATION))
        if (configuration->GetName() == name) return configuration;
    return nullptr;
}

Zam_CProjectElement* Zam_CGraphFile::LoadRes(int32_t number) {
    Zam_CProjectElement* found = nullptr;
    if (!m_pProject) return found;
    Zam_ForEachElement(m_pProject->GetChildren(), [&](Zam_CProjectElement* parent) {
        Zam_ForEachElement(parent->GetChildren(), [&](Zam_CProjectElement* child) {
            if (found || child->GetType() != ZAM_TYPE_RESOURCE) return;
            auto* holder = dynamic_cast<Zam_IGraphResource*>(child);
            if (holder && holder->GetResourceNumber() == number) found = child;
        });
    });
    return found;
}

Zam_CProjectElement* Zam_CGraphFile::LoadNetwork(int32_t reference) {
    if (!m_pProject) return nullptr;
    for (Zam_CProjectElement* network : Zam_ChildrenOfType(*m_pProject, ZAM_TYPE_NETWORK))
        if (network->GetReference() == reference) return network;
    return nullptr;
}

Zam_CProjectElement* Zam_CGraphFile::LoadConnect(int32_t reference) {
    if (!m_pProject) return nullptr;
    if (Zam_CProjectElement* found = m_pProject->FindElement(reference, ZAM_TYPE_CONNECTION)) return found;
    // A connection the model no longer knows by that reference falls back
    // to the first connection of the first network.
    const std::vector<Zam_CProjectElement*> networks = Zam_ChildrenOfType(*m_pProject, ZAM_TYPE_NETWORK);
    if (networks.empty()) return nullptr;
    const std::vector<Zam_CProjectElement*> connections = Zam_ChildrenOfType(*networks.front(), ZAM_TYPE_CONNECTION);
    return connections.empty() ? nullptr : connections.front();
}

void Zam_CGraphFile::SaveGraph() {
    const std::string path = GetPath();
    if (path.empty()) return;
    std::string text;
    auto put = [&text](const std::string& line) { text += line + kLineEnd; };
    Zam_ForEachElement(m_pProject->GetChildren(), [&](Zam_CProjectElement* child) {
        if (child->IsDeletedState()) return;
        if (child->GetType() == ZAM_TYPE_CONFIGURATION) {
            put("Configuration:" + child->GetName());
            put(CodeGraphConf(child));
            Zam_ForEachElement(child->GetChildren(), [&](Zam_CProjectElement* element) {
                if (element->IsDeletedState()) return;
                if (element->GetType() == ZAM_TYPE_RESOURCE) {
                    auto* holder = dynamic_cast<Zam_IGraphResource*>(element);
                    put("Resource:" + std::to_string(holder ? holder->GetResourceNumber() : 0));
                    put(CodeGraphRes(element));
                    put(CodeTreeExpand(element));
                } else if (element->GetType() == ZAM_TYPE_CONNECTION) {
                    auto* holder = dynamic_cast<Zam_IGraphConnection*>(element);
                    put("Connect:" + std::to_string(element->GetReference()));
                    put(Fixed(holder ? holder->GetGraphPosition() : 0.0f, 6));
                }
            });
        } else if (child->GetType() == ZAM_TYPE_NETWORK) {
            put("Network:" + std::to_string(child->GetReference()));
            put(CodeGraphNetwork(child));
        }
    });
    // Written beside the file and renamed over it, so that a failed write
    // leaves the previous layout in place.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) std::remove(temporary.c_str());
}

namespace {

// The elements the lines of the file name, found in one walk of the model;
// each key keeps the element that the finders above find first.
struct GraphTargets {
    std::unordered_map<std::string, Zam_CProjectElement*> configurations;
    std::unordered_map<int32_t, Zam_CProjectElement*> resources, networks, connections;
    Zam_CProjectElement* firstNetworkConnection = nullptr;
};

// The connections under `children`, in the order FindElement walks them.
void IndexConnections(const std::vector<Zam_CNode*>& children,
                      std::unordered_map<int32_t, Zam_CProjectElement*>& out) {
    for (Zam_CNode* child : children) {
        auto* element = dynamic_cast<Zam_CProjectElement*>(child);
        if (element && element->GetType() == ZAM_TYPE_CONNECTION) out.emplace(element->GetReference(), element);
        IndexConnections(child->GetChildren(), out);
    }
}

GraphTargets IndexTargets(Zam_CProjectElement& project) {
    GraphTargets targets;
    Zam_ForEachElement(project.GetChildren(), [&](Zam_CProjectElement* parent) {
        if (parent->GetType() == ZAM_TYPE_CONFIGURATION) targets.configurations.emplace(parent->GetName(), parent);
        if (parent->GetType() == ZAM_TYPE_NETWORK) targets.networks.emplace(parent->GetReference(), parent);
        Zam_ForEachElement(parent->GetChildren(), [&](Zam_CProjectElement* child) {
            if (child->GetType() != ZAM_TYPE_RESOURCE) return;
            if (auto* holder = dynamic_cast<Zam_IGraphResource*>(child))
                targets.resources.emplace(holder->GetResourceNumber(), child);
        });
    });
    IndexConnections(project.GetChildren(), targets.connections);
    const std::vector<Zam_CProjectElement*> networks = Zam_ChildrenOfType(project, ZAM_TYPE_NETWORK);
    if (!networks.empty()) {
        const std::vector<Zam_CProjectElement*> first = Zam_ChildrenOfType(*networks.front(), ZAM_TYPE_CONNECTION);
        if (!first.empty()) targets.firstNetworkConnection = first.front();
    }
    return targets;
}

// A resource box on the architecture view.
struct Box {
    float x, y, width, height;
    // Whether the two boxes share more than an edge.
    bool Overlaps(const Box& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

// The boxes placed so far, kept in the cells of a grid as large as the
// largest box, so that a box is compared with the boxes of the cells it
// covers only (at most two each way). Two boxes that overlap share a cell:
// a box is filed under the span from its lower to its higher edge, which
// holds the other box's span when they overlap, whatever the sign of the
// sizes. A box whose edges are not finite is compared with every box.
class PlacedBoxes {
public:
    explicit PlacedBoxes(double cell) : m_cell(cell > 0 && std::isfinite(cell) ? cell : 1.0) {}

    // The largest extent of the box either way, 0 when it is not finite.
    static double Extent(const Box& box) {
        const double width = std::fabs(static_cast<double>(box.width));
        const double height = std::fabs(static_cast<double>(box.height));
        return std::isfinite(width) && std::isfinite(height) ? std::max(width, height) : 0.0;
    }

    void Add(const Box& box) {
        m_boxes.push_back(box);
        Cells cells;
        if (!CellsOf(box, cells)) {
            m_unfiled.push_back(box);
            return;
        }
        for (int64_t column = cells[0]; column <= cells[1]; ++column)
            for (int64_t row = cells[2]; row <= cells[3]; ++row) m_grid[Key(column, row)].push_back(box);
    }

    bool Overlaps(const Box& box) const {
        Cells cells;
        if (!CellsOf(box, cells)) return AnyOverlaps(m_boxes, box);
        if (AnyOverlaps(m_unfiled, box)) return true;
        for (int64_t column = cells[0]; column <= cells[1]; ++column)
            for (int64_t row = cells[2]; row <= cells[3]; ++row) {
                const auto found = m_grid.find(Key(column, row));
                if (found != m_grid.end() && AnyOverlaps(found->second, box)) return true;
            }
        return false;
    }

private:
    using Cells = std::array<int64_t, 4>;  // first and last column, first and last row

    static bool AnyOverlaps(const std::vector<Box>& boxes, const Box& box) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& other) { return box.Overlaps(other); });
    }
    // The cells under the box; false when its edges are not finite or it
    // covers more than two cells a way (a box larger than the cells).
    bool CellsOf(const Box& box, Cells& cells) const {
        const float right = box.x + box.width, bottom = box.y + box.height;
        if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(right) || !std::isfinite(bottom))
            return false;
        cells = {Cell(std::min(box.x, right)), Cell(std::max(box.x, right)), Cell(std::min(box.y, bottom)),
                 Cell(std::max(box.y, bottom))};
        return cells[1] - cells[0] <= 1 && cells[3] - cells[2] <= 1;
    }
    int64_t Cell(float edge) const {
        constexpr double kLimit = 1e15;  // far cells share the last one
        return static_cast<int64_t>(std::clamp(std::floor(static_cast<double>(edge) / m_cell), -kLimit, kLimit));
    }
    static uint64_t Key(int64_t column, int64_t row) {
        return static_cast<uint64_t>(column) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(row);
    }

    double m_cell;
    std::vector<Box> m_boxes;    // every box
    std::vector<Box> m_unfiled;  // the boxes in no cell
    std::unordered_map<uint64_t, std::vector<Box>> m_grid;
};

template <typename Key>
Zam_CProjectElement* Lookup(const std::unordered_map<Key, Zam_CProjectElement*>& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

void Zam_CGraphFile::LoadGraph() {
    std::string path = GetPath();
    if (path.empty()) return;
    if (auto real = plat::paths::FindNoCase(path)) path = *real;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    in.close();

    if (!m_pProject) return;
    const GraphTargets targets = IndexTargets(*m_pProject);
    std::set<Zam_CProjectElement*> placed;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool hasNext = i + 1 < lines.size();
        if (StartsWith(line, "Resource", 8)) {
            Zam_CProjectElement* resource = Lookup(targets.resources, ReadInt(After(line, 9)));
            if (!resource) continue;
            placed.insert(resource);
            if (hasNext) DecodeGraphRes(resource, lines[++i]);
            if (i + 1 < lines.size()) DecodeTreeExpand(resource, lines[++i]);
        } else if (StartsWith(line, "Configur", 8)) {
            Zam_CProjectElement* configuration = Lookup(targets.configurations, After(line, 14));
            if (configuration && hasNext) DecodeGraphConf(configuration, lines[++i]);
        } else if (StartsWith(line, "Network:", 8)) {
            Zam_CProjectElement* network = Lookup(targets.networks, ReadInt(After(line, 8)));
            if (network && hasNext) DecodeGraphNetwork(network, lines[++i]);
        } else if (StartsWith(line, "Connect:", 8)) {
            Zam_CProjectElement* connection = Lookup(targets.connections, ReadInt(After(line, 8)));
            // A reference the model no longer knows falls back to the first
            // connection of the first network (as LoadConnect does).
            if (!connection) connection = targets.firstNetworkConnection;
            if (!connection || !hasNext) continue;
            float position = ReadFloat(lines[++i]);
            if (auto* holder = dynamic_cast<Zam_IGraphConnection*>(connection)) holder->GetGraphPosition() = position;
        }
    }
    // Kept in the file at once, unless the project is only read.
    if (PlaceNewResources(placed) && !m_pProject->IsProjectReadOnly()) SaveGraph();
}

bool Zam_CGraphFile::PlaceNewResources(const std::set<Zam_CProjectElement*>& placed) {
    // A resource the file does not name (one an import or another program
    // added) would keep the place every new record starts with, over the
    // first box: it goes to the right of its configuration's boxes, a place
    // the file then keeps.
    if (!m_pProject) return false;
    bool moved = false;
    Zam_ForEachElement(m_pProject->GetChildren(), [&](Zam_CProjectElement* configuration) {
        if (configuration->GetType() != ZAM_TYPE_CONFIGURATION) return;
        std::vector<Zam_CGraphResource*> known, added;
        Zam_ForEachElement(configuration->GetChildren(), [&](Zam_CProjectElement* child) {
            auto* holder = child->GetType() == ZAM_TYPE_RESOURCE ? dynamic_cast<Zam_IGraphResource*>(child) : nullptr;
            if (holder) (placed.count(child) ? known : added).push_back(&holder->GetGraphResource());
        });
        if (known.empty() || added.empty()) return;
        int display = 0;
        float y = 0, x = 0, width = 0, height = 0, restoreWidth = 0, restoreHeight = 0;
        const auto box = [&](Zam_CGraphResource* record) {
            record->Read(display, y, x, width, height, restoreWidth, restoreHeight);
            return Box{x, y, width, height};
        };
        // A box keeps its size when it moves: the largest sets the grid.
        double largest = 0;
        for (const auto* boxes : {&known, &added})
            for (Zam_CGraphResource* record : *boxes) largest = std::max(largest, PlacedBoxes::Extent(box(record)));
        PlacedBoxes taken(largest);
        float right = 0, top = 0;
        for (size_t i = 0; i < known.size(); ++i) {
            const Box placed = box(known[i]);
            taken.Add(placed);
            right = std::max(right, placed.x + placed.width);
            if (i == 0) top = placed.y;
        }
        // A box placed clear of the others stays where it is.
        for (Zam_CGraphResource* record : added) {
            Box placed = box(record);
            if (taken.Overlaps(placed)) {
                placed.x = right;
                placed.y = top;
                record->Save(display, placed.y, placed.x, width, height, restoreWidth, restoreHeight, 0);
                moved = true;
            }
            taken.Add(placed);
            right = std::max(right, placed.x + placed.width);
        }
    });
    return moved;
}
