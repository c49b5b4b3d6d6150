#pragma once
// What the parts of the project content window share: image sizes, the
// first indices of the image strips and the item data roles.
#include <Qt>

class Zam_CMainFrame;

namespace zam_content {

constexpr int kImageSize = 24;
// Where the strips of the Programs images begin: the project icon, the
// project-level and configuration images, the resource images of the
// configuration trees, the program and section images of the resource
// trees. The Equipment images share the first two, then each plug-in's.
constexpr int kConfigurationStrip = 1;
constexpr int kResourceStrip = 14;
constexpr int kProgramStrip = 77;
constexpr int kImageCount = 253;
constexpr int kNoImage = 253;
// The configuration images: base, then the access and version-control
// offsets added to it.
constexpr int kConfigurationImage = 5;

// The item data role that carries the element (Programs) or the item's
// kind (Equipment: 0 root, 1 configuration, 2 controller node).
constexpr int kElementRole = Qt::UserRole + 1;
// The Equipment item's CTreeItemData.
constexpr int kTreeDataRole = Qt::UserRole + 2;

enum EquipmentItemKind { kRootItem = 0, kConfigurationItem = 1, kControllerNode = 2 };

// The application's main frame, or none.
Zam_CMainFrame* MainFrame();

}  // namespace zam_content
