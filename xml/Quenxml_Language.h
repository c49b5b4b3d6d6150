// The language module of the XML library: the texts of its messages come
// from the module of the user's interface language when one is installed
// ("<bin>/Lang/<language>/libQuenxml<code>.so", exporting
// QuenxmlLanguageText), and from the library's own English texts otherwise.
#pragma once

extern "C" {
// What a language module exports: the text of a message number, or null
// for a number it does not translate.
using QuenxmlLanguageTextFunction = const char* (*)(int number);

// The chain entry a regular library asks for so that the XML library's
// texts are found while it runs; every call adds one.
struct Quenxml_ChainEntry;
Quenxml_ChainEntry* InitQuenxmlDll();
}

// Texts of the project document's file header, from the same table as the
// messages.
enum Quenxml_HeaderText : int {
    QUENXML_TEXT_COMPANY_NAME = 8313,
    QUENXML_TEXT_COMPANY_URL = 8314,
    QUENXML_TEXT_PRODUCT_NAME = 8315,
};

// Chooses the language module again from the current settings (the library
// does so once, before its first message); true when one was loaded.
bool Quenxml_LoadLanguageModule();
// The number of chain entries made so far.
int Quenxml_ChainEntryCount();
