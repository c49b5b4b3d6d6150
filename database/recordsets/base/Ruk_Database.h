#pragma once
// Creating the project database and the library databases from the schema
// shipped with the system. The files keep their historical names but are
// SQLite databases.
#include <string>

inline constexpr const char* RUK_PROJECT_DB_NAME = "PrjLibrary.mdb";
inline constexpr const char* RUK_STD_LIBRARY_DB_NAME = "StdLibrary.mdb";
inline constexpr const char* RUK_CMP_LIBRARY_DB_NAME = "CmpLibrary.mdb";

enum class Ruk_EDatabaseKind { Project, StdLibrary, CmpLibrary };

// File name of a database kind.
const char* Ruk_DatabaseFileName(Ruk_EDatabaseKind kind);

// Creates a new database of `kind` with every table of the schema and the
// stored queries, no content. `path` is the file to create, or an existing
// folder (the kind's file name is then added). The file is written under a
// temporary name and renamed when complete; an existing file is not
// replaced. 1 on success; 0 with the reason in `error` (when given).
int Ruk_CreateDatabase(const std::string& path, Ruk_EDatabaseKind kind, std::string* error = nullptr);
