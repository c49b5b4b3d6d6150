#pragma once
// The names under which the elements of an exchange file enter the project,
// and whether each overwrites an element that exists. Names are compared
// without regard to letter case.
#include <string>
#include <vector>

// The POUs `names` imported into the resource entry `destination`, against
// the project's POU entries `pous` ("pou - resource (configuration)"). With
// `rename`, a POU whose name is taken gets the first free name of
// "CopyOf<name>", "CopyOf<name>1", ... (its entry joins `pous`, so that the
// later elements see it) and never overwrites; without it a POU overwrites
// the one of its name. Returns the overwrite flags, "TRUE" or "FALSE", one
// per name.
std::vector<std::string> Kwup_NamePous(bool rename, const std::string& destination, std::vector<std::string>& names,
                                       std::vector<std::string>& pous);

// Whether a configuration (kind 1) or resource (kind 2, into the
// configuration `destination`) of `name` exists already; other kinds never
// do.
bool Kwup_ElementExists(int kind, const std::string& name, const std::string& destination,
                        const std::vector<std::string>& configurations, const std::vector<std::string>& resources);
