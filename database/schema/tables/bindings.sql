CREATE TABLE "Exchange data" (
    "RefDataLink" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefSymbolSrc" INTEGER DEFAULT 0,
    "RefSymbolDest" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0,
    "RefResourceLink" INTEGER DEFAULT 0,
    "Order" INTEGER DEFAULT 0,
    "LastValue" BOOLEAN DEFAULT 1,
    "DefaultValue" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Is1499" BOOLEAN DEFAULT 0
);

CREATE TABLE "ExportedBindingGroups" (
    "GroupComment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "GroupID" INTEGER DEFAULT 0,
    "RefExportedBindingGroup" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefResource" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0
);

CREATE TABLE "ExportedBindingVars" (
    "RefExportedBindingGroup" INTEGER DEFAULT 0,
    "RefExportedBindingVar" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefSymbol" INTEGER DEFAULT 0
);

CREATE TABLE "ImportedBindingGroups" (
    "GroupId" INTEGER DEFAULT 0,
    "ProjectRelPath" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefImportedBindingGroup" INTEGER PRIMARY KEY AUTOINCREMENT,
    "ResourceNumber" INTEGER DEFAULT 0,
    "RefResource" INTEGER DEFAULT 0
);

CREATE TABLE "ImportedBindingVars" (
    "DefaultValue" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LastValue" BOOLEAN DEFAULT 0,
    "RefImportedBindingGroup" INTEGER DEFAULT 0,
    "RefImportedBindingVar" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefSymbolVarTo" INTEGER DEFAULT 0,
    "SymbolFrom" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Binding error symbols" (
    "RefSymbols" INTEGER DEFAULT 0,
    "RefResource" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0,
    "RefProdResource" INTEGER DEFAULT 0,
    "RefImportedBindingGroup" INTEGER DEFAULT 0
);
