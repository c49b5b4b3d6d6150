#pragma once
// Small dialogs of the workbench whose results their callers apply: the
// layout of the main frame's bars and zoom, the choice between the two I/O
// tools, the choice of a function-block instance and the parts of a
// project embedded as source for upload.
#include <QDialog>
#include <QStringList>
#include <string>

class QCheckBox;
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
