// A language module for the block selector's tests: the German text of one
// of its messages.
extern "C" __attribute__((visibility("default"))) const char* TuvyLanguageText(int number) {
    return number == 2 ? "'%s' ist kein gültiger Instanzname." : nullptr;
}
