#include "controls/PaneCaptionBar/CPaneCaptionBar.h"

#include <QBitmap>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

// A button of the bar: an icon button whose pressed state only its bar sets,
// with an optional drop-down part.
class CPaneCaptionButton : public QToolButton {
public:
    CPaneCaptionButton(int id) : m_id(id) { setCheckable(true); }

    int Id() const { return m_id; }
    int DropDownIndex() const { return m_dropDown; }
    int OwnWidth() const {
        return m_dropDown >= 0 ? CPaneCaptionBar::DropDownButtonWidth
                               : CPaneCaptionBar::ButtonWidth;
    }

    // -1 removes the drop-down part.
    void SetDropDown(int index) {
        m_dropDown = index < 0 ? -1 : index;
        if (m_dropDown < 0) {
            setPopupMode(QToolButton::DelayedPopup);
            setMenu(nullptr);
            m_menu.reset();
            return;
        }
        if (!m_menu) m_menu = std::make_unique<QMenu>();
        setMenu(m_menu.get());
        setPopupMode(QToolButton::MenuButtonPopup);
    }
    QMenu* Menu() const { return m_menu.get(); }

protected:
    // A click reports the command and leaves the state alone.
    void nextCheckState() override {}

private:
    int m_id;
    int m_dropDown = -1;
    std::unique_ptr<QMenu> m_menu;
};

CPaneCaptionBar::CPaneCaptionBar(QWidget* parent) : QWidget(parent) {}

CPaneCaptionBar::~CPaneCaptionBar() = default;

void CPaneCaptionBar::SetTextSource(TextSource texts) { m_texts = std::move(texts); }

void CPaneCaptionBar::SetImageSource(ImageSource images) { m_images = std::move(images); }

void CPaneCaptionBar::SetTransparentColour(Side side, QColor colour) {
    (side == Side::Left ? m_left : m_right).transparent = colour;
}

int CPaneCaptionBar::AddLeftButtons(int firstId, int count, int bitmap, int firstTooltip) {
    return AddButtons(m_left, Side::Left, firstId, count, bitmap, firstTooltip);
}

int CPaneCaptionBar::AddRightButtons(int firstId, int count, int bitmap, int firstTooltip) {
    return AddButtons(m_right, Side::Right, firstId, count, bitmap, firstTooltip);
}

// Button i of the right-hand set carries id first + count - 1 - i (ids grow
// from left to right, the first button being the rightmost); button j of
// the left-hand set carries first + j.
int CPaneCaptionBar::AddButtons(ButtonSet& set, Side side, int firstId, int count, int bitmap,
                                int firstTooltip) {
    set.firstId = firstId;
    set.bitmap = bitmap;
    set.firstTooltip = firstTooltip;
    set.buttons.clear();
    for (int i = 0; i < count; ++i)
        set.buttons.push_back(std::make_unique<CPaneCaptionButton>(
            firstId + (side == Side::Right ? count - 1 - i : i)));
    return count;
}

void CPaneCaptionBar::Attach() {
    if (m_attached) return;
    m_attached = true;
    CreateButtons(m_right, Side::Right);
    CreateButtons(m_left, Side::Left);
    Arrange();
}

// Cuts the set's bitmap into 24 x 24 images, its transparent colour masked.
std::vector<QImage> CPaneCaptionBar::LoadImages(const ButtonSet& set) const {
    std::vector<QImage> images;
    if (set.bitmap == 0 || !m_images) return images;
    const QImage strip = m_images(set.bitmap).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x + ImageSide <= strip.width(); x += ImageSide) {
        QImage image = strip.copy(x, 0, ImageSide, std::min(ImageSide, strip.height()));
        const QRgb key = set.transparent.rgb();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int c = 0; c < image.width(); ++c)
                if ((line[c] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[c] = qRgba(0, 0, 0, 0);
        }
        images.push_back(std::move(image));
    }
    return images;
}

// Gives the set's buttons their windows, squares of the bar's height placed
// from their edge 4 pixels apart; id first + k shows image k and tooltip
// base + k.
void CPaneCaptionBar::CreateButtons(ButtonSet& set, Side side) {
    if (!set.used()) return;
    const std::vector<QImage> images = LoadImages(set);
    const int square = height();
    for (size_t i = 0; i < set.buttons.size(); ++i) {
        CPaneCaptionButton& button = *set.buttons[i];
        const int k = button.Id() - set.firstId;
        button.setParent(this);
        button.setFocusPolicy(Qt::TabFocus);
        button.setAutoRaise(true);
        if (k < static_cast<int>(images.size())) {
            button.setIcon(QIcon(QPixmap::fromImage(images[k])));
            button.setIconSize(QSize(16, 16));
        }
        if (set.firstTooltip != 0 && m_texts) {
            const QString tip = m_texts(set.firstTooltip + k);
            if (!tip.isEmpty()) button.setToolTip(tip);
        }
        const int step = static_cast<int>(i) * (square + ButtonGap);
        button.setGeometry(side == Side::Right ? width() - square - step : step, 0, square, square);
        const int id = button.Id();
        connect(&button, &QToolButton::clicked, this, [this, id] { PostCommand(id); });
        button.show();
    }
}

void CPaneCaptionBar::PostCommand(int id) {
    QPointer<CPaneCaptionBar> self(this);
    QTimer::singleShot(0, this, [self, id] {
        if (self && self->OnCommand) self->OnCommand(id);
    });
}

template <typename F>
void CPaneCaptionBar::ForEachButton(int id, F&& f) const {
    for (const ButtonSet* set : {&m_left, &m_right})
        if (set->firstId != 0)
            for (const auto& button : set->buttons)
                if (button->Id() == id) f(*button);
}

std::vector<QWidget*> CPaneCaptionBar::ButtonsOf(int id) const {
    std::vector<QWidget*> found;
    ForEachButton(id, [&found](CPaneCaptionButton& b) { found.push_back(&b); });
    return found;
}

void CPaneCaptionBar::SetButtonCheck(int id, bool state) {
    ForEachButton(id, [state](CPaneCaptionButton& b) {
        if (b.isChecked() == state) return;
        b.setChecked(state);
        b.repaint();
    });
}

void CPaneCaptionBar::SetButtonDropDown(int id, int index) {
    ForEachButton(id, [this, index](CPaneCaptionButton& b) {
        const QRect r = b.geometry();
        QMenu* before = b.Menu();
        b.SetDropDown(index);
        b.setGeometry(r.left(), r.top(), b.OwnWidth(), r.height());
        QMenu* menu = b.Menu();
        if (!menu || menu == before) return;
        CPaneCaptionButton* button = &b;
        connect(menu, &QMenu::aboutToShow, this, [this, button, menu] {
            if (OnDropDown) OnDropDown(button->Id(), button->DropDownIndex(), menu);
        });
    });
}

void CPaneCaptionBar::EnableButton(int id, bool enable) {
    ForEachButton(id, [enable](CPaneCaptionButton& b) { b.setEnabled(enable); });
}

void CPaneCaptionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_attached) Arrange();
}

// Right-hand set first, from 3 pixels inside the right edge leftwards: a
// button whose left edge would reach 0 is hidden. The leftmost edge reached
// bounds the left-hand set, laid out from 3 pixels inside the left edge: a
// button that runs into that area or past the right edge is hidden.
void CPaneCaptionBar::Arrange() {
    update();
    const int h = std::min(height(), MaxButtonHeight);
    const int top = (height() - h) / 2;
    int right = width() - EdgeMargin;
    int area = width();
    for (const auto& button : m_right.buttons) {
        if (!m_right.used()) break;
        const int left = right - button->OwnWidth();
        area = left;
        if (left <= 0) {
            button->hide();
        } else {
            button->setGeometry(left, top, button->OwnWidth(), h);
            button->show();
        }
        right = left - ButtonGap;
    }
    int left = EdgeMargin;
    for (const auto& button : m_left.buttons) {
        if (!m_left.used()) break;
        const int end = left + button->OwnWidth();
        if (end > area || end > width()) {
            button->hide();
        } else {
            button->setGeometry(left, top, button->OwnWidth(), h);
            button->show();
        }
        left = end + ButtonGap;
    }
}
