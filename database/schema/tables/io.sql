CREATE TABLE "I/O device" (
    "RefDevice" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefDefType" INTEGER DEFAULT 1,
    "RefDirection" INTEGER DEFAULT 1,
    "NbMinChannel" INTEGER DEFAULT 1,
    "NbMaxChannel" INTEGER DEFAULT 1,
    "IsSimple" BOOLEAN DEFAULT 1,
    "IsHidden" BOOLEAN DEFAULT 0,
    "ComplexOption" INTEGER DEFAULT 1,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Comment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefTarget" INTEGER DEFAULT 0,
    "DriverName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "PackageName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Help" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "BoardList" (
    "RefCpxDevice" INTEGER DEFAULT 0,
    "RefSpeDevice" INTEGER DEFAULT 0,
    "Order" INTEGER DEFAULT 0
);

CREATE TABLE "ComplexInstanceList" (
    "RefCpxInstance" INTEGER DEFAULT 0,
    "RefSpleInstance" INTEGER DEFAULT 0,
    "Order" INTEGER DEFAULT 0
);

CREATE TABLE "I/O Symbols" (
    "RefSymbols" INTEGER DEFAULT 0,
    "Gaina" INTEGER DEFAULT 0,
    "Gainb" INTEGER DEFAULT 0,
    "Offset" INTEGER DEFAULT 0,
    "RefConvFunction" INTEGER DEFAULT 0,
    "RefInstance" INTEGER DEFAULT 0,
    "Order" INTEGER DEFAULT 0,
    "RefDevice" INTEGER DEFAULT 0,
    "Gainaf" FLOAT DEFAULT 0,
    "Gainbf" FLOAT DEFAULT 0,
    "Offsetf" FLOAT DEFAULT 0,
    "PhysicalOrder" INTEGER DEFAULT 0
);

CREATE TABLE "Instance of device" (
    "RefInstance" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefDevice" INTEGER DEFAULT 0,
    "RefResource" INTEGER DEFAULT 0,
    "Index" INTEGER DEFAULT 0,
    "NbOfChannels" INTEGER DEFAULT 0,
    "Virtual" BOOLEAN DEFAULT 0,
    "Order" INTEGER DEFAULT 0
);
