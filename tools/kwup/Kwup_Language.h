#pragma once
// The texts of the import wizard in the user's interface language: from the
// wizard's language module of that language when one is installed
// ("<bin>/Lang/<language>/libKwup<code>.so", exporting KwupLanguageText),
// and from the wizard's own English texts otherwise.

// The text of `number`, or `english` when the module does not translate it.
// The text stays valid while the library is loaded.
const char* Kwup_Text(int number, const char* english);

// Chooses the language module again from the current settings (the library
// does so once when it is loaded); true when one was loaded.
bool Kwup_LoadLanguageModule();
