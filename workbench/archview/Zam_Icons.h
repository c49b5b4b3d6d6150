#pragma once
// The small pictures of the architecture views, drawn by the program
// itself: the images of the tree items (by the trees' image indexes) and
// the caption icons of the configuration and resource boxes (by icon
// number).
#include <QRect>

class QPainter;

// The image of a tree item: `treeKind` 1 resource tree (program images),
// 2 configuration tree (resource images).
void Zam_DrawTreeImage(QPainter& painter, const QRect& rect, int treeKind, int image);

// Caption icon numbers of the boxes.
// Configuration box: debugging, the configuration's access state and its
// version-control state (1 locally modified, 2 up to date; other values
// and projects outside version control: 0).
int Zam_ConfigCaptionIcon(bool debugging, int access, int versionControl);
// Resource box: debugging, whether the resource is defined in the project,
// its debug state, its accessibility status (0 to 4) and version-control
// state as above.
int Zam_ResourceCaptionIcon(bool debugging, bool defined, int debugState, int access,
                            int versionControl);
// Draws a caption icon by its number (also 535, the marker of an IEC 61499
// program in the distribution view).
void Zam_DrawCaptionIcon(QPainter& painter, const QRect& rect, int icon);
