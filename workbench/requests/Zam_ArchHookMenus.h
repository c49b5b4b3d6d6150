#pragma once
// The user-hook entries of the architecture views' context menus: the
// configuration box, the resource box and the configuration tree, and the
// background menus of the hardware and link views.
#include <QMenu>
#include <QPointer>
#include <memory>

class Zam_CDocArchitecture;
class Zam_CHookMenu;
class Zam_IHookMenuContext;

enum class Zam_EArchHookMenu {
    Configuration,          // configuration box: entries without selection or on a configuration
    Resource,               // resource box, configuration tree, link view: on a resource
    ConfigurationResource,  // hardware view: on a configuration or a resource
};

// Appends the hook module's entries of `which` to `menu`, which is about to
// be shown for `document`. The entries stay until the next architecture
// menu is made.
void Zam_AppendArchHookEntries(QMenu* menu, Zam_EArchHookMenu which, Zam_CDocArchitecture& document);

// The hook entries of an architecture frame (the hardware frame's on a
// configuration or a resource, the link frame's on a resource) in the main
// frame's Tools menu: they stand there while the frame is the active one, and
// their states follow the selection each time the menu opens. Two frames'
// entries at once would show the entries both take twice.
class Zam_CFrameHookEntries {
public:
    Zam_CFrameHookEntries(Zam_EArchHookMenu which, Zam_CDocArchitecture& document);
    ~Zam_CFrameHookEntries();
    Zam_CFrameHookEntries(const Zam_CFrameHookEntries&) = delete;
    Zam_CFrameHookEntries& operator=(const Zam_CFrameHookEntries&) = delete;
    void SetActive(bool active);

private:
    Zam_EArchHookMenu m_which;
    Zam_CDocArchitecture& m_document;
    std::unique_ptr<Zam_IHookMenuContext> m_pContext;
    std::unique_ptr<Zam_CHookMenu> m_pMenu;
    QPointer<QMenu> m_pToolsMenu;
    QMetaObject::Connection m_showConnection;
};
