#pragma once
// The user-hook entries of the architecture views' context menus: the
// configuration box, the resource box and the configuration tree, and the
// background menus of the hardware and link views.
#include <QMenu>

class Zam_CDocArchitecture;

enum class Zam_EArchHookMenu {
    Configuration,          // configuration box: entries without selection or on a configuration
    Resource,               // resource box, configuration tree, link view: on a resource
    ConfigurationResource,  // hardware view: on a configuration or a resource
};

// Appends the hook module's entries of `which` to `menu`, which is about to
// be shown for `document`. The entries stay until the next architecture
// menu is made.
void Zam_AppendArchHookEntries(QMenu* menu, Zam_EArchHookMenu which, Zam_CDocArchitecture& document);
