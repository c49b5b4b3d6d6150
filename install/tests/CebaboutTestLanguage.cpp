// A language module for the about box tests: German texts of two of its
// strings.
extern "C" __attribute__((visibility("default"))) const char* CebaboutLanguageText(int number) {
    switch (number) {
        case 3720:
            return "Fassung";
        case 3728:
            return "Support-Informationen";
        default:
            return nullptr;
    }
}
