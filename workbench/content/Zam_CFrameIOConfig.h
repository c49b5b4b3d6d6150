#pragma once
// The I/O configuration frame: the child frame that shows the view of a
// controller plug-in. One frame serves every configuration whose target the
// plug-in serves; the project content window hands the control the
// configuration being edited. While the frame is not active, or no
// configuration is chosen on the Equipment tab, a placeholder panel covers
// the control.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "workbench/linkview/Zam_CArchiFrame.h"

class QGroupBox;
class QPlainTextEdit;
class CZamIOConfigView;
class Zam_IController;
class Zam_IControllerEvents;
struct CControllerInfo;

// The view of the frame: it makes the plug-in's control from its file (the
// module stays loaded while the control lives) and sizes the control's
// window to the whole of its client area.
class Zam_CControllerConfigurationView : public QWidget {
    Q_OBJECT
public:
    explicit Zam_CControllerConfigurationView(QWidget* parent = nullptr);
    ~Zam_CControllerConfigurationView() override;

    // Loads the plug-in's module and makes its control and the control's
    // window (hidden); false when any step fails.
    bool CreateControl(const std::string& modulePath, Zam_IControllerEvents* events);
    Zam_IController* GetControl() const;
    QWidget* GetControlWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Control;
    std::unique_ptr<Control> m_pControl;
};

class Zam_CFrameIOConfig : public Zam_CArchiFrame {
    Q_OBJECT
public:
    explicit Zam_CFrameIOConfig(Zam_CDocArchitecture& document, QWidget* parent = nullptr);
    ~Zam_CFrameIOConfig() override;

    Zam_CControllerConfigurationView* GetControllerView() const;

    // The configuration (database reference, 0 for none) and the controller
    // node (-1 for none) the frame shows.
    void SetSelection(int32_t configurationRef, int32_t controllerItem);
    int32_t GetConfigurationRef() const { return m_nConfigurationRef; }
    int32_t GetControllerItem() const { return m_nControllerItem; }

    // Shows the control of the content window's current configuration;
    // with `check`, a stored selection other than the content window's is
    // selected there first.
    void ShowController(bool check);
    // The placeholder covers the frame.
    void ShowPlaceholder();
    // The content window's controller is deactivated, the placeholder shown.
    void HideController();

    // Cleared once the content window has opened the frame for its
    // controller: until then an activation neither switches the content
    // window's tab nor shows the controller.
    void SetHoldTabSwitch(bool hold) { m_bHoldTabSwitch = hold; }
    // The project content window the frame works with (none: the frame
    // neither switches tabs nor shows a control).
    void SetContentWindow(CZamIOConfigView* content);
    bool IsControllerShown() const { return m_bControllerShown; }
    bool IsActive() const { return m_bActive; }
    QWidget* GetPlaceholder() const { return m_pPlaceholder; }

    // The document's title, " - " and the first line of the content
    // window's title of the selection; rebuilt only while the frame is
    // active.
    void OnUpdateFrameTitle(bool addToTitle);
    // The frame opens maximized.
    void PreCreateWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnMDIActivate(bool active);
    void PlacePlaceholder();
    CZamIOConfigView* Content() const { return m_pContent.data(); }

    QPointer<CZamIOConfigView> m_pContent;
    bool m_bControllerShown = false;
    bool m_bHoldTabSwitch = true;
    QPointer<QWidget> m_pPlaceholder;
    QGroupBox* m_pPlaceholderGroup = nullptr;
    QPlainTextEdit* m_pPlaceholderText = nullptr;
    bool m_bActive = false;
    int32_t m_nConfigurationRef = 0;
    int32_t m_nControllerItem = -1;
};
