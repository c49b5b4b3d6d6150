#pragma once
// The difference view of two versions of a project element: its XML
// documents element by element (a data tree of tags and attribute names
// beside the values of both versions) and, for a POU, its source texts line
// by line. Lines are coloured by their comparison status and the user walks
// from one block of differences to the next.
#include <QColor>
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Quenxml_CElement;
class Quenxml_CTree;

// One line of the view.
struct structLineData {
    enum Status : uint16_t { kSame = 0, kModified = 1, kOnlySecond = 2, kOnlyFirst = 3 };
    std::string m_tag;     // the data tree's text (XML modes)
    int m_depth = 0;       // its depth in the data tree
    uint16_t m_status = kSame;
    std::string m_text1, m_text2;
};

// The colour of a line's text in the first (side 1) or second (side 2) file
// tree; an invalid colour for a plain line.
QColor Zam_DiffColour(uint16_t status, int side);

// Element comparison: appends the lines of (first, second) below `depth`;
// either may be null. Marks compared elements as matched.
void Zam_CompareElements(Quenxml_CElement* first, Quenxml_CElement* second, int depth,
                         std::vector<structLineData>& lines);
// Source-text comparison of two whole texts; `has1`/`has2` false for a text
// that is not available.
std::vector<structLineData> Zam_CompareTexts(const std::string& text1, bool has1, const std::string& text2,
                                             bool has2);
// Navigation over the statuses of lines.
int Zam_FirstDifference(const std::vector<structLineData>& lines);
int Zam_LastDifference(const std::vector<structLineData>& lines);
int Zam_NextDifference(const std::vector<structLineData>& lines, int current);
int Zam_PrevDifference(const std::vector<structLineData>& lines, int current);

class Zam_CDlgViewDifferences : public QDialog {
    Q_OBJECT
public:
    // Element kinds: 0 project, 1 configuration, 2 resource, 6 POU. The view
    // owns the prepared files and deletes them when it goes.
    // The I/O configuration pair belongs to a configuration, the source
    // texts to a POU ("" for a file that is not there).
    Zam_CDlgViewDifferences(const std::string& elementName, const std::string& xmlFile1,
                            const std::string& xmlFile2, const std::string& ioFile1, const std::string& ioFile2,
                            const std::string& stfFile1, const std::string& stfFile2,
                            const std::string& version1, const std::string& version2, int elementKind,
                            const std::string& binFolder, QWidget* parent = nullptr);
    ~Zam_CDlgViewDifferences() override;

    const std::vector<structLineData>& Lines() const {
        return m_mode == 1 ? m_stfLines : m_mode == 2 ? m_ioLines : m_xmlLines;
    }
    int Current() const { return m_current; }
    int Mode() const { return m_mode; }

private:
    void Fill();
    void Go(int line);
    void UpdateButtons();
    void SwitchMode(int mode);
    // The lines of two documents (either may be missing).
    static void CompareDocuments(Quenxml_CTree* first, Quenxml_CTree* second, std::vector<structLineData>& lines);

    std::string m_xmlFile1, m_xmlFile2, m_ioFile1, m_ioFile2, m_stfFile1, m_stfFile2;
    int m_elementKind;
    std::unique_ptr<Quenxml_CTree> m_xmlTree1, m_xmlTree2, m_ioTree1, m_ioTree2;
    std::vector<structLineData> m_xmlLines, m_ioLines, m_stfLines;
    bool m_stfBuilt = false, m_ioBuilt = false;
    int m_current = -1, m_firstDifference = -1, m_lastDifference = -1;
    int m_mode = 0;
    // Clear while one file tree's sideways scroll is applied to the other,
    // so that it does not come back.
    bool m_mirrorScroll = true;
    QTreeWidget* m_dataTree;
    QTreeWidget* m_file1Tree;
    QTreeWidget* m_file2Tree;
    QLabel* m_dataLabel;
    QPushButton* m_prev;
    QPushButton* m_next;
    QPushButton* m_switchStf;
    QPushButton* m_switchXml;
    QPushButton* m_switchIo;
};
