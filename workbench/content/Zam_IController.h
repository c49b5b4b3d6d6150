#pragma once
// Controller plug-ins: the I/O equipment of a configuration is edited by a
// plug-in, a shared library in the "Controllers" folder of the
// installation's program folder, named after the target it serves (the
// configuration's target "SIMULATOR" is served by "Controllers/SIMULATOR.so").
// The workbench does not link with plug-ins. It asks each one once for its
// display name and its bitmap (a strip of 24 x 24 images, white is
// transparent) and unloads it again; the control is made later from the
// same file.
//
// A plug-in exports, with C linkage:
//   int32_t Zam_GetControllerClass(char* displayName, int32_t size, QImage* bitmap)
//     writes its display name (zero-terminated, cut to `size`) and its image
//     strip; a value below zero means the module offers no controller.
//   Zam_IController* Zam_CreateController(Zam_IControllerEvents* events)
//     a new control that reports to `events`; the caller deletes it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QRect;
class QWidget;
struct _xmlNode;

// Variables as a control passes them: rows of resource name, program name
// (empty for a resource's variable) and variable name.
using Zam_VariableRows = std::vector<std::array<std::string, 3>>;

// The events of a control, answered by the workbench.
class Zam_IControllerEvents {
public:
    virtual ~Zam_IControllerEvents() = default;
    virtual void OnTreeItemModified(int32_t itemId) = 0;
    // The current I/O configuration document is to be written; its result.
    virtual int32_t OnSaveRequested() = 0;
    virtual void OnShowVariableSelector(const std::string& a, const std::string& b, uint32_t kind) = 0;
    virtual void OnSelectTreeItem(int32_t itemId) = 0;
    // Variables to add to the spy list (while debugging).
    virtual void OnAddToSpyList(const Zam_VariableRows& variables) = 0;
    virtual void OnOutputMessage(const std::string& text, const std::string& context) = 0;
    virtual void OnConfigurationChanged(const std::string& configurationName) = 0;
};

// A controller configuration control.
class Zam_IController {
public:
    virtual ~Zam_IController() = default;
    // The control's window, made once as a child of `parent`.
    virtual QWidget* CreateView(QWidget* parent) = 0;
    // The root element of the configuration's I/O configuration document.
    virtual void PutXMLRoot(_xmlNode* root) = 0;
    virtual void PutLanguageId(int32_t languageId) = 0;
    virtual void PutVarName(const std::string& resource, const std::string& program, const std::string& name) = 0;
    // Writes the controller tree of a new document.
    virtual void FillXMLTree() = 0;
    // A variable of the project lost its wiring (one row).
    virtual void UnwireVar(const Zam_VariableRows& variable) = 0;
    virtual void DeleteTreeItem(int32_t itemId) = 0;
    virtual void SelectTreeItem(int32_t itemId, int32_t rightClick, int32_t x, int32_t y) = 0;
    virtual void SetReadOnly(int32_t readOnly) = 0;
    virtual void RenameItem(int32_t kind, const std::string& text1, const std::string& text2,
                            const std::string& text3, const std::string& text4) = 0;
    virtual void TreeItemLosingFocus(int32_t flag) = 0;
    virtual void Save() = 0;
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t Render(QPainter& painter, const int32_t values[8], const QRect& rect) = 0;
};

using Zam_GetControllerClassFn = int32_t (*)(char* displayName, int32_t size, QImage* bitmap);
using Zam_CreateControllerFn = Zam_IController* (*)(Zam_IControllerEvents* events);
inline constexpr const char* kZamGetControllerClass = "Zam_GetControllerClass";
inline constexpr const char* kZamCreateController = "Zam_CreateController";
