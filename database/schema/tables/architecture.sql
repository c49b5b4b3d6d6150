-- The last seven columns hold the project's settings of the alarm, event and
-- trend product.
CREATE TABLE "Project" (
    "RefProject" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Comment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "VersionNb" INTEGER DEFAULT 0,
    "Status" INTEGER DEFAULT 0,
    "DBVersion" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Password" TEXT(255) COLLATE NOCASE DEFAULT '',
    "ReadOnly" BOOLEAN DEFAULT 0,
    "LegacyBindings" BOOLEAN DEFAULT 0,
    "VSCStatus" TEXT(255) COLLATE NOCASE DEFAULT 'N',
    "VSCPath" TEXT(255) COLLATE NOCASE DEFAULT '',
    "VSCName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "VelscopeProjectName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "AEServerName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "AEServerNameSecondary" TEXT(255) COLLATE NOCASE DEFAULT '',
    "IsBuildDone" BOOLEAN DEFAULT 0,
    "SystemEventsZone" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SecondaryMode" INTEGER DEFAULT 0,
    "SecondaryIsEnable" BOOLEAN DEFAULT 0,
    "GUID" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Configurations" (
    "RefConfiguration" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefProject" INTEGER DEFAULT 0,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Comment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefTarget" INTEGER DEFAULT 0,
    "Password" TEXT(255) COLLATE NOCASE DEFAULT '',
    "VSCStatus" TEXT(255) COLLATE NOCASE DEFAULT 'N',
    "IsEnhanced" BOOLEAN DEFAULT 0,
    "IsVelmora3" BOOLEAN DEFAULT 0,
    "UseBitmap" BOOLEAN DEFAULT 0,
    "SupportIEC61850" BOOLEAN DEFAULT 0
);

CREATE TABLE "Resources" (
    "RefResource" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefConfiguration" INTEGER DEFAULT 0,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Address" TEXT(255) COLLATE NOCASE DEFAULT '',
    "ResourceNb" INTEGER DEFAULT 0,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Comment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LastModifDate" INTEGER DEFAULT 0,
    "NumVersionCompil" INTEGER DEFAULT 0,
    "GenerateDebugInfo" BOOLEAN DEFAULT 0,
    "Password" TEXT(255) COLLATE NOCASE DEFAULT '',
    "ReadOnly" BOOLEAN DEFAULT 0,
    "UseProjectPassword" BOOLEAN DEFAULT 0,
    "UserName" TEXT(255) COLLATE NOCASE DEFAULT '',
    "VSCStatus" TEXT(255) COLLATE NOCASE DEFAULT 'N'
);

CREATE TABLE "Resource properties" (
    "RefResource" INTEGER PRIMARY KEY,
    "Test" BOOLEAN DEFAULT 1,
    "TrigCycles" BOOLEAN DEFAULT 0,
    "CyTiming" INTEGER DEFAULT 0,
    "DeErrors" BOOLEAN DEFAULT 1,
    "NbStErrors" INTEGER DEFAULT 16,
    "ExecMode" BOOLEAN DEFAULT 1,
    "MemRetain" TEXT(255) COLLATE NOCASE DEFAULT '',
    "EmbedTable" BOOLEAN DEFAULT 0,
    "TypeEmbedTable" INTEGER DEFAULT 2,
    "EmbedSource" BOOLEAN DEFAULT 0,
    "SimulationCode" BOOLEAN DEFAULT 1,
    "SFCGain" INTEGER DEFAULT 8,
    "SFCOffset" INTEGER DEFAULT 18,
    "EmbeddedSFC" BOOLEAN DEFAULT 1,
    "ReadableImage" BOOLEAN DEFAULT 0,
    "RealImage" BOOLEAN DEFAULT 0,
    "LocExp" BOOLEAN DEFAULT 0,
    "Unlab" BOOLEAN DEFAULT 0,
    "AriOpe" BOOLEAN DEFAULT 0,
    "BooOpe" BOOLEAN DEFAULT 0,
    "BooExp" BOOLEAN DEFAULT 0,
    "GloExp" BOOLEAN DEFAULT 0,
    "VarCpy" BOOLEAN DEFAULT 0,
    "UnCod" BOOLEAN DEFAULT 0,
    "MapFile" BOOLEAN DEFAULT 0,
    "DumpPOU" BOOLEAN DEFAULT 0,
    "DumpConfiguration" BOOLEAN DEFAULT 0,
    "DumpNetwork" BOOLEAN DEFAULT 0,
    "CompileIncrementally" BOOLEAN DEFAULT 1,
    "LinkIncrementally" BOOLEAN DEFAULT 1,
    "CheckArray" BOOLEAN DEFAULT 0,
    "ArrStr" BOOLEAN DEFAULT 0,
    "OnLineMemory" INTEGER DEFAULT 32000,
    "OnLineMemoryVariable" INTEGER DEFAULT 2048,
    "TypeEmbedSource" INTEGER DEFAULT 2,
    "FunctionInternalStateEnable" BOOLEAN DEFAULT 1,
    "FBDBehaviorMode" INTEGER DEFAULT 0
);

CREATE TABLE "Network" (
    "RefNet" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Help" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LocalNet" BOOLEAN DEFAULT 0,
    "DistributedNet" BOOLEAN DEFAULT 1,
    "Comment" TEXT(255) COLLATE NOCASE DEFAULT '',
    "UsedForBinding" BOOLEAN DEFAULT 1
);

CREATE TABLE "NetworkList" (
    "RefTarget" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0
);

CREATE TABLE "Zam Network" (
    "RefZamNetwork" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefNet" INTEGER DEFAULT 0
);

CREATE TABLE "Connections" (
    "RefConnection" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefZamNetwork" INTEGER DEFAULT 0,
    "RefConfiguration" INTEGER DEFAULT 0
);

CREATE TABLE "Resource links" (
    "RefResourceLink" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefStartResource" INTEGER DEFAULT 0,
    "RefDesResource" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0,
    "FirstConfig" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Libraries" (
    "RefLibrary" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "FullPath" TEXT(255) COLLATE NOCASE DEFAULT ''
);
