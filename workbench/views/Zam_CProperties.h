#pragma once
// Zam_CProperties: the property sheet of a project element. It builds the
// pages of the element's kind in their tab order and runs the sheet's
// validate-then-save step on OK.
#include <string>

#include "workbench/dialogs/Zam_CPropertySheet.h"

class Zam_CPropGeneral;

class Zam_CProperties : public Zam_CPropertySheet {
    Q_OBJECT
public:
    Zam_CProperties(Zam_CProjectElement* element, const std::string& caption, QWidget* parent, int firstPage);
    ~Zam_CProperties() override;

    Zam_CProjectElement* GetElement() override { return m_pElement; }
    // Calls the active page's activation again (its values re-read).
    void RefreshActivePage();

    // The choices of the configuration's general page after OK.
    bool GetUseBitmap() const;
    bool GetSupportIEC61850() const;
    // Whether the hooks module's configuration edit replaced the element.
    bool IsElementReplaced() const;
    // Whether a bitmap file was chosen on the general page, and which.
    bool IsBitmapFileChanged() const;
    std::string GetChosenBitmapFile() const;
    // Whether a change needs the project reloaded (none of the present pages
    // makes such a change).
    bool MustReloadProject() const { return false; }
    // Whether the selected target supports optimised code.
    int IsOptCodeSupported() const { return m_bOptCodeSupported; }
    void SetOptCodeSupported(int flag) { m_bOptCodeSupported = flag; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void SetElement(Zam_CProjectElement* element) override { m_pElement = element; }

private:
    void AddGeneralPage();

    Zam_CProjectElement* m_pElement;
    Zam_CPropGeneral* m_pGeneral = nullptr;
    int m_bOptCodeSupported = 0;
};
