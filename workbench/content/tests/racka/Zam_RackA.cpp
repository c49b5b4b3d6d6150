// "Rack A": the controller plug-in of the workbench's tests. Its bitmap
// holds two images; its control shows a label and keeps what it is given.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cstring>

#include "workbench/content/Zam_IController.h"

namespace {

class RackA : public Zam_IController {
public:
    explicit RackA(Zam_IControllerEvents* events) : m_pEvents(events) {}
    QWidget* CreateView(QWidget* parent) override { return new QLabel(QStringLiteral("Rack A"), parent); }
    void PutXMLRoot(_xmlNode* root) override { m_pRoot = root; }
    void PutLanguageId(int32_t languageId) override { m_nLanguage = languageId; }
    void PutVarName(const std::string&, const std::string&, const std::string&) override {}
    void FillXMLTree() override {}
    void UnwireVar(const std::string&) override {}
    void DeleteTreeItem(int32_t) override {}
    void SelectTreeItem(int32_t itemId, int32_t, int32_t, int32_t) override { m_nSelected = itemId; }
    void SetReadOnly(int32_t readOnly) override { m_bReadOnly = readOnly; }
    void RenameItem(int32_t, const std::string&, const std::string&, const std::string&,
                    const std::string&) override {}
    void TreeItemLosingFocus(int32_t) override {}
    void Save() override {
        if (m_pEvents) m_pEvents->OnSaveRequested();
    }
    int32_t GetHeight() override { return 100; }
    int32_t GetWidth() override { return 200; }
    int32_t Render(QPainter& painter, const int32_t[8], const QRect& rect) override {
        painter.drawText(rect, QStringLiteral("Rack A"));
        return 1;
    }

private:
    Zam_IControllerEvents* m_pEvents;
    _xmlNode* m_pRoot = nullptr;
    int32_t m_nLanguage = 0;
    int32_t m_nSelected = -1;
    int32_t m_bReadOnly = 0;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Zam_GetControllerClass(char* displayName, int32_t size,
                                                                                  QImage* bitmap) {
    if (!displayName || size <= 0) return -1;
    std::strncpy(displayName, "Rack A", static_cast<size_t>(size));
    displayName[size - 1] = '\0';
    if (bitmap) {
        // A rack and a card.
        QImage strip(48, 24, QImage::Format_RGB32);
        strip.fill(Qt::white);
        QPainter painter(&strip);
        painter.setBrush(QColor(90, 90, 160));
        painter.drawRect(2, 4, 20, 16);
        painter.setBrush(QColor(60, 170, 60));
        painter.drawRect(32, 2, 8, 20);
        painter.end();
        *bitmap = strip;
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) Zam_IController* Zam_CreateController(Zam_IControllerEvents* events) {
    return new RackA(events);
}
