#pragma once
// Zam_CViewArchiHard: the hardware architecture view. The configurations
// of the project as configuration boxes at the positions the model keeps,
// the networks as horizontal lines across the view and the connections as
// plugs between a box and a line.
#include <functional>
#include <memory>
#include <vector>

#include "workbench/archview/Zam_CGraphItem.h"
#include "workbench/archview/Zam_CViewArchitecture.h"

class Zam_CConnection;
class Zam_CDlgConfig;
class Zam_CGraphNetwork;
class Zam_CNetwork;
class Zam_CPA;

class Zam_CViewArchiHard : public Zam_CViewArchitecture {
    Q_OBJECT
public:
    explicit Zam_CViewArchiHard(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CViewArchiHard() override;

    int OnElementRemoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementAdded(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementMoved(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementChanged(uint32_t kind, Zam_CProjectElement* element) override;
    int OnElementStateChanged(uint32_t kind, Zam_CProjectElement* element) override;
    std::vector<Zam_CGraphItem*> GetLineItems() const override;
    bool ConnectionsOverlap() const override;
    bool IsShowBitmaps() const override { return m_bShowBitmaps; }
    // "Hide Bitmaps" (7094): the pictures shown or hidden; its check mark
    // is set while they are hidden.
    void ToggleBitmaps();
    bool OnViewCommand(int commandId) override;
    void SelectAll() override;
    // Also refuses to delete every configuration of the project.
    void DeleteSelectedElements() override;

    void AddConfigurationBox(Zam_CConfiguration* configuration);
    Zam_CDlgConfig* FindConfigurationBox(const Zam_CProjectElement* configuration) const;
    Zam_CGraphNetwork* FindNetworkLine(const Zam_CProjectElement* network) const;
    // The lines array (network lines and connections; entry 0 empty).
    const std::vector<Zam_CGraphItem*>& GetLines() const { return m_lines; }

    // How a stored connection is drawn: the connection item of the
    // hardware views, or the plain plug below until one is installed.
    using ConnectionFactory = std::function<Zam_CGraphItem*(Zam_CConnection*, Zam_CViewArchiHard*)>;
    static void SetConnectionFactory(ConnectionFactory factory);
    // The action that draws a new connection from a configuration box
    // (`pressX`: where the button went down, from the box's left edge); it
    // connects when the button is released over a network line. None
    // installed: a press on a box only selects and moves it.
    using ConnectActionFactory =
        std::function<Zam_CPA*(Zam_CGraphItem* box, int pressX, Zam_CViewArchiHard*)>;
    static void SetConnectActionFactory(ConnectActionFactory factory);
    Zam_CPA* GetConnectAction() const { return m_pConnectAction.get(); }

    // A double click on a box's caption opens the configuration's
    // properties.
    void OnDoubleClick(const QPoint& client) override;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    // Network lines move up and down under the pointer.
    bool OnItemPressed(Zam_CGraphItem* item, QMouseEvent* event) override;
    // The caption or border of a configuration box not yet selected starts
    // a connection.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AddLine(Zam_CGraphItem* line);
    void RemoveLine(const Zam_CProjectElement* element);

    std::vector<Zam_CGraphItem*> m_lines{nullptr};
    bool m_bShowBitmaps = false;
    std::unique_ptr<Zam_CPA> m_pConnectAction;
};

// The plain plug of a connection: a small block from the configuration
// box's edge that faces the network line to the line, at the connection's
// offset from the box's left edge (document units times the zoom).
class Zam_CGraphPlug : public Zam_CGraphItem {
public:
    Zam_CGraphPlug(Zam_CConnection* connection, Zam_CViewArchiHard* view);
    QRect GetRect() const override;
    void Redraw() override;
    void Draw(QPainter& painter, const QRect& clip) override;
    int HitTest(const QPoint& point) const override;
    Zam_CConnection* GetConnection() const;

private:
    Zam_CViewArchiHard* m_pHardView;
};
