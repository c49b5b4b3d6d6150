#pragma once
// The seam between the application and its project documents. The
// application keeps two document templates (the architecture document and
// the single-resource document) and reaches them only through this
// interface; by default they are the architecture document's templates,
// and tests may install a factory of their own.
#include <functional>
#include <memory>
#include <string>

#include "projectmodel/Zam_CBaseDocument.h"

class CZamApp;

class Zam_IDocTemplate {
public:
    virtual ~Zam_IDocTemplate() = default;
    // The open document of the template, nullptr when none.
    virtual Zam_CBaseDocument* GetDocument() = 0;
    // Opens a new document without a path (its opening reads the project of
    // the application's project structure); nullptr when it fails.
    virtual Zam_CBaseDocument* OpenNewDocument(bool visible) = 0;
    // Closes the document without asking.
    virtual void CloseAllDocuments() = 0;
    // Saves the project document (the Save command's work); 1 on success.
    virtual int SaveProjectDocument() { return 1; }
    // Places the document's windows as they were last saved, or as they
    // asked to open (once the main window's bars are laid out).
    virtual void LoadDocPlacement() {}
};

enum class Zam_EDocTemplateKind { Architecture, SingleResource };

using Zam_DocTemplateFactory =
    std::function<std::unique_ptr<Zam_IDocTemplate>(CZamApp& app, Zam_EDocTemplateKind kind)>;
// Installs the factory the application uses when it registers its document
// templates (an empty one goes back to the architecture document's).
void Zam_SetDocTemplateFactory(Zam_DocTemplateFactory factory);
Zam_DocTemplateFactory Zam_GetDocTemplateFactory();
