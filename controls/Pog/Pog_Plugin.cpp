/*
 * Loads a print plug-in library by name and looks up its four entry points. The plug-in is handed
 * out only when all four are found; it then owns the module, which has to outlive the pointers.
 */
#include "controls/Pog/Pog_Plugin.h"

#include "platform/modules/Module.h"

std::unique_ptr<Pog_CPrintPlugin> Pog_CPrintPlugin::Load(const std::string& moduleName, std::string& error) {
    std::string message;
    std::unique_ptr<plat::modules::Module> module = plat::modules::Module::Load(moduleName, nullptr, &message);
    if (!module) {
        error = "The print plug-in " + moduleName + " cannot be loaded: " + message;
        return nullptr;
    }
    std::unique_ptr<Pog_CPrintPlugin> plugin(new Pog_CPrintPlugin);
    plugin->m_load = module->Entry<Pog_PrnLoadFn>("PogPrnLoad");
    plugin->m_count = module->Entry<Pog_PrnGetNbFolioFn>("PogPrnGetNbFolio");
    plugin->m_draw = module->Entry<Pog_PrnDrawFolioFn>("PogPrnDrawFolio");
    plugin->m_release = module->Entry<Pog_PrnReleaseFn>("PogPrnRelease");
    if (!plugin->m_load || !plugin->m_count || !plugin->m_draw || !plugin->m_release) {
        error = "The print plug-in " + moduleName + " lacks an entry point";
        return nullptr;
    }
    // Until here the local `module` holds the library, so the failing returns above release it
    // themselves.
    plugin->m_module = std::move(module);
    return plugin;
}

// Defined here because the header only declares Module, and unique_ptr needs the complete type to
// delete it.
Pog_CPrintPlugin::~Pog_CPrintPlugin() = default;
