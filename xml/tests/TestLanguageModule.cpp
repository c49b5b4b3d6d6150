// A language module: German texts of two messages of the XML library.
extern "C" __attribute__((visibility("default"))) const char* QuenxmlLanguageText(int number) {
    switch (number) {
        case 8144:
            return "Beim Speichern der Datei %s ist ein Fehler aufgetreten.";
        case 8145:
            return "Beim Laden der Datei %s ist ein Fehler aufgetreten.";
        default:
            return nullptr;
    }
}
