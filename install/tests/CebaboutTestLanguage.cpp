// A language module for the about box tests: German texts of two of its
// strings.
extern "C" __attribute__((visibility("default"))) const char* CebaboutLanguageText(int number) {
    switch (number) {
        case 3720:
            return "Fassung";
        case 3728:
            return "Support-Informationen";
        case 3770:
            // A wider box for the longer button text; the OK button keeps
            // its text, and a line of no size is left out.
            return "3770 0 0 240 300 Info über Velmora\r\n"
                   "3745 7 278 80 14 Informationen\r\n"
                   "1 183 278 50 14\r\n"
                   "3765 17 46 0 139 Liste\r\n";
        default:
            return nullptr;
    }
}
