#pragma once
// The box shown over the main window while the workbench starts: the
// picture of the bin folder's "Splash.bmp" stretched over the area above
// the version line, or the built-in picture centred when there is no such
// file. The version line is the about module's version and build date; it
// stays empty when the module is missing. No caption, no buttons.
#include <QDialog>
#include <memory>
#include <string>

#include "workbench/shell/Zam_CBitmap.h"

class QLabel;

class Zam_CDlgSplash : public QDialog {
public:
    // `binFolder`: where "Splash.bmp" is looked for.
    Zam_CDlgSplash(const std::string& binFolder, QWidget* owner);
    ~Zam_CDlgSplash() override;

    const std::string& GetVersionText() const { return m_strVersion; }
    bool ShowsFilePicture() const { return m_bFilePicture && m_pFilePicture; }
    QLabel* GetTextControl() const { return m_pText; }
    QLabel* GetPictureControl() const { return m_pPicture; }
    // The area above the version line, where the picture goes.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static std::string ReadVersionText();

    std::string m_strVersion;
    QLabel* m_pText = nullptr;
    std::unique_ptr<kncf_CBitmap> m_pFilePicture;
    QLabel* m_pPicture = nullptr;
    bool m_bFilePicture = false;
};
