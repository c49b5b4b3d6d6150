#include "workbench/dialogs/Zam_CDlgViewDifferences.h"
#include "workbench/dialogs/Zam_DlgButtons.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

#include "platform/text/Text.h"
#include "xml/Quenxml_CElement.h"
#include "xml/Quenxml_CTree.h"

namespace {

const char* const kNotAvailable = "File not available.";

structLineData Line(const std::string& tag, int depth, uint16_t status, std::string text1, std::string text2) {
    structLineData l;
    l.m_tag = tag;
    l.m_depth = depth;
    l.m_status = status;
    l.m_text1 = std::move(text1);
    l.m_text2 = std::move(text2);
    return l;
}

// One side only: the element, its children compared with nothing, its
// attributes as lines of that side.
void OneSided(Quenxml_CElement* element, bool first, int depth, std::vector<structLineData>& lines) {
    element->SetMatched(1);
    const std::string top = depth == 0 ? kNotAvailable : " ";
    lines.push_back(Line(element->GetTag(), depth, structLineData::kSame, first ? " " : top, first ? top : " "));
    for (Quenxml_CElement* child : element->GetChildList()) OneSided(child, first, depth + 1, lines);
    for (const Quenxml_CAttribute& a : element->GetAttributeList()) {
        lines.push_back(Line(a.m_strName, depth + 1, first ? structLineData::kOnlyFirst : structLineData::kOnlySecond,
                             first ? a.m_strValue : " ", first ? " " : a.m_strValue));
    }
}

int Similarity(const std::string& a, const std::string& b) {
    if (a == b) return 100;
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t same = 0;
    for (std::size_t i = 0; i < shorter; ++i) same += a[i] == b[i] ? 1 : 0;
    return static_cast<int>(same * 100 / longer);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

QColor Zam_DiffColour(uint16_t status, int side) {
    switch (status) {
        case structLineData::kModified: return QColor(255, 0, 0);
        case structLineData::kOnlySecond: return side == 2 ? QColor(0, 0, 255) : QColor(192, 192, 192);
        case structLineData::kOnlyFirst: return side == 1 ? QColor(0, 0, 255) : QColor(192, 192, 192);
        default: return {};
    }
}

void Zam_CompareElements(Quenxml_CElement* first, Quenxml_CElement* second, int depth,
                         std::vector<structLineData>& lines) {
    if (!first && !second) {
        lines.push_back(Line("", depth, structLineData::kSame, kNotAvailable, kNotAvailable));
        return;
    }
    if (!first || !second) {
        OneSided(first ? first : second, first != nullptr, depth, lines);
        return;
    }
    first->SetMatched(1);
    second->SetMatched(1);
    lines.push_back(Line(first->GetTag(), depth, structLineData::kSame, " ", " "));
    for (Quenxml_CElement* child : first->GetChildList()) {
        Zam_CompareElements(child, child->FindClosestMatch(&second->GetChildList()), depth + 1, lines);
    }
    for (Quenxml_CElement* child : second->GetChildList()) {
        if (!child->GetMatched()) Zam_CompareElements(nullptr, child, depth + 1, lines);
    }
    for (const Quenxml_CAttribute& a : first->GetAttributeList()) {
        const std::string& v1 = a.m_strValue;
        const std::string v2 = second->GetAttribute(a.m_strName);
        uint16_t status = structLineData::kModified;
        if (v1 == v2 || (v1.empty() && v2 == " ") || (v2.empty() && v1 == " ")) status = structLineData::kSame;
        else if (v2.empty()) status = structLineData::kOnlyFirst;
        else if (v1.empty()) status = structLineData::kOnlySecond;
        lines.push_back(Line(a.m_strName, depth + 1, status, v1, v2));
    }
}

std::vector<structLineData> Zam_CompareTexts(const std::string& text1, bool has1, const std::string& text2,
                                             bool has2) {
    std::vector<structLineData> out;
    if (!has1 || !has2) {
        if (!has1 && !has2) {
            out.push_back(Line("", 0, structLineData::kSame, kNotAvailable, kNotAvailable));
            return out;
        }
        const std::vector<std::string> only = SplitLines(has1 ? text1 : text2);
        for (std::size_t i = 0; i < only.size(); ++i) {
            const std::string beside = i == 0 ? kNotAvailable : "";
            out.push_back(Line("", 0, structLineData::kSame, has1 ? only[i] : beside, has1 ? beside : only[i]));
        }
        return out;
    }
    // A is the shorter text (the first unless the second is strictly shorter).
    const bool firstIsA = !(text2.size() < text1.size());
    const std::vector<std::string> a = SplitLines(firstIsA ? text1 : text2);
    const std::vector<std::string> b = SplitLines(firstIsA ? text2 : text1);
    const uint16_t onlyA = firstIsA ? structLineData::kOnlyFirst : structLineData::kOnlySecond;
    const uint16_t onlyB = firstIsA ? structLineData::kOnlySecond : structLineData::kOnlyFirst;
    auto add = [&](uint16_t status, const std::string& fromA, const std::string& fromB) {
        out.push_back(Line("", 0, status, firstIsA ? fromA : fromB, firstIsA ? fromB : fromA));
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size() && a[i] == b[j]) add(structLineData::kSame, a[i++], b[j++]);
    for (; i < a.size(); ++i) {
        const std::string& g = a[i];
        if (j >= b.size()) {
            add(onlyA, g, "");
        } else if (g == b[j]) {
            add(structLineData::kSame, g, b[j++]);
        } else if (Similarity(g, b[j]) >= 60) {
            add(structLineData::kModified, g, b[j++]);
        } else {
            std::size_t found = j;
            while (found < b.size() && (b[found].empty() || b[found] != g)) ++found;
            if (found < b.size()) {
                for (; j < found; ++j) add(onlyB, "", b[j]);
                add(structLineData::kSame, g, b[j++]);
            } else {
                add(onlyA, g, "");
            }
        }
    }
    for (; j < b.size(); ++j) add(onlyB, "", b[j]);
    return out;
}

int Zam_FirstDifference(const std::vector<structLineData>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].m_status != structLineData::kSame) return static_cast<int>(i);
    return 0;
}

int Zam_LastDifference(const std::vector<structLineData>& lines) {
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].m_status != structLineData::kSame) return static_cast<int>(i);
    return Zam_FirstDifference(lines);
}

int Zam_NextDifference(const std::vector<structLineData>& lines, int current) {
    const int count = static_cast<int>(lines.size());
    int i = std::max(current, 0);
    while (i < count && lines[i].m_status != structLineData::kSame) ++i;  // the block it is in
    while (i < count && lines[i].m_status == structLineData::kSame) ++i;
    return i < count ? i : Zam_LastDifference(lines);
}

int Zam_PrevDifference(const std::vector<structLineData>& lines, int current) {
    int i = std::min(current, static_cast<int>(lines.size())) - 1;
    while (i >= 0 && lines[i].m_status == structLineData::kSame) --i;
    if (i < 0) return Zam_FirstDifference(lines);
    while (i > 0 && lines[i - 1].m_status != structLineData::kSame) --i;
    return i;
}

// ------------------------------------------------------------------- view

Zam_CDlgViewDifferences::Zam_CDlgViewDifferences(const std::string& elementName, const std::string& xmlFile1,
                                                 const std::string& xmlFile2, const std::string& ioFile1,
                                                 const std::string& ioFile2, const std::string& stfFile1,
                                                 const std::string& stfFile2, const std::string& version1,
                                                 const std::string& version2, int elementKind,
                                                 const std::string& binFolder, QWidget* parent)
    : QDialog(parent),
      m_xmlFile1(xmlFile1),
      m_xmlFile2(xmlFile2),
      m_ioFile1(ioFile1),
      m_ioFile2(ioFile2),
      m_stfFile1(stfFile1),
      m_stfFile2(stfFile2),
      m_elementKind(elementKind) {
    setObjectName("ViewDifferences");
    setWindowTitle(QString::fromStdString("Velmora File Differences for \"" + elementName + "\""));
    // The element's documents of its own kind, the I/O configuration
    // documents of theirs (11).
    constexpr uint16_t kIoConfigDocument = 11;
    const struct {
        const std::string* file;
        std::unique_ptr<Quenxml_CTree>* tree;
        uint16_t kind;
    } documents[] = {{&m_xmlFile1, &m_xmlTree1, static_cast<uint16_t>(elementKind)},
                     {&m_xmlFile2, &m_xmlTree2, static_cast<uint16_t>(elementKind)},
                     {&m_ioFile1, &m_ioTree1, kIoConfigDocument},
                     {&m_ioFile2, &m_ioTree2, kIoConfigDocument}};
    for (const auto& d : documents) {
        if (d.file->empty()) continue;
        auto loaded = std::make_unique<Quenxml_CTree>(binFolder, "", d.kind);
        if (loaded->LoadFromXML(*d.file) && loaded->GetRoot()) *d.tree = std::move(loaded);
    }

    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    m_dataLabel = new QLabel("Data Tree", this);
    labels->addWidget(m_dataLabel, 2);
    labels->addWidget(new QLabel(QString::fromStdString("Version: " + version1), this), 1);
    labels->addWidget(new QLabel(QString::fromStdString("Version: " + version2), this), 1);
    layout->addLayout(labels);
    auto* trees = new QHBoxLayout;
    auto makeTree = [&](const char* name, int stretch) {
        auto* tree = new QTreeWidget(this);
        tree->setObjectName(name);
        tree->setHeaderHidden(true);
        tree->setItemsExpandable(false);
        tree->setExpandsOnDoubleClick(false);
        tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A line wider than the tree scrolls sideways rather than being cut.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Every tree keeps its sideways bar, so that all show the same
        // number of lines and one vertical bar moves them line for line;
        // the bar is enabled only while the tree's content is wider than it.
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QScrollBar* sideways = tree->horizontalScrollBar();
        sideways->setEnabled(false);
        connect(sideways, &QScrollBar::rangeChanged, sideways,
                [sideways](int minimum, int maximum) { sideways->setEnabled(maximum > minimum); });
        trees->addWidget(tree, stretch);
        return tree;
    };
    m_dataTree = makeTree("dataTree", 2);
    m_file1Tree = makeTree("file1Tree", 1);
    m_file2Tree = makeTree("file2Tree", 1);
    m_file1Tree->setRootIsDecorated(false);
    m_file2Tree->setRootIsDecorated(false);
    auto* bar = new QScrollBar(Qt::Vertical, this);
    bar->setObjectName("scrollBar");
    // A line with the arrows, forty lines a page.
    bar->setSingleStep(1);
    bar->setPageStep(40);
    trees->addWidget(bar);
    layout->addLayout(trees, 1);
    // The two versions scroll sideways together.
    for (const auto& pair : {std::pair{m_file1Tree, m_file2Tree}, std::pair{m_file2Tree, m_file1Tree}}) {
        QTreeWidget* const from = pair.first;
        QTreeWidget* const to = pair.second;
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, to](int value) {
            if (!m_mirrorScroll) return;
            m_mirrorScroll = false;
            to->horizontalScrollBar()->setValue(value);
            m_mirrorScroll = true;
        });
    }
    for (QTreeWidget* tree : {m_dataTree, m_file1Tree, m_file2Tree}) {
        connect(bar, &QScrollBar::valueChanged, tree->verticalScrollBar(), &QScrollBar::setValue);
        connect(tree->verticalScrollBar(), &QScrollBar::rangeChanged, bar, [bar, tree](int, int) {
            bar->setRange(0, std::max(bar->maximum(), tree->verticalScrollBar()->maximum()));
        });
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [this, tree] {
            const QList<QTreeWidgetItem*> chosen = tree->selectedItems();
            if (chosen.isEmpty()) return;
            QTreeWidgetItem* item = chosen.front();
            const int line = item->data(0, Qt::UserRole).toInt();
            if (line != m_current) Go(line);
        });
    }

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* text, const char* name) { return Zam_AddRowButton(this, buttons, text, name); };
    m_prev = button("&Prev", "prev");
    m_next = button("&Next", "next");
    QPushButton* close = button("&Close", "close");
    m_switchStf = button("&Switch to STF", "switchStf");
    m_switchXml = button("&Switch to XML", "switchXml");
    m_switchIo = button("&Switch to IO Config", "switchIo");
    buttons->addStretch(1);
    auto* modified = new QLabel("Modified", this);
    modified->setStyleSheet("color: #ff0000");
    auto* inserted = new QLabel("Inserted", this);
    inserted->setStyleSheet("color: #0000ff");
    buttons->addWidget(modified);
    buttons->addWidget(inserted);
    layout->addLayout(buttons);
    connect(m_prev, &QPushButton::clicked, this, [this] { Go(Zam_PrevDifference(Lines(), m_current)); });
    connect(m_next, &QPushButton::clicked, this, [this] { Go(Zam_NextDifference(Lines(), m_current)); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_switchStf, &QPushButton::clicked, this, [this] { SwitchMode(1); });
    connect(m_switchXml, &QPushButton::clicked, this, [this] { SwitchMode(0); });
    connect(m_switchIo, &QPushButton::clicked, this, [this] { SwitchMode(2); });
    setMinimumSize(470, 100);
    resize(720, 420);

    CompareDocuments(m_xmlTree1.get(), m_xmlTree2.get(), m_xmlLines);
    Fill();
}

void Zam_CDlgViewDifferences::CompareDocuments(Quenxml_CTree* first, Quenxml_CTree* second,
                                               std::vector<structLineData>& lines) {
    Quenxml_CElement* root1 = first ? first->GetRoot() : nullptr;
    Quenxml_CElement* root2 = second ? second->GetRoot() : nullptr;
    Zam_CompareElements(root1, root2, 0, lines);
    // Against a missing document every line is shown plain.
    if (!root1 || !root2)
        for (structLineData& l : lines) l.m_status = structLineData::kSame;
}

Zam_CDlgViewDifferences::~Zam_CDlgViewDifferences() {
    m_xmlTree1.reset();
    m_xmlTree2.reset();
    m_ioTree1.reset();
    m_ioTree2.reset();
    for (const std::string* file : {&m_xmlFile1, &m_xmlFile2, &m_ioFile1, &m_ioFile2, &m_stfFile1, &m_stfFile2})
        if (!file->empty()) std::remove(file->c_str());
}

void Zam_CDlgViewDifferences::Fill() {
    const std::vector<structLineData>& lines = Lines();
    for (QTreeWidget* tree : {m_dataTree, m_file1Tree, m_file2Tree}) {
        tree->blockSignals(true);
        tree->clear();
    }
    std::vector<QTreeWidgetItem*> parents;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const structLineData& l = lines[i];
        if (m_mode != 1) {
            parents.resize(static_cast<std::size_t>(l.m_depth));
            QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(m_dataTree) : new QTreeWidgetItem(parents.back());
            item->setText(0, QString::fromStdString(l.m_tag));
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            parents.push_back(item);
        }
        for (int side = 1; side <= 2; ++side) {
            auto* item = new QTreeWidgetItem(side == 1 ? m_file1Tree : m_file2Tree);
            item->setText(0, QString::fromStdString(side == 1 ? l.m_text1 : l.m_text2));
            item->setData(0, Qt::UserRole, static_cast<int>(i));
            const QColor colour = Zam_DiffColour(l.m_status, side);
            if (colour.isValid()) {
                item->setForeground(0, colour);
                item->setBackground(0, QColor(192, 192, 192));
            }
        }
    }
    m_dataTree->expandAll();
    for (QTreeWidget* tree : {m_dataTree, m_file1Tree, m_file2Tree}) tree->blockSignals(false);
    m_dataTree->setVisible(m_mode != 1);
    m_dataLabel->setVisible(m_mode != 1);
    m_firstDifference = Zam_FirstDifference(lines);
    m_lastDifference = Zam_LastDifference(lines);
    Go(lines.empty() ? -1 : m_firstDifference);
}

void Zam_CDlgViewDifferences::Go(int line) {
    m_current = line;
    QTreeWidget* trees[] = {m_dataTree, m_file1Tree, m_file2Tree};
    for (QTreeWidget* tree : trees) {
        tree->blockSignals(true);
        tree->clearSelection();
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == line) {
                (*it)->setSelected(true);
                tree->scrollToItem(*it, QAbstractItemView::PositionAtTop);
                break;
            }
        }
        tree->blockSignals(false);
    }
    UpdateButtons();
}

void Zam_CDlgViewDifferences::UpdateButtons() {
    m_next->setEnabled(m_current >= 0 && m_current < m_lastDifference);
    m_prev->setEnabled(m_firstDifference < m_current);
    const bool pou = m_elementKind == 6;
    const bool configuration = m_elementKind == 1;
    m_switchStf->setVisible(pou && m_mode == 0);
    m_switchIo->setVisible(configuration && m_mode == 0);
    m_switchXml->setVisible((pou && m_mode == 1) || (configuration && m_mode == 2));
}

void Zam_CDlgViewDifferences::SwitchMode(int mode) {
    if (mode == m_mode) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_mode = mode;
    if (mode == 1 && !m_stfBuilt) {
        auto read = [](const std::string& name, std::string& text) {
            if (name.empty()) return false;
            QFile file(QString::fromStdString(name));
            if (!file.open(QIODevice::ReadOnly)) return false;
            text = file.readAll().toStdString();
            return text.find('\n') != std::string::npos;
        };
        std::string text1, text2;
        const bool has1 = read(m_stfFile1, text1);
        const bool has2 = read(m_stfFile2, text2);
        m_stfLines = Zam_CompareTexts(text1, has1, text2, has2);
        m_stfBuilt = true;
    }
    if (mode == 2 && !m_ioBuilt) {
        CompareDocuments(m_ioTree1.get(), m_ioTree2.get(), m_ioLines);
        m_ioBuilt = true;
    }
    Fill();
    QApplication::restoreOverrideCursor();
}
