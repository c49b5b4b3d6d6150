/*
 * Builds and runs the About box from a table of dialog units instead of Qt layouts. The
 * constructor composes the text lines, scales the table by the dialog's font and places the
 * widgets, leaving the support frame hidden over the picture. OnInfo later fills the module list,
 * shows the frame and measures the lines. It hands the measured widths to TabStopDelegate, which
 * draws the rows with them, so the list needs a new layout after they change.
 */
#include "install/about/Cebabout_CAboutDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>
#include <vector>

#include "install/about/Cebabout_Modules.h"
#include "install/about/Cebabout_Product.h"
#include "install/about/Cebabout_Template.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

QString Text(int number) { return QString::fromStdString(Cebabout_Text(number)); }

// The product picture: the product's name on a dark band.
QPixmap ProductPicture(const QSize& size) {
    // At least 1 by 1 pixel, because a painter cannot draw on a null pixmap.
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    QPainter painter(&picture);
    QLinearGradient band(0, 0, 0, picture.height());
    band.setColorAt(0, QColor(20, 40, 80));
    band.setColorAt(1, QColor(70, 110, 170));
    painter.fillRect(picture.rect(), band);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromLatin1(kTradeMark));
    return picture;
}

// Draws a module line's name and its version at the list's tab stop.
class TabStopDelegate : public QStyledItemDelegate {
public:
    explicit TabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    // Both widths are in pixels and stay 0 until OnInfo has measured the lines.
    int tabStop = 0;
    // The width every row takes: the list scrolls across to it.
    int extent = 0;

    // Only the height comes from the base class; its width would be measured for the raw text with
    // the tab in it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {extent, QStyledItemDelegate::sizeHint(option, index).height()};
    }

    // Draws the row in two steps: the style paints the background and selection, then the name and
    // the version are drawn separately. A line without a tab is drawn whole from the left edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        const QString line = plain.text;
        plain.text.clear();
        const QWidget* widget = plain.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, painter, widget);
        const int tab = line.indexOf('\t');
        const QRect area = option.rect.adjusted(2, 0, 0, 0);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, tab < 0 ? line : line.left(tab));
        if (tab >= 0)
            painter->drawText(area.adjusted(tabStop, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, line.mid(tab + 1));
        painter->restore();
    }
};

}  // namespace

namespace {

// Dialog units of the box's font: a quarter of the average character width
// across, an eighth of the character height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // Halves the width of an upper and lower case pair, rounding to the nearest pixel: 390
        // pixels for the 52 letters give 390 / 26 = 15, then (15 + 1) / 2 = 8. The lower bound of
        // 1 keeps sizes from collapsing to 0 with an odd font.
        m_nBaseX = std::max(1, (metrics.horizontalAdvance(letters) / 26 + 1) / 2);
        m_nBaseY = std::max(1, metrics.height());
    }
    // Multiplies before dividing so that little is lost to truncation: with a base of 7, a width
    // of 215 units gives 1505 / 4 = 376 pixels.
    QRect Rect(const CDialogItem& item) const {
        return {item.x * m_nBaseX / 4, item.y * m_nBaseY / 8, item.width * m_nBaseX / 4, item.height * m_nBaseY / 8};
    }
    int BaseX() const { return m_nBaseX; }

private:
    int m_nBaseX, m_nBaseY;
};

}  // namespace

CAboutDialog::CAboutDialog(const std::string& tag, const std::string& programVersion, QWidget* parent)
    : QDialog(parent) {
    m_strVersion = Text(IDS_VERSION) + " " + kVersionNumber + " (" +
                   QString::fromStdString(Cebabout_BuildDate()) + ")";
    m_strInternalVersion = Text(IDS_INTERNAL_VERSION) + " " + kInternalVersion;
    m_strApplicationVersion = Text(IDS_APPLICATION_VERSION) + " (" + QString::fromLocal8Bit(tag.c_str()) + ") " +
                              QString::fromStdString(programVersion);
    m_strFrameCaption = Text(IDS_SUPPORT_INFO);

    // The layout of dialog 3770, the language module's when it has one.
    const std::map<int, CDialogItem> layout = Cebabout_DialogTemplate();
    // Taken once from the font the dialog has now; a font set later does not move the widgets.
    const DialogUnits units(font());
    m_nBaseX = units.BaseX();
    // Names and places a widget, then returns it so that a move can follow. layout.at() throws for
    // an unknown id, so an id used here must also stand in the built-in template.
    auto place = [&](QWidget* widget, int id) -> QWidget* {
        widget->setObjectName(QString::number(id));
        widget->setGeometry(units.Rect(layout.at(id)));
        return widget;
    };
    auto text = [&](int id) { return QString::fromStdString(layout.at(id).text); };
    setObjectName(QString::number(kIddAbout));
    setWindowTitle(text(kIddAbout));
    // Only the size of the dialog's own item is used; its position is ignored.
    setFixedSize(units.Rect(layout.at(kIddAbout)).size());

    m_pPicture = new QLabel(this);
    place(m_pPicture, kIdcPicture);
    // The label must be placed first, as the picture is drawn to its size.
    m_pPicture->setPixmap(ProductPicture(m_pPicture->size()));
    m_pPicture->setAlignment(Qt::AlignCenter);

    // The support information lies over the picture; the frame's children
    // are placed in the dialog's units too.
    m_pFrame = new QGroupBox(m_strFrameCaption, this);
    place(m_pFrame, kIdcSupportFrame);
    // Child positions count from the frame's corner, but the table counts from the dialog's. With
    // base units 8 and 16 the frame lies at (14, 14) and the internal version at (28, 40), so it
    // moves to (14, 26). The frame must be placed before this is read.
    const QPoint inFrame = -m_pFrame->pos();
    m_pInternalVersion = new QLabel(m_strInternalVersion, m_pFrame);
    // C++17 evaluates place() before the argument of move(), so pos() already gives the new
    // position.
    place(m_pInternalVersion, kIdcInternalVersion)->move(m_pInternalVersion->pos() + inFrame);
    m_pApplicationVersion = new QLabel(m_strApplicationVersion, m_pFrame);
    place(m_pApplicationVersion, kIdcApplicationVersion)->move(m_pApplicationVersion->pos() + inFrame);
    m_pModules = new QListWidget(m_pFrame);
    place(m_pModules, kIdcModuleList)->move(m_pModules->pos() + inFrame);
    m_pModules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pModules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The view does not take ownership of a delegate, so the list is made its parent. OnInfo casts
    // it back without a check and relies on this exact type.
    m_pModules->setItemDelegate(new TabStopDelegate(m_pModules));

    auto* lower = new QGroupBox(this);
    place(lower, kIdcStatic);
    auto* version = new QLabel(m_strVersion, lower);
    place(version, kIdcVersion)->move(version->pos() - lower->pos());

    auto* ok = new QPushButton(text(1), this);
    place(ok, 1);
    ok->setDefault(true);
    auto* info = new QPushButton(text(kIdcInfo), this);
    place(info, kIdcInfo);
    // Otherwise Info would become the default button while it has the focus, and Enter would no
    // longer reach OK.
    info->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(info, &QPushButton::clicked, this, &CAboutDialog::OnInfo);

    // The support information shows only on request.
    m_pFrame->hide();
}

void CAboutDialog::OnInfo() {
    // Without this a second call would list the modules twice.
    m_pModules->clear();
    const std::string folder = m_strModuleFolder.empty() ? plat::paths::ModuleDir() : m_strModuleFolder;
    // Sorted by name without regard to case, as the list box sorts.
    std::vector<std::string> lines = CModuleVersionList(folder, std::string()).Names();
    std::sort(lines.begin(), lines.end(),
              [](const std::string& a, const std::string& b) { return plat::text::CompareNoCase(a, b) < 0; });
    for (const std::string& line : lines) m_pModules->addItem(QString::fromLocal8Bit(line.c_str()));
    m_pPicture->hide();
    m_pFrame->show();

    // One tab stop at 4/3 of the widest name; the list scrolls to the widest line.
    const QFontMetrics metrics(m_pModules->font());
    int widestName = 0, widestLine = 0;
    for (int i = 0; i < m_pModules->count(); ++i) {
        const QString line = m_pModules->item(i)->text();
        const int tab = line.indexOf('\t');
        widestName = std::max(widestName, metrics.horizontalAdvance(tab < 0 ? line : line.left(tab)));
        // The tab is measured as one blank, so the result does not depend on how the font treats a
        // tab.
        widestLine = std::max(widestLine, metrics.horizontalAdvance(QString(line).replace('\t', ' ')));
    }
    auto* delegate = static_cast<TabStopDelegate*>(m_pModules->itemDelegate());
    // With a widest name of 90 pixels and a widest line of 210, the stop is 120 and the extent 120
    // + 120 + 4 = 244. The extra 4 pixels cover the indent of 2 used in paint().
    delegate->tabStop = widestName * 4 / 3;
    delegate->extent = delegate->tabStop + std::max(0, widestLine - widestName) + 4;
    // Changing the delegate's fields sends no signal, so the view has to be told to ask for the
    // row sizes again.
    m_pModules->doItemsLayout();
    m_pModules->viewport()->update();
}
