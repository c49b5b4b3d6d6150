// A language module for the viewer's tests: German texts of a few of its
// strings and menus.
extern "C" __attribute__((visibility("default"))) const char* NuvLanguageText(int number) {
    switch (number) {
        case 252:
            return "E/A-Panel-Simulation";
        case 261:
            return "- Bezeichnung -";
        case 901:
            return "&Datei";
        case 202:
            return "E/A-Gerät öffnen\tCtrl+O";
        default:
            return nullptr;
    }
}
