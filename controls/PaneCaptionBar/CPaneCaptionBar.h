#pragma once
// CPaneCaptionBar: the strip of small square icon buttons above a pane (the
// browser's panes, the binding editor's grids). Buttons come in two sets: one
// laid out from the left edge to the right, one from the right edge to the
// left. The bar creates the buttons when it is attached, re-arranges them
// when it is resized (hiding those that do not fit) and passes their clicks
// on to its owner as commands, posted (the owner learns of a click once the
// click is over).
//
// For either set, the button of id first + k shows image k of the set's
// bitmap (24 x 24 images side by side, one colour transparent) and tooltip
// string base + k. The bar never changes a button's pressed state by itself:
// a click only reports the command; SetButtonCheck sets the state.
//
// What the owner supplies and learns:
//   TextSource    the string of a number (tooltips); empty: no tooltip
//   ImageSource   the bitmap of a number
//   OnCommand     a button was clicked (its id)
//   OnDropDown    the drop-down part of a button opens its menu (id, the
//                 button's drop-down index, the menu to fill)
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class CPaneCaptionButton;

class CPaneCaptionBar : public QWidget {
public:
    // The two sets, named by the edge they are laid out from.
    enum class Side { Left, Right };

    // Widths of a button without and with its drop-down part, and the space
    // between two buttons and between the outer buttons and the bar's edges.
    static constexpr int ButtonWidth = 21;
    static constexpr int DropDownButtonWidth = 37;
    static constexpr int ButtonGap = 4;
    static constexpr int EdgeMargin = 3;
    static constexpr int MaxButtonHeight = 21;
    static constexpr int ImageSide = 24;

    using TextSource = std::function<QString(int number)>;
    using ImageSource = std::function<QImage(int number)>;

    explicit CPaneCaptionBar(QWidget* parent = nullptr);
    ~CPaneCaptionBar() override;

    void SetTextSource(TextSource texts);
    void SetImageSource(ImageSource images);
    // The colour of a set's bitmap that is drawn transparent (light grey
    // unless set).
    void SetTransparentColour(Side side, QColor colour);

    // Keeps the three numbers and makes `count` buttons (no windows until the
    // bar is attached; their states may be set before). Returns count.
    int AddLeftButtons(int firstId, int count, int bitmap, int firstTooltip);
    int AddRightButtons(int firstId, int count, int bitmap, int firstTooltip);
    // Creates the button windows of both sets, placed in the bar's current
    // rectangle. Once only.
    void Attach();
    bool IsAttached() const { return m_attached; }

    // Each of these acts on every button carrying the id.
    void SetButtonCheck(int id, bool state);
    void SetButtonDropDown(int id, int index);
    void EnableButton(int id, bool enable);

    // The buttons of an id (for owners that look at them and for tests).
    std::vector<QWidget*> ButtonsOf(int id) const;

    std::function<void(int id)> OnCommand;
    std::function<void(int id, int index, QMenu* menu)> OnDropDown;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ButtonSet {
        int firstId = 0;
        int firstTooltip = 0;
        int bitmap = 0;
        QColor transparent{192, 192, 192};
        // In creation order; the right-hand set's first button is its
        // rightmost one.
        std::vector<std::unique_ptr<CPaneCaptionButton>> buttons;
        bool used() const { return firstId != 0 && !buttons.empty(); }
    };

    int AddButtons(ButtonSet& set, Side side, int firstId, int count, int bitmap, int firstTooltip);
    void CreateButtons(ButtonSet& set, Side side);
    std::vector<QImage> LoadImages(const ButtonSet& set) const;
    void Arrange();
    void PostCommand(int id);
    template <typename F>
    void ForEachButton(int id, F&& f) const;

    ButtonSet m_left;
    ButtonSet m_right;
    TextSource m_texts;
    ImageSource m_images;
    bool m_attached = false;
};
