#pragma once
// The graphic layout of the architecture views, kept in "project.gpm" in the
// project folder: positions and sizes of configuration and resource boxes,
// network and connection lines, and which sections of each resource are
// expanded.
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <tuple>

#include "projectmodel/Zam_CProjectElement.h"

class Zam_CGraphResource;

// Layout of a configuration box.
struct Zam_SGraphConfiguration {
    float x = 0.0f;
    float y = 0.0f;
    int32_t layout1 = 0;
    int32_t layout2 = 0;
    float expandedWidth = 0.0f;
    float expandedHeight = 0.0f;
    float reducedWidth = 0.0f;
    float reducedHeight = 0.0f;
    int expanded = 0;
};

// Layout of a network line.
struct Zam_SGraphNetwork {
    float position = 0.0f;
    int32_t line = 0;
};

// What the layout file asks of the elements that carry a layout. The
// configuration, resource, network and connection classes implement these.
class Zam_IGraphConfiguration {
public:
    virtual ~Zam_IGraphConfiguration() = default;
    virtual Zam_SGraphConfiguration& GetGraphLayout() = 0;
};

class Zam_IGraphResource {
public:
    virtual ~Zam_IGraphResource() = default;
    virtual int32_t GetResourceNumber() const = 0;
    virtual Zam_CGraphResource& GetGraphResource() = 0;
    // Tells the views that the resource box moved or changed size.
    virtual void RefreshPosition(Zam_CGraphResource* record) = 0;
};

class Zam_IGraphNetwork {
public:
    virtual ~Zam_IGraphNetwork() = default;
    virtual Zam_SGraphNetwork& GetGraphLayout() = 0;
};

class Zam_IGraphConnection {
public:
    virtual ~Zam_IGraphConnection() = default;
    virtual float& GetGraphPosition() = 0;
};

// Layout of one resource box.
class Zam_CGraphResource {
public:
    struct Point {
        float x;
        float y;
    };
    Zam_CGraphResource(Point point, Zam_CProjectElement* resource);
    // Copies the display flag and the six floats, not the resource.
    Zam_CGraphResource& operator=(const Zam_CGraphResource& other);
    Zam_CGraphResource(const Zam_CGraphResource&) = delete;

    void Save(int display, float position1, float position2, float size1, float size2, float size3, float size4,
              int refresh);
    void Read(int& display, float& position1, float& position2, float& size1, float& size2, float& size3,
              float& size4) const;
    Zam_CProjectElement* GetResource() const { return m_pResource; }

private:
    // The display flag and the six floats, in the order of Save and Read.
    auto Layout() { return std::tie(m_bDisplay, m_fPosition1, m_fPosition2, m_fSize1, m_fSize2, m_fSize3, m_fSize4); }
    auto Layout() const {
        return std::tie(m_bDisplay, m_fPosition1, m_fPosition2, m_fSize1, m_fSize2, m_fSize3, m_fSize4);
    }

    int m_bDisplay = 1;
    float m_fPosition1;  // y of the box
    float m_fPosition2;  // x of the box
    float m_fSize1 = 230.0f;
    float m_fSize2 = 220.0f;
    float m_fSize3 = 230.0f;
    float m_fSize4 = 220.0f;
    Zam_CProjectElement* m_pResource;
};

// The points of one resource link's line.
class Zam_CGraphLink {
public:
    struct Point {
        int32_t x;
        int32_t y;
        bool operator==(const Point&) const = default;
    };
    Zam_CGraphLink() = default;
    // Puts a copy of each given point, in order, at the front: the copies end
    // up in reverse order before the points already held.
    void Save(const std::list<Point>& points);
    const std::list<Point>& GetPoints() const { return m_points; }

private:
    std::list<Point> m_points;
};

class Zam_CGraphFile {
public:
    // The project element whose folder holds the file (not owned).
    explicit Zam_CGraphFile(Zam_CProjectElement* project);
    virtual ~Zam_CGraphFile();
    Zam_CGraphFile(const Zam_CGraphFile&) = delete;
    Zam_CGraphFile& operator=(const Zam_CGraphFile&) = delete;

    // Reads the file into the model; a missing file changes nothing. A
    // resource box the file does not place and that would lie over another
    // gets a free place, written into the file.
    void LoadGraph();
    // Writes the file from the model; a file that cannot be written is left
    // as it was.
    void SaveGraph();

    // Lines without their ends.
    std::string CodeGraphConf(Zam_CProjectElement* configuration);
    std::string CodeGraphRes(Zam_CProjectElement* resource);
    std::string CodeTreeExpand(Zam_CProjectElement* resource);
    std::string CodeGraphNetwork(Zam_CProjectElement* network);
    void DecodeGraphConf(Zam_CProjectElement* configuration, const std::string& line);
    void DecodeGraphRes(Zam_CProjectElement* resource, const std::string& line);
    void DecodeTreeExpand(Zam_CProjectElement* resource, const std::string& line);
    void DecodeGraphNetwork(Zam_CProjectElement* network, const std::string& line);
    Zam_CProjectElement* LoadConfig(const std::string& name);
    Zam_CProjectElement* LoadRes(int32_t number);
    Zam_CProjectElement* LoadNetwork(int32_t reference);
    Zam_CProjectElement* LoadConnect(int32_t reference);

    std::string GetPath() const;

private:
    // Moves the resource boxes that `placed` (those the file placed) does
    // not hold and that lie over another box to the right of their
    // configuration's boxes; whether one moved.
    bool PlaceNewResources(const std::set<Zam_CProjectElement*>& placed);

    Zam_CProjectElement* m_pProject;
};
