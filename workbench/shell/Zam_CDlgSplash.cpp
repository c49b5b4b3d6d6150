/*
 * Builds the start-up box and keeps its picture and version line in place. The constructor reads
 * the version text, then settles on one of two pictures: a bitmap from disk that paintEvent draws,
 * or a label that draws itself. Both take their area from PictureRect, so picture and text follow
 * the box's size together.
 */
#include "workbench/shell/Zam_CDlgSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/modules/Module.h"
#include "platform/paths/Paths.h"

namespace {

// The box's size: 333 by 236 dialog units of an 8-point font.
constexpr int kWidth = 500;
// 333 * 6 / 4 = 499.5 and 236 * 13 / 8 = 383.5, both rounded up.
constexpr int kHeight = 384;
constexpr int kTextHeight = 68;

}  // namespace

std::string Zam_CDlgSplash::ReadVersionText() {
    std::array<char, 52> buffer{};
    if (auto about = plat::modules::Module::Load("Cebabout")) {
        using GetVersionNumberFn = int32_t (*)(char*, int32_t);
        if (auto entry = about->Entry<GetVersionNumberFn>("GetVersionNumber"))
            entry(buffer.data(), static_cast<int32_t>(buffer.size()));
    }
    // The last byte is forced to zero, so the text ends inside the buffer even if the call fills
    // all 52 bytes.
    buffer.back() = '\0';
    return buffer.data();
}

Zam_CDlgSplash::Zam_CDlgSplash(const std::string& binFolder, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), m_strVersion(ReadVersionText()) {
    setObjectName(QStringLiteral("Splash"));
    setModal(false);
    resize(kWidth, kHeight);

    m_pText = new QLabel(QString::fromStdString(m_strVersion), this);
    m_pText->setObjectName(QStringLiteral("SplashVersion"));
    m_pText->setAlignment(Qt::AlignCenter);
    m_pText->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QFont font = m_pText->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Normal);
    m_pText->setFont(font);

    const std::string path = plat::paths::Join(binFolder, "Splash.bmp");
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        m_pFilePicture = std::make_unique<kncf_CBitmap>();
        m_pFilePicture->Load(path);
        m_bFilePicture = true;
    } else {
        // The built-in picture, centred and not stretched.
        m_pPicture = new QLabel(this);
        m_pPicture->setObjectName(QStringLiteral("SplashPicture"));
        m_pPicture->setAlignment(Qt::AlignCenter);
        m_pPicture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(128, 128));
    }
    // Called directly because the labels have no geometry yet, and Qt delivers a hidden widget's
    // resize event only when it is shown.
    resizeEvent(nullptr);
    if (owner) move(owner->geometry().center() - rect().center());
}

Zam_CDlgSplash::~Zam_CDlgSplash() = default;

QRect Zam_CDlgSplash::PictureRect() const {
    QRect area = rect();
    // At height 384 the bottom row goes from 383 to 315 and the text starts at row 316: no
    // overlap, no gap.
    area.setBottom(area.bottom() - kTextHeight);
    return area;
}

void Zam_CDlgSplash::resizeEvent(QResizeEvent*) {
    m_pText->setGeometry(0, height() - kTextHeight, width(), kTextHeight);
    if (m_pPicture) m_pPicture->setGeometry(PictureRect());
}

void Zam_CDlgSplash::paintEvent(QPaintEvent*) {
    if (!ShowsFilePicture()) return;
    QPainter painter(this);
    m_pFilePicture->Paint(painter, PictureRect(), m_pFilePicture->GetBoundingRect());
}
