// A language module for the variable selector's tests: German texts of a
// few of its fixed texts.
extern "C" __attribute__((visibility("default"))) const char* GwiLanguageText(int number) {
    switch (number) {
        case 2821: return "Alle Typen";
        case 2829: return "Definierte Worte";
        case 2846: return "Falscher Variablenname";
        case 2868: return "Eingang";
        case 2871: return "Fehler: Typ '%s' statt '%s'.";
        default: return nullptr;
    }
}
