#pragma once
// The viewer's settings file "Nuv.INI" in the project folder: every part of
// the viewer reads and writes it through these functions. A read that gives
// the default writes the default back, so a first run creates every key.
#include <string>

// Sets the file to "<folder>/Nuv.INI"; 1.
int IniSetPath(const std::string& folder);
const std::string& IniPath();

void IniWriteInt(const std::string& key, int value, const std::string& section);
void IniWriteLong(const std::string& key, long value, const std::string& section);
void IniWriteString(const std::string& key, const std::string& text, const std::string& section);
int IniGetInt(const std::string& key, int def, const std::string& section);
// At most 63 characters; an empty value gives (and writes) the default.
std::string IniGetString(const std::string& key, const std::string& def,
                         const std::string& section);
