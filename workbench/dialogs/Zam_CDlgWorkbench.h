#pragma once
// Small dialogs of the workbench whose results their callers apply: the
// layout of the main frame's bars and zoom, the choice between the two I/O
// tools, the choice of a function-block instance, the parts of a project
// embedded as source for upload, and the picture window of a configuration
// box.
#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class Zam_CDlgLayout : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgLayout(int zoomDisabled, int vscEnabled, QWidget* parent = nullptr);

    // Shown when the dialog opens, taken back on OK.
    int m_standardBar = 0;
    int m_optionsBar = 0;
    int m_debugBar = 0;
    int m_windowButtonsBar = 0;
    int m_statusBar = 0;
    int m_vscBar = 0;
    // 0 "200%", 1 "100%", 2 "50%", 3 "Other:" (the percentage in
    // m_zoomOther); -1 none.
    int m_zoomChoice = -1;
    int m_zoomOther = 0;

    int exec() override;
    void accept() override;

private:
    int m_zoomDisabled;
    int m_vscEnabled;
    QCheckBox* m_pBars[6] = {};
    QRadioButton* m_pZoom[4] = {};
    QLineEdit* m_pZoomOther = nullptr;
};

class Zam_CDlgIOTool : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgIOTool(int wiringEnabled, int configEnabled, QWidget* parent = nullptr);

    // 0 the I/O wiring tool, 1 the I/O configuration tool.
    int m_choice = 0;

private:
    void Choose(int choice);
};

class Zam_CDlgInstancesFB : public QDialog {
    Q_OBJECT
public:
    explicit Zam_CDlgInstancesFB(QWidget* parent = nullptr);

    // Filled by the caller before exec; the line chosen after OK.
    QStringList m_instances;
    std::string m_selected;

    int exec() override;
    void accept() override;

private:
    QListWidget* m_pList = nullptr;
};

class Zam_CDlgUpload : public QDialog {
    Q_OBJECT
public:
    explicit Zam_CDlgUpload(QWidget* parent = nullptr);
};

// The picture of a configuration shown in a window inside its box: the
// picture is dragged to move the box, and a right click goes to the box.
class Zam_CDlgBitmap : public QWidget {
    Q_OBJECT
public:
    Zam_CDlgBitmap(const std::string& path, QWidget* parent = nullptr);

    // The box that hosts the window and follows its mouse.
    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Copies `source` over the picture's file (made writable first) and
    // shows it at its own size; the source itself is shown when the file
    // could not be written. False when neither could be read.
    bool ReplaceBitmap(const std::string& source);
    // The picture's size, or the last client size without a picture.
    QSize GetBitmapSize() const;
    const QPixmap& GetBitmap() const { return m_bitmap; }
    const std::string& GetPath() const { return m_path; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::string m_path;
    QPixmap m_bitmap;
    QPointer<QWidget> m_owner;
    QLabel* m_pPicture = nullptr;
    QSize m_size;
    QRect m_windowRect;
    QPoint m_dragStart;
    QPoint m_ownerStart;
    bool m_bInitialised = false;
    bool m_bDragging = false;
};
