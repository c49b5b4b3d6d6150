// A language module for the server's tests: the German texts of two of the
// library's numbers.
extern "C" __attribute__((visibility("default"))) const char* RukLanguageText(int number) {
    switch (number) {
        case 1012: return "%s : Information nicht lesbar";
        case 1014: return "%s: Datenbank ist nicht geöffnet";
        default: return nullptr;
    }
}
