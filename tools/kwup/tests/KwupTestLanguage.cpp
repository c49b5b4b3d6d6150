// A language module for the wizard's tests: the German texts of a few of its
// numbers.
extern "C" __attribute__((visibility("default"))) const char* KwupLanguageText(int number) {
    switch (number) {
        case 4395: return "Bitte eine Datei der Liste wählen.";
        case 4397: return "Ordner";
        default: return nullptr;
    }
}
