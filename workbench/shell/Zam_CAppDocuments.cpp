#include "Zam_CAppDocuments.h"

#include <mutex>

#include "Zam_CApp.h"
#include "Zam_CMultiDocTemplate.h"
#include "Zam_CProjectStructure.h"

namespace {
std::mutex g_factoryMutex;
Zam_DocTemplateFactory g_factory;
}  // namespace

void Zam_SetDocTemplateFactory(Zam_DocTemplateFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

Zam_DocTemplateFactory Zam_GetDocTemplateFactory() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (g_factory) return g_factory;
    // The architecture document's templates.
    return Zam_CreateDocTemplate;
}

int Zam_CAppPlainDocument::IsReadOnly() { return m_App.GetCommandLineInfo()->m_bReadOnly ? 1 : 0; }

Zam_CAppPlainTemplate::~Zam_CAppPlainTemplate() { CloseAllDocuments(); }

Zam_CBaseDocument* Zam_CAppPlainTemplate::OpenNewDocument(bool visible) {
    (void)visible;
    Zam_CProjectStructure* structure = m_App.GetProjectStructure();
    if (!structure || !structure->GetProject()) return nullptr;
    CloseAllDocuments();
    m_pDocument = std::make_unique<Zam_CAppPlainDocument>(m_App, m_bSingleResource);
    structure->SetDocument(m_pDocument.get());
    return m_pDocument.get();
}

void Zam_CAppPlainTemplate::CloseAllDocuments() {
    if (!m_pDocument) return;
    Zam_CProjectStructure* structure = m_App.GetProjectStructure();
    if (structure && structure->GetDocument() == m_pDocument.get()) structure->SetDocument(nullptr);
    m_pDocument.reset();
}
