// A language module for the editor's tests: the German texts of two of its
// numbers.
extern "C" __attribute__((visibility("default"))) const char* VekLanguageText(int number) {
    switch (number) {
        case 57345: return "Bereit";
        case 259: return "Aktuelle Änderungen speichern?";
        default: return nullptr;
    }
}
