#pragma once
// The viewer's pictures, drawn rather than loaded: the toolbar's and menus'
// command images (16 x 15) and the tree's images by item kind (16 x 16).
#include <QIcon>

// The image of a command number; a null icon for a command without one.
QIcon NUV_CommandIcon(int id);
// The tree's image of an item kind (project, configuration, resource,
// complex device, simple device).
// A resource's square is green while its target is connected, grey else.
QIcon NUV_TreeIcon(int kind, bool connected = false);
