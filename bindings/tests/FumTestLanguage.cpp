// A language module for the bindings library's tests: German texts of a few
// of its fixed texts.
extern "C" __attribute__((visibility("default"))) const char* FumLanguageText(int number) {
    switch (number) {
        case 3003:
            return "Kein Netzwerk verbindet die beiden Konfigurationen!";
        case 3021:
            return "Unbekannt";
        default:
            return nullptr;
    }
}
