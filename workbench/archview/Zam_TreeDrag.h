#pragma once
// Dragging project elements out of the trees of the boxes: a resource from
// one configuration tree to another, a program or a variable group within
// or between resource trees; with Ctrl held a copy instead of a move. One
// drag at a time: the state is process-wide. Points are client pixels of
// the view the pointer is over.
#include <QCursor>
#include <QPoint>

#include "workbench/archview/Zam_CTreeCtrl.h"

class Zam_CViewArchitecture;
class Zam_CProjectElement;

// Start a drag from a resource tree (programs and groups only) or from a
// configuration tree (resources only); false when nothing was started.
bool Zam_BeginResourceTreeDrag(bool copy, Zam_CTreeCtrl* tree, Zam_CTreeCtrl::Item* item);
bool Zam_BeginConfigTreeDrag(bool copy, Zam_CTreeCtrl* tree, Zam_CTreeCtrl::Item* item);
bool Zam_IsTreeDragging();
// The copy flag of the drag under way (Ctrl held).
bool Zam_IsTreeDragCopy();
Zam_CProjectElement* Zam_GetDraggedElement();
// The drag moves over a point of a view: the tree item there (selected)
// becomes the drop node.
void Zam_DragTreeElementOver(bool copy, Zam_CViewArchitecture* view, const QPoint& client);
Zam_CProjectElement* Zam_GetDropNode();
bool Zam_CanDropTreeElement(bool copy, Zam_CTreeCtrl* tree, Zam_CProjectElement* node);
QCursor Zam_GetDragCursor(bool copy, Zam_CTreeCtrl* tree, Zam_CProjectElement* node);
QCursor Zam_GetDragCursor();
// Drops the dragged element at a point of the view (the drag then ends).
void Zam_DropTreeElement(bool copy, Zam_CViewArchitecture* view, const QPoint& client);
void Zam_EndTreeDrag(Zam_CViewArchitecture* view, const QPoint& client);
// A tree goes away: a drag that involves it ends.
void Zam_TreeDestroyed(const Zam_CTreeCtrl* tree);

// Whether a build runs (drops are refused meanwhile). The build library
// installs its answer.
using Zam_BuildRunningCheck = bool (*)();
void Zam_SetBuildRunningCheck(Zam_BuildRunningCheck check);

// The text of message 409 for an element locked by another user.
std::string Zam_LockedElementMessage(Zam_CProjectElement* element);
