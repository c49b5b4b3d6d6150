#include "install/about/Cebabout_CAboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "install/about/Cebabout_Modules.h"
#include "install/about/Cebabout_Product.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

QString Text(int number) { return QString::fromStdString(Cebabout_Text(number)); }

// The product picture: the product's name on a dark band.
QPixmap ProductPicture() {
    QPixmap picture(300, 278);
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
    int tabStop = 0;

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

CAboutDialog::CAboutDialog(const std::string& tag, const std::string& programVersion, QWidget* parent)
    : QDialog(parent) {
    m_strVersion = Text(IDS_VERSION) + " " + kVersionNumber + " (" + kBuildDate + ")";
    m_strInternalVersion = Text(IDS_INTERNAL_VERSION) + " " + kInternalVersion;
    m_strApplicationVersion = Text(IDS_APPLICATION_VERSION) + " (" + QString::fromLocal8Bit(tag.c_str()) + ") " +
                              QString::fromStdString(programVersion);
    m_strFrameCaption = Text(IDS_SUPPORT_INFO);

    setWindowTitle(QStringLiteral("About"));
    setObjectName(QStringLiteral("3770"));
    auto* layout = new QVBoxLayout(this);

    m_pPicture = new QLabel(this);
    m_pPicture->setObjectName(QString::number(kIdcPicture));
    m_pPicture->setPixmap(ProductPicture());
    m_pPicture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pPicture);

    m_pFrame = new QGroupBox(m_strFrameCaption, this);
    m_pFrame->setObjectName(QString::number(kIdcSupportFrame));
    auto* frameLayout = new QVBoxLayout(m_pFrame);
    m_pInternalVersion = new QLabel(m_strInternalVersion, m_pFrame);
    m_pInternalVersion->setObjectName(QString::number(kIdcInternalVersion));
    m_pApplicationVersion = new QLabel(m_strApplicationVersion, m_pFrame);
    m_pApplicationVersion->setObjectName(QString::number(kIdcApplicationVersion));
    m_pModules = new QListWidget(m_pFrame);
    m_pModules->setObjectName(QString::number(kIdcModuleList));
    m_pModules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pModules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_pModules->setItemDelegate(new TabStopDelegate(m_pModules));
    m_pModules->setMinimumHeight(m_pPicture->pixmap().height() - 60);
    frameLayout->addWidget(m_pInternalVersion);
    frameLayout->addWidget(m_pApplicationVersion);
    frameLayout->addWidget(m_pModules);
    layout->addWidget(m_pFrame);

    auto* lower = new QGroupBox(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    auto* version = new QLabel(m_strVersion, lower);
    version->setObjectName(QString::number(kIdcVersion));
    lowerLayout->addWidget(version);
    layout->addWidget(lower);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton* info = buttons->addButton(QStringLiteral("Info"), QDialogButtonBox::ActionRole);
    info->setObjectName(QString::number(kIdcInfo));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(info, &QPushButton::clicked, this, &CAboutDialog::OnInfo);
    layout->addWidget(buttons);

    // The support information shows only on request.
    m_pFrame->hide();
}

void CAboutDialog::OnInfo() {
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
        widestLine = std::max(widestLine, metrics.horizontalAdvance(QString(line).replace('\t', ' ')));
    }
    auto* delegate = static_cast<TabStopDelegate*>(m_pModules->itemDelegate());
    delegate->tabStop = widestName * 4 / 3;
    const int tail = widestLine - widestName;
    m_pModules->setMinimumWidth(std::min(600, delegate->tabStop + std::max(0, tail) + 40));
    m_pModules->viewport()->update();
}
