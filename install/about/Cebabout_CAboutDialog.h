#pragma once
// The About box: the product picture and version line; "Info" swaps the
// picture for the support information (internal and application version
// lines and the version of every module in the running program's folder).
#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// Control numbers of the About box, kept as the widgets' object names.
inline constexpr int kIdcPicture = 3752;
inline constexpr int kIdcSupportFrame = 3748;
inline constexpr int kIdcInternalVersion = 3750;
inline constexpr int kIdcApplicationVersion = 3749;
inline constexpr int kIdcModuleList = 3765;
inline constexpr int kIdcVersion = 3747;
inline constexpr int kIdcInfo = 3745;

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    CAboutDialog(const std::string& tag, const std::string& programVersion, QWidget* parent = nullptr);

    const QString& VersionLine() const { return m_strVersion; }
    const QString& InternalVersionLine() const { return m_strInternalVersion; }
    const QString& ApplicationVersionLine() const { return m_strApplicationVersion; }
    // The horizontal dialog base unit of the box's font, in pixels.
    int BaseUnitX() const { return m_nBaseX; }

    // "Info": the module lines of `folder` (the running program's unless
    // set) in place of the picture.
    void OnInfo();
    void SetModuleFolder(std::string folder) { m_strModuleFolder = std::move(folder); }

private:
    QString m_strVersion, m_strInternalVersion, m_strApplicationVersion, m_strFrameCaption;
    std::string m_strModuleFolder;
    int m_nBaseX = 1;
    QLabel* m_pPicture = nullptr;
    QGroupBox* m_pFrame = nullptr;
    QLabel* m_pInternalVersion = nullptr;
    QLabel* m_pApplicationVersion = nullptr;
    QListWidget* m_pModules = nullptr;
};
