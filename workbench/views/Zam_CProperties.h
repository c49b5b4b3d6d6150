#pragma once
// Zam_CProperties: the property sheet of a project element. Its first page
// ("General") shows the element's kind, name and comment and, for a
// configuration, the choices to show the configuration as a bitmap and to
// support IEC 61850. The pages that the workbench's element dialogs will
// fill (target, code, settings, network parameters...) are plain pages that
// say what they will hold; they change nothing.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QTabWidget;
class Zam_CProjectElement;

class Zam_CProperties : public QDialog {
    Q_OBJECT
public:
    Zam_CProperties(Zam_CProjectElement* element, const std::string& caption, QWidget* parent, int firstPage);
    ~Zam_CProperties() override;

    // Modal display: QDialog::Accepted (1) for OK, 2 when cancelled.
    int DoModal();
    // Selects a page: non-zero when the index names one.
    int SetActivePage(int index);
    int GetActiveIndex() const;
    int GetPageCount() const;
    std::string GetPageTitle(int index) const;
    // Calls the active page's activation again (its values re-read).
    void RefreshActivePage();

    Zam_CProjectElement* GetElement() const { return m_pElement; }
    // The choices of the configuration's general page after OK.
    bool GetUseBitmap() const;
    bool GetSupportIEC61850() const;
    // Whether the bitmap file was changed (no page changes it yet).
    bool IsBitmapFileChanged() const { return false; }
    // Whether a change needs the project reloaded (none of the present pages
    // makes such a change).
    bool MustReloadProject() const { return false; }

private:
    void AddGeneralPage();
    void AddLaterPage(const std::string& title, const std::string& content);
    void LoadGeneralPage();

    Zam_CProjectElement* m_pElement;
    QTabWidget* m_pTabs = nullptr;
    QCheckBox* m_pUseBitmap = nullptr;
    QCheckBox* m_pSupport61850 = nullptr;
    int m_nFirstPage;
};
