CREATE TABLE "Attributes" (
    "RefAttribute" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "Languages" (
    "RefLanguage" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Access" (
    "RefAccess" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

-- Codes 1 elementary, 4 array, 5 structure; its other columns are not used by the system.
CREATE TABLE "Data types" (
    "RefDataType" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "Direction" (
    "RefDirection" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "Format" (
    "RefFormat" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

-- Localizations 1 SYS, 2 C, 3 LIB, 4 PRJ, 5 STD.
CREATE TABLE "Function localization" (
    "RefLocalization" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "Parameter direction" (
    "RefParDirection" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE,
    "Order" INTEGER
);

CREATE TABLE "POUs type" (
    "RefPOUType" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Reserved words" (
    "RefReservedwords" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Variable types" (
    "RefVariableType" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

-- Scope 1 global, 2 local to a POU.
CREATE TABLE "Scopes" (
    "RefScope" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "VarInstance" (
    "RefVarInstance" INTEGER PRIMARY KEY,
    "Name" TEXT(255) COLLATE NOCASE
);
