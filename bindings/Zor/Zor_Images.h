#pragma once
// The pictures of the binding editor, drawn once: the matrix images (16
// pixels: 0 the row header mark, 2 a link inside one configuration, 3 a link
// between two configurations), the list images (24 pixels: 0 to 2 the new,
// edit and delete buttons, 5 to 8 the binding states) and the images of the
// caption bar's right-hand buttons (0 the matrix, 1 help).
#include <QImage>
#include <QPixmap>
#include <vector>

enum : int { ZOR_BMP_LIST = 3329, ZOR_BMP_MATRIX = 3333, ZOR_BMP_CAPTION_RIGHT = 3335 };

// The bitmap of a number as a strip of images side by side, the light grey
// background meant transparent; a null image for an unknown number.
QImage Zor_Bitmap(int number);
// The bitmap cut into its images, the light grey made transparent.
std::vector<QPixmap> Zor_ImageList(int number);
