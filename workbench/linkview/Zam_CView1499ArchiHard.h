#pragma once
// Zam_CView1499ArchiHard: the hardware view of the IEC 61499 layer and the
// base of the ordinary hardware view. Beside the configuration boxes (in
// name order, left to right) it keeps the network lines and the
// connections between configurations and networks, and follows the project
// model's announcements about them.
#include <vector>

#include "workbench/archview/Zam_CViewArchitecture.h"

class Zam_CConfiguration;
class Zam_CConnection;
class Zam_CGraphConnect;
class Zam_CGraphNetwork;
class Zam_CNetwork;

class Zam_CView1499ArchiHard : public Zam_CViewArchitecture {
    Q_OBJECT
public:
    static constexpr int kFirstNetworkPosition = 140;
    static constexpr int kNetworkSpacing = 25;

    explicit Zam_CView1499ArchiHard(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CView1499ArchiHard() override;

    void OnInitialUpdate() override;
    std::vector<Zam_CGraphItem*> GetLineItems() const override { return m_lines; }
    // The lines array (network lines and connections; entry 0 empty).
    const std::vector<Zam_CGraphItem*>& GetLines() const { return m_lines; }
    Zam_CGraphItem* ItemAtPoint(const QPoint& client) const override;
    // The line item at a document point: a connection before a network,
    // since a plug's head is drawn over the network's band.
    Zam_CGraphItem* LineAt(const QPoint& view) const;

    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementMoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementChanged(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) override;
    void OnDoubleClick(const QPoint& client) override;
    // "Pop Hard": insert configuration and network, start, stop, save code,
    // editing, descriptions and properties, version control of the project.
    void ShowBackgroundMenu(const QPoint& globalPoint) override;
    void DrawActiveFrame(QPainter& painter, bool active) override;
    // Two plugs of one network closer than 16 pixels.
    bool ConnectionsOverlap() const override;

    // A new configuration's box, placed in name order.
    virtual void AddConfigurationBox(Zam_CConfiguration* configuration);
    // A network's line; `place`: at the next network position (which then
    // grows), otherwise at the network's stored position.
    Zam_CGraphNetwork* AddNetworkLine(Zam_CNetwork* network, bool place);
    Zam_CGraphConnect* AddConnectionLine(Zam_CConnection* connection);
    // Scrolls so that the item shows (only in the document's active view).
    void EnsureVisible(Zam_CGraphItem* item);
    // The index of the line whose element is given; 0 when none.
    size_t FindLine(const Zam_CProjectElement* element) const;
    Zam_CGraphNetwork* FindNetworkLine(const Zam_CProjectElement* network) const;
    // Starts a connection from a configuration box where the button was
    // pressed `pressX` pixels from its left edge.
    void BeginConnectionFromBox(Zam_CGraphItem* box, int pressX);
    Zam_CGraphItem* GetConnectionStart() const { return m_pConnectionStart; }
    // The connect action while it runs.
    Zam_CGraphConnect* GetConnectAction() const { return m_pConnectAction; }
    int GetNextNetworkPosition() const { return m_nNextNetworkPosition; }

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void RemoveLine(const Zam_CProjectElement* element);
    // Deletes the folder "VMO3/Apl/<NAME>" of a removed resource.
    void RemoveGeneration3Application(const Zam_CProjectElement* resource);
    void ReplaceNetworkLine(Zam_CProjectElement* element);
    // The configuration box whose rectangle holds the view point.
    Zam_CGraphItem* ConfigurationBoxAt(const QPoint& view) const;
    void EndConnection(const QPoint& client);
    void UpdateTitles();

    std::vector<Zam_CGraphItem*> m_lines{nullptr};
    int m_bShowBitmaps = 0;
    mutable Zam_CGraphItem* m_pConnectionStart = nullptr;
    // The connect action while it runs (owned).
    mutable Zam_CGraphConnect* m_pConnectAction = nullptr;
    int m_nNextNetworkPosition = kFirstNetworkPosition;
};

// The 2-pixel frame around a view that tells the active one, drawn only
// while the document shows more than one architecture view.
void Zam_DrawActiveFrame(Zam_CViewArchitecture& view, QPainter& painter, bool active);
