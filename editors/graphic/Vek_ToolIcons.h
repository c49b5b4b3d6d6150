#pragma once
// The drawn pictures of the diagram editors' tool buttons: the FBD bar's
// tools and elements, each a small picture of what it places.
#include <QIcon>
#include <functional>

class QPainter;

// A 16 x 16 picture painted by `paint` on a clear ground.
QIcon Vek_DrawnIcon(const std::function<void(QPainter&)>& paint);
// The select tool's arrow, the same in every editor.
void Vek_DrawPointer(QPainter& painter);
// The picture of an FBD bar command; a null icon for another command.
QIcon Vek_FbdToolIcon(int command);
