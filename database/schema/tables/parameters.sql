CREATE TABLE "Net parameters" (
    "RefNetParameters" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefNet" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 0,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 0,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LocalNet" BOOLEAN DEFAULT 0,
    "DistributedNet" BOOLEAN DEFAULT 1
);

CREATE TABLE "ConnectPara" (
    "RefConnectPara" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefNet" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 0,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 0,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LocalNet" BOOLEAN DEFAULT 0,
    "DistributedNet" BOOLEAN DEFAULT 1
);

CREATE TABLE "ResNetPara" (
    "RefResNetPara" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefNet" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 0,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 0,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LocalNet" BOOLEAN DEFAULT 0,
    "DistributedNet" BOOLEAN DEFAULT 1
);

CREATE TABLE "VarNetPara" (
    "RefVarNetPara" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefNet" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 0,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 0,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT '',
    "LocalNet" BOOLEAN DEFAULT 0,
    "DistributedNet" BOOLEAN DEFAULT 1
);

CREATE TABLE "OEM parameter" (
    "RefOemParameter" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefDevice" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 1,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 1,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "ResPara" (
    "RefPara" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefTarget" INTEGER DEFAULT 0,
    "Number" INTEGER DEFAULT 0,
    "RefFormat" INTEGER DEFAULT 1,
    "Default" TEXT(255) COLLATE NOCASE DEFAULT '',
    "RefAccess" INTEGER DEFAULT 1,
    "SingleTextLine" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of Net parameters" (
    "RefZamNetwork" INTEGER DEFAULT 0,
    "RefNetParameters" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of ConnectPara" (
    "RefConnection" INTEGER DEFAULT 0,
    "RefConnectPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT '',
    "Order" INTEGER DEFAULT 0
);

CREATE TABLE "Instance of ConnectPara for a resource" (
    "RefResource" INTEGER DEFAULT 0,
    "RefConnectPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of ResNetPara" (
    "RefResource" INTEGER DEFAULT 0,
    "RefResNetPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of VarNetPara" (
    "RefDataLink" INTEGER DEFAULT 0,
    "RefVarNetPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of Exported VarNetPara" (
    "RefExportedBindingVar" INTEGER DEFAULT 0,
    "RefInstance" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefVarNetPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of ResPara" (
    "RefResource" INTEGER DEFAULT 0,
    "RefPara" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "Instance of Oem parameters" (
    "RefInstance" INTEGER DEFAULT 0,
    "RefOemParameter" INTEGER DEFAULT 0,
    "Value" TEXT(255) COLLATE NOCASE DEFAULT ''
);

CREATE TABLE "ResTGDNet" (
    "RefResource" INTEGER DEFAULT 0,
    "RefNet" INTEGER DEFAULT 0
);
