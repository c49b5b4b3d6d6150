#pragma once
// Zam_CDlgDescriptor: the resizable description dialog of a project
// element. A locked element or workbench shows its description read-only.
#include <QDialog>
#include <string>

class QPlainTextEdit;
class QPushButton;
class Zam_CProjectElement;

class Zam_CDlgDescriptor : public QDialog {
    Q_OBJECT
public:
    Zam_CDlgDescriptor(Zam_CProjectElement* element, bool workbenchLocked, QWidget* parent = nullptr);

    // The title of `element`'s description dialog.
    static std::string TitleOf(Zam_CProjectElement* element);

    std::string GetText() const;
    void SetText(const std::string& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_pText;
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
