// A language module for the dictionary dialogs' tests: the German label of
// the retain box.
extern "C" __attribute__((visibility("default"))) const char* KejdbLanguageText(int number) {
    return number == 3 ? "&Remanent" : nullptr;
}
