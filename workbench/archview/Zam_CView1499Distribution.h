// The IEC 61499 programs and distribution panes below an architecture view:
// one row per program name; the distribution list draws a marker in each
// row under every box of the architecture view holding an instance of the
// program. Row text: the name, then ";" and each marker's centre.
#pragma once

#include <QListWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Zam_CDocArchitecture;
class Zam_CProgram;
class Zam_CViewArchitecture;

// What a row shows: the marker centres in document pixels, the instances
// that got them (one per distinct centre, first come), and its extent.
struct Zam_DistributionRow {
    std::vector<unsigned> centres;
    std::vector<Zam_CProgram*> instances;
    int extent = 0;
};

// The row of `instances`; `boxRect` gives the rectangle of an instance's
// box, none when the architecture view has no box for it.
Zam_DistributionRow Zam_BuildDistributionRow(const std::vector<Zam_CProgram*>& instances,
                                             const std::function<std::optional<QRect>(Zam_CProgram*)>& boxRect);
// "name;c1;c2..." and back (the centres after the name).
std::string Zam_DistributionRowText(const std::string& name, const std::vector<unsigned>& centres);
std::vector<unsigned> Zam_DistributionRowCentres(const std::string& text);

// The row colour of the distribution list: the user's option 71 (a colour
// word, red in the low byte), RGB(189, 210, 221) without a workbench.
unsigned Zam_DistributionRowColour();

class Zam_CListBox1499Distribution : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kMarkerSize = 16;
    explicit Zam_CListBox1499Distribution(QWidget* parent = nullptr, unsigned rowColour = 0xDDD2BD);

    // Adds a row at the end; returns its index.
    int AddRow(const std::string& name, int extent, const std::vector<unsigned>& centres,
               std::vector<Zam_CProgram*> instances);
    void Reset();
    void SetHorizontalOffset(int x);
    int GetHorizontalOffset() const { return m_nHorizontalOffset; }
    int GetHorizontalExtent() const { return m_nHorizontalExtent; }
    void RedrawMarkers() { viewport()->update(); }
    const std::vector<Zam_CProgram*>& RowInstances(int row) const;
    int ItemHeight() const;
    QColor RowColour() const { return m_RowColour; }

    // The instance a click at `point` (viewport) chooses, set as the hit
    // instance: the selected row's marker under the point, else the row's
    // first instance.
    virtual Zam_CProgram* HitTest(const QPoint& point);
    Zam_CProgram* GetHitInstance() const { return m_pHitInstance; }
    // The architecture view takes this list's horizontal scroll range and
    // position.
    virtual void AlignArchitecture();
    // The partner list shows this one's top row and selection.
    virtual void SyncPartner();

signals:
    // A double click on a row with a hit instance.
    void instanceOpened(Zam_CProgram* instance);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The horizontal range is the rows' extent beyond the visible width.
    void updateGeometries() override;

    Zam_CProgram* m_pHitInstance = nullptr;

private:
    std::vector<std::vector<Zam_CProgram*>> m_rowLists;
    QColor m_RowColour;
    int m_nHorizontalExtent = 0;
    int m_nHorizontalOffset = 0;
};

class Zam_CListBox1499Program : public Zam_CListBox1499Distribution {
    Q_OBJECT
public:
    explicit Zam_CListBox1499Program(QWidget* parent = nullptr);
    Zam_CProgram* HitTest(const QPoint& point) override;
    void AlignArchitecture() override {}
    void SyncPartner() override;
};

// The pane: a header strip above its list.
class Zam_CView1499ProgramsDistribution : public QWidget {
    Q_OBJECT
public:
    explicit Zam_CView1499ProgramsDistribution(QWidget* parent = nullptr);
    // Creates the list (none in this class) and lays it out.
    void Create();

    virtual QString GetHeaderText() const { return {}; }
    virtual Zam_CListBox1499Distribution* CreateListBox() { return nullptr; }
    Zam_CListBox1499Distribution* GetListBox() const { return m_pListBox; }

    // Rebuilds the rows from `document`; `architecture` is the view above
    // the distribution list (none: no markers).
    void OnUpdate(Zam_CDocArchitecture* document, Zam_CViewArchitecture* architecture);
    // Adds the row of `instances` named `name`.
    void BuildRow(const std::string& name, const std::vector<Zam_CProgram*>& instances);
    void OnArchitectureScrolled(Zam_CViewArchitecture* architecture);
    int GetListScrollWidth() const;
    int GetListScrollPos() const;
    int HeaderHeight() const { return m_nHeaderHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    Zam_CDocArchitecture* m_pDocument = nullptr;
    Zam_CViewArchitecture* m_pArchitecture = nullptr;
    Zam_CListBox1499Distribution* m_pListBox = nullptr;
    int m_nHeaderHeight = 0;
};

class Zam_CView1499Programs : public Zam_CView1499ProgramsDistribution {
    Q_OBJECT
public:
    using Zam_CView1499ProgramsDistribution::Zam_CView1499ProgramsDistribution;
    QString GetHeaderText() const override { return QStringLiteral("IEC 61499 Programs"); }
    Zam_CListBox1499Distribution* CreateListBox() override { return new Zam_CListBox1499Program(this); }
};

class Zam_CView1499Distribution : public Zam_CView1499ProgramsDistribution {
    Q_OBJECT
public:
    using Zam_CView1499ProgramsDistribution::Zam_CView1499ProgramsDistribution;
    QString GetHeaderText() const override { return QStringLiteral("Distribution View"); }
    Zam_CListBox1499Distribution* CreateListBox() override {
        return new Zam_CListBox1499Distribution(this, Zam_DistributionRowColour());
    }
};
