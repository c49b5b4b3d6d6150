// "Rack A": the controller plug-in of the workbench's tests. Its bitmap
// holds two images (a rack and a card). A new configuration gets a rack
// with one input card; the control's window lists the calls it received
// (property "calls" of the window, one text per call) and has buttons that
// raise its events as a person's work in it would. With ZAM_RACK_A_FAULT
// "class" it offers no controller, with "create" its control cannot be made.
#include <libxml/tree.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

#include "workbench/content/Zam_IController.h"

namespace {

// The cast copies nothing, so the text has to live until the libxml2 call ends; the temporaries in
// AddNode do, and libxml2 keeps its own copy.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Looks at direct children only and skips text and comment nodes. A null parent gives null, so
// callers may chain it on a root that was never set.
xmlNode* ChildNamed(xmlNode* parent, const char* name) {
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            std::strcmp(reinterpret_cast<const char*>(child->name), name) == 0)
            return child;
    return nullptr;
}

// A missing attribute and an empty one both read as "". xmlGetProp returns an allocated copy,
// which is freed here once the string holds it.
std::string Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, X(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}

// The node with that id anywhere below `parent`.
xmlNode* NodeWithId(xmlNode* parent, int id) {
    // Depth first, testing a child before its own children; `parent` itself is not tested. Ids are
    // compared as text, so an attribute "02" does not match 2.
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (Attribute(child, "id") == std::to_string(id)) return child;
        if (xmlNode* found = NodeWithId(child, id)) return found;
    }
    return nullptr;
}

// Appends a node that the tree owns; the returned pointer is only borrowed. `parentId` must be the
// id of the real parent, as DeleteTreeItem reports this attribute and does not look at the tree. A
// null `expand` leaves that attribute out.
xmlNode* AddNode(xmlNode* parent, int id, int parentId, const char* name, int image,
                 const char* expand) {
    xmlNode* node = xmlNewChild(parent, nullptr, X("treeItem"), nullptr);
    xmlNewProp(node, X("id"), X(std::to_string(id).c_str()));
    xmlNewProp(node, X("displayName"), X(name));
    xmlNewProp(node, X("tab"), X("0"));
    xmlNewProp(node, X("parentID"), X(std::to_string(parentId).c_str()));
    xmlNewProp(node, X("imgIndex"), X(std::to_string(image).c_str()));
    if (expand) xmlNewProp(node, X("expand"), X(expand));
    return node;
}

// Works on an XML tree and an events object that it is given and never frees. PutXMLRoot has to
// come before FillXMLTree, and CreateView before any call that should be logged. The buttons use
// the events object unchecked, so it must outlive them.
class RackA : public Zam_IController {
public:
    explicit RackA(Zam_IControllerEvents* events) : m_pEvents(events) {}

    QWidget* CreateView(QWidget* parent) override {
        m_pWindow = new QWidget(parent);
        m_pWindow->setObjectName(QStringLiteral("RackAWindow"));
        m_pWindow->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(m_pWindow);
        m_pState = new QLabel(QStringLiteral("Rack A"), m_pWindow);
        m_pState->setObjectName(QStringLiteral("RackAState"));
        layout->addWidget(m_pState);
        auto* buttons = new QHBoxLayout();
        layout->addLayout(buttons);
        layout->addStretch(1);
        auto button = [&](const char* text, auto action) {
            auto* push = new QPushButton(QString::fromUtf8(text), m_pWindow);
            push->setObjectName(QStringLiteral("RackA ") + QString::fromUtf8(text));
            // The window is the context of the connection, so Qt drops it when the window goes.
            // The actions hold `this`, so the controller has to live as long as its buttons.
            QObject::connect(push, &QPushButton::clicked, m_pWindow, action);
            buttons->addWidget(push);
        };
        button("Save", [this] { m_pEvents->OnSaveRequested(); });
        button("Variable", [this] { m_pEvents->OnShowVariableSelector("Res1", "BOOL", 0x10001); });
        button("Spy", [this] {
            m_pEvents->OnAddToSpyList({{"Res1", "Counter", "Count"},
                                       {"NoSuchRes", "Counter", "x"},
                                       {"Res1", "NoSuchProgram", "y"}});
        });
        button("Message",
               [this] { m_pEvents->OnOutputMessage("Rack A: 2 cards checked", "check"); });
        button("Add card", [this] { AddCard(); });
        // 2 is the id that FillXMLTree gives the first card.
        button("Select card", [this] { m_pEvents->OnSelectTreeItem(2); });
        button("Config1", [this] { m_pEvents->OnConfigurationChanged("Config1"); });
        button("Config9", [this] { m_pEvents->OnConfigurationChanged("Config9"); });
        return m_pWindow;
    }
    // Leaves no entry in "calls", and neither does FillXMLTree; a test sees their effect in the
    // tree.
    void PutXMLRoot(_xmlNode* root) override { m_pRoot = root; }
    void PutLanguageId(int32_t languageId) override {
        Log("PutLanguageId " + std::to_string(languageId));
    }
    void PutVarName(const std::string& resource, const std::string& program,
                    const std::string& name) override {
        Log("PutVarName " + resource + "/" + program + "/" + name);
    }
    void FillXMLTree() override {
        // Without a root or an "ioTree" child nothing is added. Otherwise rack 1 goes under parent
        // 0 and card 2 under rack 1, which leaves 3 as the next free id.
        xmlNode* tree = ChildNamed(m_pRoot, "ioTree");
        if (!tree) return;
        xmlNode* rack = AddNode(tree, 1, 0, "Rack 1", 0, "1");
        AddNode(rack, 2, 1, "Card DI8", 1, nullptr);
        m_nNextId = 3;
    }
    void UnwireVar(const Zam_VariableRows& variable) override {
        // One entry per row, so an empty list logs nothing. Each row needs at least three texts.
        for (const auto& row : variable) Log("UnwireVar " + row[0] + "/" + row[1] + "/" + row[2]);
    }
    void DeleteTreeItem(int32_t itemId) override {
        Log("DeleteTreeItem " + std::to_string(itemId));
        xmlNode* node = NodeWithId(ChildNamed(m_pRoot, "ioTree"), itemId);
        if (!node) return;
        // Read before the node is freed, since the event needs it afterwards. Deleting card 2
        // reports 1; deleting rack 1 takes its cards along and reports 0. An unknown id is logged
        // but raises no event.
        const int parentId = std::atoi(Attribute(node, "parentID").c_str());
        // xmlFreeNode does not detach the node from its parent and siblings, so without this step
        // the tree would keep pointers to freed memory.
        xmlUnlinkNode(node);
        xmlFreeNode(node);
        m_pEvents->OnTreeItemModified(parentId);
    }
    void SelectTreeItem(int32_t itemId, int32_t rightClick, int32_t, int32_t) override {
        Log("SelectTreeItem " + std::to_string(itemId) + " " + std::to_string(rightClick));
        if (m_pState) m_pState->setText(QStringLiteral("Rack A: node %1").arg(itemId));
    }
    void SetReadOnly(int32_t readOnly) override { Log("SetReadOnly " + std::to_string(readOnly)); }
    void RenameItem(int32_t kind, const std::string& text1, const std::string& text2,
                    const std::string& text3, const std::string& text4) override {
        // The bars keep empty texts countable: kind 2 with "a", "", "b", "" gives "RenameItem 2
        // a||b|".
        Log("RenameItem " + std::to_string(kind) + " " + text1 + "|" + text2 + "|" + text3 + "|" +
            text4);
    }
    void TreeItemLosingFocus(int32_t flag) override {
        Log("TreeItemLosingFocus " + std::to_string(flag));
    }
    void Save() override {
        Log("Save");
        m_pEvents->OnSaveRequested();
    }
    int32_t GetHeight() override { return 100; }
    int32_t GetWidth() override { return 200; }
    int32_t Render(QPainter& painter, const int32_t[8], const QRect& rect) override {
        painter.drawText(rect, QStringLiteral("Rack A"));
        return 1;
    }

private:
    void Log(const std::string& call) {
        // Calls that arrive before CreateView are dropped, as the window holds the list.
        if (!m_pWindow) return;
        // property() returns a copy, so the longer list has to be set again to be seen.
        QStringList calls = m_pWindow->property("calls").toStringList();
        calls << QString::fromStdString(call);
        m_pWindow->setProperty("calls", calls);
    }
    // A person adds an output card to the rack.
    void AddCard() {
        xmlNode* rack = NodeWithId(ChildNamed(m_pRoot, "ioTree"), 1);
        if (!rack) return;
        if (m_nNextId < 3) m_nNextId = 3;
        while (NodeWithId(ChildNamed(m_pRoot, "ioTree"), m_nNextId)) ++m_nNextId;
        // The loop above steps over ids already in the tree: with 1 to 4 present it goes from 3 to
        // 5, and the next card starts at 6. The id of a deleted card is not given again, because
        // the counter only moves on.
        AddNode(rack, m_nNextId++, 1, "Card DO8", 1, nullptr);
        m_pEvents->OnTreeItemModified(1);
    }

    Zam_IControllerEvents* m_pEvents;
    _xmlNode* m_pRoot = nullptr;
    QWidget* m_pWindow = nullptr;
    QLabel* m_pState = nullptr;
    int m_nNextId = 3;
};

// Reads the environment at each call, so a test can change the fault between calls. Only an exact
// match counts, and an unset variable means no fault.
bool Fault(const char* which) {
    const char* fault = std::getenv("ZAM_RACK_A_FAULT");
    return fault && std::strcmp(fault, which) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Zam_GetControllerClass(char* displayName,
                                                                                 int32_t size,
                                                                                 QImage* bitmap) {
    // On failure neither the name nor the bitmap is touched.
    if (!displayName || size <= 0 || Fault("class")) return -1;
    std::strncpy(displayName, "Rack A", static_cast<size_t>(size));
    // strncpy writes no end mark when the name fills the buffer: with size 5 this line turns "Rack
    // " into "Rack".
    displayName[size - 1] = '\0';
    if (bitmap) {
        // A rack and a card.
        QImage strip(48, 24, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        painter.setBrush(QColor(90, 90, 160));
        painter.drawRect(2, 4, 20, 16);
        painter.setBrush(QColor(60, 170, 60));
        // The strip is two cells of 24 by 24. This card lies in the second, from x = 24, which is
        // image 1 in AddNode; the rack is image 0.
        painter.drawRect(32, 2, 8, 20);
        painter.end();
        *bitmap = strip;
    }
    return 0;
}

// Makes a new controller at each call and keeps no record of it, so the caller has to dispose of
// it. The "create" fault returns null while Zam_GetControllerClass still succeeds.
extern "C" __attribute__((visibility("default"))) Zam_IController* Zam_CreateController(
    Zam_IControllerEvents* events) {
    return Fault("create") ? nullptr : new RackA(events);
}
