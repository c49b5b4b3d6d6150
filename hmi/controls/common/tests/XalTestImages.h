#pragma once
// Pictures of the display controls' tests, left in out/artifacts.
#include <QDir>
#include <QImage>
#include <QString>

namespace xal_test {

inline void SaveArtifact(const QImage& image, const char* name) {
    const QString folder = QStringLiteral(VELMORA_OUT_DIR) + "/artifacts";
    QDir().mkpath(folder);
    image.save(folder + "/" + name);
}

}  // namespace xal_test
