/*
 * Keeps one process-wide document template factory behind a mutex, replaced and read as a whole.
 */
#include "workbench/shell/Zam_CAppDocuments.h"

#include <mutex>

#include "workbench/views/Zam_CMultiDocTemplate.h"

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
    // The caller gets a copy, so a later Set does not change it.
    if (g_factory) return g_factory;
    // The architecture document's templates.
    return Zam_CreateDocTemplate;
}
