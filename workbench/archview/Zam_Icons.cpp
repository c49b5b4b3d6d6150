/*
 * Draws the small state pictures of the trees and box captions with painter calls instead of image
 * files. Two paths lead to the same drawing code: a tree image number is a sum of state amounts
 * that is taken apart into a Picture, while a caption icon number is chosen from state tables and
 * later looked up in a list of pictures. DrawPicture then paints the figure and lays the marks
 * over it. A number added to the caption tables therefore also needs an entry in kCaptionIcons, or
 * nothing is drawn for it.
 */
#include "workbench/archview/Zam_Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

// What a picture shows: its main figure, the state colour of a resource,
// and the marks drawn over it.
enum class Figure { Configuration, Resource, Folder, Program, Group, Block };
enum class Access { None, ReadOnly, LockedByUser, PasswordEntered, LockedByPassword };
enum class Versioned { None, Modified, UpToDate };

// The common form that both numbering schemes are turned into before drawing. The colour fills
// configurations and resources and colours a program's tag; folders, groups and blocks have fixed
// colours. The tag is not owned and points to a string literal.
struct Picture {
    Figure figure = Figure::Resource;
    QColor colour;
    const char* tag = nullptr;
    Access access = Access::None;
    Versioned versioned = Versioned::None;
    // Dotted outline, used for the placeholder resource.
    bool dashed = false;
    bool cut = false;  // drawn faded, as a cut program is
};

const QColor kPlain(96, 128, 176);
const QColor kRunning(40, 160, 60);
const QColor kCode(20, 110, 40);
const QColor kNoCode(150, 150, 150);
const QColor kUndefined(200, 200, 200);

// Draws a padlock in the lower right corner, half as wide as the picture but at least 5 pixels. In
// a 16 × 16 picture at the origin s is 8, so the body is 8 × 5 pixels at (8, 11).
void DrawLock(QPainter& painter, const QRect& r, bool open) {
    const int s = std::max(5, r.width() / 2);
    const QRect body(r.right() - s + 1, r.bottom() - s * 2 / 3 + 1, s, s * 2 / 3);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(open ? QColor(250, 210, 60) : QColor(200, 40, 40));
    // One pixel is taken off because a rectangle drawn with a 1-pixel pen comes out one pixel
    // wider and higher than its size.
    painter.drawRect(body.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    const QRect shackle(body.left() + 1, body.top() - s / 2, s - 3, s / 2 + 1);
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. The open
    // lock is yellow with its shackle moved left and up; the closed one is red.
    painter.drawArc(open ? shackle.translated(-s / 3, -1) : shackle, 0, 180 * 16);
}

// The access mark lies along the lower edge and the version mark in the upper left corner, so a
// picture can show both. Pen and brush are left changed; DrawPicture restores them.
void DrawMarks(QPainter& painter, const QRect& r, const Picture& picture) {
    switch (picture.access) {
        case Access::ReadOnly:
            // A grey bar across the lower left corner.
            painter.setPen(QPen(QColor(90, 90, 90), 2));
            painter.drawLine(r.left() + 1, r.bottom() - 1, r.left() + r.width() / 2, r.bottom() - 1);
            break;
        case Access::LockedByUser: {
            // A small person in red.
            const int s = std::max(5, r.width() / 2);
            // Without a pen the shapes fill exactly their size, so the one pixel taken off the
            // lock's body is not needed here.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(200, 40, 40));
            painter.drawEllipse(QRect(r.right() - s + 2, r.bottom() - s + 1, s / 2 + 1, s / 2 + 1));
            painter.drawRect(QRect(r.right() - s + 1, r.bottom() - s / 2 + 2, s - 1, s / 2 - 1));
            break;
        }
        case Access::PasswordEntered:
            DrawLock(painter, r, true);
            break;
        case Access::LockedByPassword:
            DrawLock(painter, r, false);
            break;
        case Access::None:
            break;
    }
    if (picture.versioned == Versioned::None) return;
    // Version control: a green tick (up to date) or a red dot (modified)
    // in the upper left corner.
    const int s = std::max(4, r.width() / 3);
    if (picture.versioned == Versioned::UpToDate) {
        painter.setPen(QPen(QColor(0, 140, 0), 2));
        // The tick is two strokes, a short one down and a longer one up to the right.
        painter.drawLine(r.left() + 1, r.top() + s / 2, r.left() + s / 2, r.top() + s);
        painter.drawLine(r.left() + s / 2, r.top() + s, r.left() + s, r.top() + 1);
    } else {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(QColor(220, 0, 0));
        painter.drawEllipse(QRect(r.left(), r.top(), s, s));
    }
}

// Pen, brush and font are changed without being put back, so this must run between the save and
// restore of DrawPicture. The outline pen set here serves the figures below, which choose their
// own brushes.
void DrawFigure(QPainter& painter, const QRect& r, const Picture& picture) {
    const int w = r.width();
    const int h = r.height();
    QPen outline(Qt::black, 1);
    if (picture.dashed) outline.setStyle(Qt::DotLine);
    painter.setPen(outline);
    switch (picture.figure) {
        case Figure::Configuration: {
            // A controller rack: a frame with three modules.
            const QRect frame = r.adjusted(0, h / 6, -1, -h / 6);
            painter.setBrush(QColor(210, 210, 210));
            painter.drawRect(frame);
            painter.setBrush(picture.colour);
            // The minimum of 2 keeps each module at least one pixel wide in tiny pictures. With a
            // width of 16 the frame is 15 wide and mw is 3, so the modules start 2, 5 and 8 pixels
            // from its left edge.
            const int mw = std::max(2, (frame.width() - 4) / 3);
            for (int i = 0; i < 3; ++i)
                painter.drawRect(QRect(frame.left() + 2 + i * mw, frame.top() + 2, mw - 1,
                                       frame.height() - 4));
            break;
        }
        case Figure::Resource: {
            // A chip with pins on its sides.
            const QRect chip = r.adjusted(w / 5, h / 5, -w / 5 - 1, -h / 5 - 1);
            for (int i = 0; i < 3; ++i) {
                // Multiplying before dividing spreads the pins over the quarters of the chip's
                // height. In a 16 × 16 picture the chip starts at 3 and is 9 high, which puts the
                // pins at 5, 7 and 9.
                const int y = chip.top() + (i + 1) * chip.height() / 4;
                painter.drawLine(r.left(), y, chip.left(), y);
                painter.drawLine(chip.right(), y, r.right(), y);
            }
            painter.setBrush(picture.colour);
            painter.drawRect(chip);
            break;
        }
        case Figure::Folder: {
            painter.setBrush(QColor(240, 200, 80));
            QPainterPath path;
            path.moveTo(r.left(), r.top() + h / 5);
            path.lineTo(r.left() + w / 3, r.top() + h / 5);
            path.lineTo(r.left() + w / 3 + 2, r.top() + h / 3);
            path.lineTo(r.right(), r.top() + h / 3);
            path.lineTo(r.right(), r.bottom() - 1);
            path.lineTo(r.left(), r.bottom() - 1);
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        case Figure::Group: {
            // A small table of variables.
            const QRect table = r.adjusted(1, 2, -2, -2);
            painter.setBrush(Qt::white);
            painter.drawRect(table);
            // The header band starts one pixel inside the table so that the outline stays visible
            // around it.
            painter.fillRect(QRect(table.left() + 1, table.top() + 1, table.width() - 1, 3),
                             QColor(90, 120, 200));
            // The rows begin below the header and repeat every 3 pixels while they stay above the
            // lower border. A 16-pixel picture has its table from 2 to 13, giving lines at 8 and
            // 11.
            for (int y = table.top() + 6; y < table.bottom(); y += 3)
                painter.drawLine(table.left() + 2, y, table.right() - 2, y);
            break;
        }
        case Figure::Block: {
            // A function block: a box with event and data stubs.
            const QRect block = r.adjusted(w / 5, 1, -w / 5 - 1, -2);
            painter.setBrush(QColor(150, 200, 170));
            painter.drawRect(block);
            painter.drawLine(block.left(), block.top() + h / 3, block.right(), block.top() + h / 3);
            painter.drawLine(r.left(), block.top() + h / 2, block.left(), block.top() + h / 2);
            painter.drawLine(block.right(), block.top() + h / 2, r.right(), block.top() + h / 2);
            break;
        }
        case Figure::Program: {
            // A page with a folded corner and the language's tag.
            const int fold = w / 4;
            QPainterPath path;
            path.moveTo(r.left() + 1, r.top());
            path.lineTo(r.right() - fold, r.top());
            path.lineTo(r.right() - 1, r.top() + fold);
            path.lineTo(r.right() - 1, r.bottom() - 1);
            path.lineTo(r.left() + 1, r.bottom() - 1);
            // Closing the path draws the left edge; the folded corner is the slanted line from the
            // top edge to the right one.
            path.closeSubpath();
            painter.setBrush(Qt::white);
            painter.drawPath(path);
            if (picture.tag) {
                QFont font = painter.font();
                // The tag grows with the picture, 6 pixels for a height of 16, and never falls
                // below 5.
                font.setPixelSize(std::max(5, h * 3 / 8));
                font.setBold(true);
                painter.setFont(font);
                painter.setPen(picture.colour);
                // The text area starts a quarter of the height down, so the centred tag sits below
                // the fold.
                painter.drawText(r.adjusted(1, h / 4, -1, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                                 picture.tag);
            }
            break;
        }
    }
}

// Saving and restoring the painter keeps the pen, brush, font and opacity set while drawing from
// reaching the caller's next output. The opacity is set before both steps, so a cut element's
// marks fade with its figure, and the marks come second because they lie on top.
void DrawPicture(QPainter& painter, const QRect& rect, const Picture& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (picture.cut) painter.setOpacity(0.4);
    DrawFigure(painter, rect, picture);
    DrawMarks(painter, rect, picture);
    painter.restore();
}

// Takes the version-control part off an image index: `modified` and
// `upToDate` are the amounts the two states add.
int TakeVersioned(int image, int modified, int upToDate, Versioned& versioned) {
    // The larger amount must be tested first. With 42 and 21, image 50 is modified with 8 left;
    // testing 21 first would call it up to date with 29 left. When neither amount fits,
    // `versioned` keeps the value the caller gave it.
    if (image >= modified) {
        versioned = Versioned::Modified;
        return image - modified;
    }
    if (image >= upToDate) {
        versioned = Versioned::UpToDate;
        return image - upToDate;
    }
    return image;
}

// Resource image of the configuration tree: base (0 plain, 1 debugging, 2
// code, 3 no code, 4 placeholder), access (+5 password entered, +10 locked
// by password, +15 read-only; 20 locked by another user), version control
// (+21 up to date, +42 locally modified).
Picture ResourceImage(int image) {
    Picture picture;
    picture.figure = Figure::Resource;
    // The version part comes off first, because the access ranges below hold only for the rest.
    // Image 33 becomes up to date with 12 left: 12 is in the range locked by password, and 12 % 5
    // = 2 selects the colour for code. The image must not be negative, as the remainder is used as
    // an index.
    image = TakeVersioned(image, 42, 21, picture.versioned);
    int base = image % 5;
    // Tested before the ranges, since 20 would otherwise count as read-only.
    if (image == 20) {
        picture.access = Access::LockedByUser;
        base = 0;
    } else if (image >= 15) {
        picture.access = Access::ReadOnly;
    } else if (image >= 10) {
        picture.access = Access::LockedByPassword;
    } else if (image >= 5) {
        picture.access = Access::PasswordEntered;
    }
    const QColor colours[] = {kPlain, kRunning, kCode, kNoCode, kUndefined};
    picture.colour = colours[base];
    picture.dashed = base == 4;
    return picture;
}

// Program image of the resource tree (see the trees' image rule).
Picture ProgramImage(int image) {
    Picture picture;
    int offset = 0;
    // The cut twins: 32 to 63 of the plain images, 152 and above of the
    // IEC 61499 ones.
    if (image >= 152) {
        picture.cut = true;
        image -= 24;
    } else if (image >= 32 && image < 64) {
        picture.cut = true;
        image -= 32;
    }
    if (image >= 128) {
        picture.figure = Figure::Block;
        // The groups from 128 and from 140 give the same pictures. Image 146 leaves 6, which is up
        // to date with 2 left, so the block is locked by password.
        offset = TakeVersioned(image - (image >= 140 ? 140 : 128), 8, 4, picture.versioned);
        picture.access = offset == 3   ? Access::ReadOnly
                         : offset == 1 ? Access::PasswordEntered
                         : offset == 2 ? Access::LockedByPassword
                                       : Access::None;
        return picture;
    }
    // The version amount is removed before the access steps of 8. Image 85 is up to date with 21
    // left; 21 lies in the range from 16, so it is locked by password, and the remaining 5 is the
    // tag FBD.
    image = TakeVersioned(image, 96, 64, picture.versioned);
    if (image >= 24) {
        picture.access = Access::ReadOnly;
        image -= 24;
    } else if (image >= 16) {
        picture.access = Access::LockedByPassword;
        image -= 16;
    } else if (image >= 8) {
        picture.access = Access::PasswordEntered;
        image -= 8;
    }
    // Both arrays are indexed by the image left after the access steps. Entry 0 only fills the
    // place of the folder, so that 1 to 6 need no shift.
    static const char* const kTags[] = {nullptr, "SFC", "ST", "IL", "LD", "FBD", "FC"};
    static const QColor kTagColours[] = {Qt::black,          QColor(0, 90, 180), QColor(120, 0, 160),
                                         QColor(140, 70, 0), QColor(0, 120, 60), QColor(180, 40, 40),
                                         QColor(0, 110, 130)};
    if (image == 0) {
        picture.figure = Figure::Folder;
    } else if (image == 7) {
        picture.figure = Figure::Group;
    } else {
        picture.figure = Figure::Program;
        // Any image that was not negative is 1 to 6 at this point, since 0 and 7 were taken above;
        // the clamp keeps the index inside the arrays for other input.
        picture.tag = kTags[std::clamp(image, 1, 6)];
        picture.colour = kTagColours[std::clamp(image, 1, 6)];
    }
    return picture;
}

// The caption icons by number: figure, state colour, marks.
struct CaptionIcon {
    int id;
    Figure figure;
    QColor colour;
    Access access;
    Versioned versioned;
};

// The numbers follow no rule that could be computed, so each state is spelled out, and each number
// stands here once. The colours must stay defined above this table, because objects of one file
// are initialised in the order of their definition.
const CaptionIcon kCaptionIcons[] = {
    // The marker of an IEC 61499 program under its box (distribution view).
    {535, Figure::Block, kPlain, Access::None, Versioned::None},
    // Configurations.
    {55, Figure::Configuration, kPlain, Access::None, Versioned::None},
    {489, Figure::Configuration, kPlain, Access::None, Versioned::Modified},
    {490, Figure::Configuration, kPlain, Access::None, Versioned::UpToDate},
    {61, Figure::Configuration, kPlain, Access::LockedByUser, Versioned::None},
    {481, Figure::Configuration, kPlain, Access::LockedByUser, Versioned::Modified},
    {110, Figure::Configuration, kPlain, Access::LockedByUser, Versioned::UpToDate},
    {62, Figure::Configuration, kPlain, Access::PasswordEntered, Versioned::None},
    {487, Figure::Configuration, kPlain, Access::PasswordEntered, Versioned::Modified},
    {488, Figure::Configuration, kPlain, Access::PasswordEntered, Versioned::UpToDate},
    // Resources outside debugging.
    {63, Figure::Resource, kPlain, Access::None, Versioned::None},
    {78, Figure::Resource, kPlain, Access::ReadOnly, Versioned::None},
    {72, Figure::Resource, kPlain, Access::LockedByUser, Versioned::None},
    {70, Figure::Resource, kPlain, Access::PasswordEntered, Versioned::None},
    {76, Figure::Resource, kPlain, Access::LockedByPassword, Versioned::None},
    {112, Figure::Resource, kPlain, Access::None, Versioned::Modified},
    {494, Figure::Resource, kPlain, Access::ReadOnly, Versioned::Modified},
    {496, Figure::Resource, kPlain, Access::PasswordEntered, Versioned::Modified},
    {492, Figure::Resource, kPlain, Access::LockedByPassword, Versioned::Modified},
    {491, Figure::Resource, kPlain, Access::None, Versioned::UpToDate},
    {495, Figure::Resource, kPlain, Access::ReadOnly, Versioned::UpToDate},
    {497, Figure::Resource, kPlain, Access::PasswordEntered, Versioned::UpToDate},
    {493, Figure::Resource, kPlain, Access::LockedByPassword, Versioned::UpToDate},
    // Resources while debugging.
    {58, Figure::Resource, kUndefined, Access::None, Versioned::None},
    {57, Figure::Resource, kNoCode, Access::None, Versioned::None},
    {64, Figure::Resource, kCode, Access::None, Versioned::None},
    {77, Figure::Resource, kCode, Access::ReadOnly, Versioned::None},
    {66, Figure::Resource, kCode, Access::PasswordEntered, Versioned::None},
    {73, Figure::Resource, kCode, Access::LockedByPassword, Versioned::None},
    {508, Figure::Resource, kCode, Access::None, Versioned::Modified},
    {512, Figure::Resource, kCode, Access::ReadOnly, Versioned::Modified},
    {514, Figure::Resource, kCode, Access::PasswordEntered, Versioned::Modified},
    {510, Figure::Resource, kCode, Access::LockedByPassword, Versioned::Modified},
    {509, Figure::Resource, kCode, Access::None, Versioned::UpToDate},
    {513, Figure::Resource, kCode, Access::ReadOnly, Versioned::UpToDate},
    {518, Figure::Resource, kCode, Access::PasswordEntered, Versioned::UpToDate},
    {511, Figure::Resource, kCode, Access::LockedByPassword, Versioned::UpToDate},
    {56, Figure::Resource, kRunning, Access::None, Versioned::None},
    {75, Figure::Resource, kRunning, Access::ReadOnly, Versioned::None},
    {68, Figure::Resource, kRunning, Access::PasswordEntered, Versioned::None},
    {74, Figure::Resource, kRunning, Access::LockedByPassword, Versioned::None},
    {498, Figure::Resource, kRunning, Access::None, Versioned::Modified},
    {504, Figure::Resource, kRunning, Access::ReadOnly, Versioned::Modified},
    {506, Figure::Resource, kRunning, Access::PasswordEntered, Versioned::Modified},
    {501, Figure::Resource, kRunning, Access::LockedByPassword, Versioned::Modified},
    {500, Figure::Resource, kRunning, Access::None, Versioned::UpToDate},
    {505, Figure::Resource, kRunning, Access::ReadOnly, Versioned::UpToDate},
    {507, Figure::Resource, kRunning, Access::PasswordEntered, Versioned::UpToDate},
    {502, Figure::Resource, kRunning, Access::LockedByPassword, Versioned::UpToDate},
};

}  // namespace

// Kind 2 is read with the resource numbering and any other kind with the program numbering. The
// same number means different things in the two: 5 is a plain resource with its password entered,
// but a program tagged FBD.
void Zam_DrawTreeImage(QPainter& painter, const QRect& rect, int treeKind, int image) {
    DrawPicture(painter, rect, treeKind == 2 ? ResourceImage(image) : ProgramImage(image));
}

// Access counts only while debugging, and only the values 2 and 3; otherwise the row stays 0 and
// just the version state shows. Debugging with access 3 and version control 1 gives 487, the
// configuration with password entered and a modified mark.
int Zam_ConfigCaptionIcon(bool debugging, int access, int versionControl) {
    int row = 0;
    if (debugging && access == 2) row = 1;
    if (debugging && access == 3) row = 2;
    static const int kIcons[3][3] = {{55, 489, 490}, {61, 481, 110}, {62, 487, 488}};
    const int column = versionControl == 1 ? 1 : versionControl == 2 ? 2 : 0;
    return kIcons[row][column];
}

int Zam_ResourceCaptionIcon(bool debugging, bool defined, int debugState, int access,
                            int versionControl) {
    // The columns are 0 no mark, 1 read-only, 2 locked by another user, 3 password entered and 4
    // locked by password. This order differs from that of the tree images. Values outside the
    // range take the nearest column.
    const int column = std::clamp(access, 0, 4);
    const int vc = versionControl == 1 ? 1 : versionControl == 2 ? 2 : 0;
    // Rows: plain, locally modified, up to date; columns: status 0 to 4.
    static const int kEditing[3][5] = {
        {63, 78, 72, 70, 76}, {112, 494, 72, 496, 492}, {491, 495, 72, 497, 493}};
    // Inside this function the name hides the colour kCode. Column 2 is 72 in every row of all
    // three tables, so a resource locked by another user looks the same whatever its version or
    // debug state.
    static const int kCode[3][5] = {
        {64, 77, 72, 66, 73}, {508, 512, 72, 514, 510}, {509, 513, 72, 518, 511}};
    static const int kOther[3][5] = {
        {56, 75, 72, 68, 74}, {498, 504, 72, 506, 501}, {500, 505, 72, 507, 502}};
    if (!debugging) return kEditing[vc][column];
    // The order of these tests decides which state wins. An undefined resource gives 58 whatever
    // the debug state, and both 58 and 57 drop the access and version marks. A defined one with
    // debug state 6, access 4 and version control 2 gives kCode[2][4], which is 511.
    if (!defined) return 58;
    if (debugState == 6 || debugState == 12) return kCode[vc][column];
    if (debugState == 7) return 57;
    return kOther[vc][column];
}

// A number that is not in the list draws nothing and leaves the painter untouched.
void Zam_DrawCaptionIcon(QPainter& painter, const QRect& rect, int icon) {
    for (const CaptionIcon& entry : kCaptionIcons)
        if (entry.id == icon) {
            Picture picture;
            picture.figure = entry.figure;
            picture.colour = entry.colour;
            picture.access = entry.access;
            picture.versioned = entry.versioned;
            // The list has no field for the dotted outline, so the placeholder is recognised by
            // its number; this matches base 4 of the resource tree images.
            picture.dashed = icon == 58;
            DrawPicture(painter, rect, picture);
            return;
        }
}
