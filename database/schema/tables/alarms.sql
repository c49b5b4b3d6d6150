-- Only its presence matters.
CREATE TABLE "Sarnel2000Version" (
    "Version" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "SarnelAETags" (
    "RefTag" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefSymbol" INTEGER,
    "RefDefType" INTEGER,
    "IsEnable" BOOLEAN,
    "IsTagUpdated" BOOLEAN,
    "InputName" TEXT(255) COLLATE NOCASE,
    "EventID" INTEGER,
    "TagName" TEXT(255) COLLATE NOCASE,
    "OldTagName" TEXT(255) COLLATE NOCASE,
    "DownloadID" INTEGER,
    "IsAlarm" BOOLEAN,
    "IsAutoDetect" BOOLEAN,
    "TransientFilter" INTEGER,
    "DeadBand" FLOAT,
    "IsHighHigh" BOOLEAN,
    "HighHighValue" FLOAT,
    "IsHigh" BOOLEAN,
    "HighValue" FLOAT,
    "IsLow" BOOLEAN,
    "LowValue" FLOAT,
    "IsLowLow" BOOLEAN,
    "LowLowValue" FLOAT,
    "IsTransient0-1" BOOLEAN,
    "IsTransient1-0" BOOLEAN,
    "Hysteresis" FLOAT,
    "ROC_Enable" BOOLEAN,
    "ROC_Delta" FLOAT,
    "ROC_Period" INTEGER,
    "DEV_EnableHigh" BOOLEAN,
    "DEV_EnableHihi" BOOLEAN,
    "DEV_SetPoint" FLOAT,
    "DEV_High" FLOAT,
    "DEV_HighHigh" FLOAT
);

CREATE TABLE "SarnelAEPositions" (
    "RefTag" INTEGER,
    "CondType" INTEGER,
    "Position" INTEGER
);

CREATE TABLE "SarnelTrendVariable" (
    "VariableID" INTEGER,
    "VariableName" TEXT(255) COLLATE NOCASE,
    "VarType" INTEGER,
    "RefNumber" INTEGER,
    "CabSize" DOUBLE,
    "FileSize" DOUBLE,
    "Historical" BOOLEAN,
    "Enable" BOOLEAN
);

CREATE TABLE "SarnelTrendResource" (
    "RefNumberResource" INTEGER,
    "RefNumberTarget" INTEGER
);

CREATE TABLE "SarnelAEDataSources" (
    "RefConfiguration" INTEGER,
    "Index" INTEGER,
    "GUID" TEXT(255) COLLATE NOCASE,
    "Priority" INTEGER,
    "DumperPriority" INTEGER,
    "SharedMemSize" INTEGER,
    "FileSize" INTEGER,
    "FileWritingHiLevel" INTEGER,
    "FileWritingLoLevel" INTEGER,
    "OverFlowLogIntervalTime" INTEGER,
    "FlushSharedMemTime" INTEGER,
    "ReconnectionDelay" INTEGER,
    "MaxRecMsg" INTEGER,
    "UploadInterval" INTEGER,
    "IsEnable" BOOLEAN
);

CREATE TABLE "SarnelDataServer" (
    "RefConfiguration" INTEGER,
    "EnableServer" BOOLEAN,
    "PollingPeriod" INTEGER,
    "Password" INTEGER
);

CREATE TABLE "SarnelFailOver" (
    "RefConfiguration" INTEGER,
    "IsEnable" BOOLEAN,
    "IsParallelPortUsed" BOOLEAN,
    "SecondaryIP" TEXT(255) COLLATE NOCASE,
    "SecondaryNode" INTEGER,
    "IsPrimaryActive" BOOLEAN,
    "FieldBusLinkInputPrim" TEXT(255) COLLATE NOCASE,
    "FieldBusLinkOutputPrim" TEXT(255) COLLATE NOCASE,
    "FieldBusLinkInputSec" TEXT(255) COLLATE NOCASE,
    "FieldBusLinkOutputSec" TEXT(255) COLLATE NOCASE,
    "SyncTimeout" INTEGER,
    "ParaInputPrim" TEXT(255) COLLATE NOCASE,
    "ParaOutputPrim" TEXT(255) COLLATE NOCASE,
    "ParaInputSec" TEXT(255) COLLATE NOCASE,
    "ParaOutputSec" TEXT(255) COLLATE NOCASE,
    "ParallelPortAddress" TEXT(255) COLLATE NOCASE,
    "HeartbeatCycle" INTEGER,
    "SecondaryAddress" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "SarnelNetworkDataServer" (
    "RefConfiguration" INTEGER,
    "RefConfRemote" INTEGER,
    "RefZamNetwork" INTEGER
);

CREATE TABLE "SarnelSystemEventIDs" (
    "RefConfiguration" INTEGER,
    "TagName" TEXT(255) COLLATE NOCASE,
    "EventID" INTEGER,
    "IsTagUpdated" BOOLEAN,
    "IsExisting" BOOLEAN
);

CREATE TABLE "SarnelIOManager" (
    "ManagerID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Number" INTEGER,
    "Priority" INTEGER,
    "TraceLevel" TEXT(255) COLLATE NOCASE,
    "TraceLog" TEXT(255) COLLATE NOCASE,
    "RepeatMessageDelay" TEXT(255) COLLATE NOCASE,
    "TickSize" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "SarnelDrivers" (
    "SarnelDriverID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefIOManager" INTEGER,
    "Number" INTEGER,
    "RefProtocol" INTEGER,
    "Priority" INTEGER,
    "Trace" BOOLEAN,
    "TimeOut" BOOLEAN,
    "PropNameDrv1" TEXT(255) COLLATE NOCASE,
    "PropValueDrv1" TEXT(255) COLLATE NOCASE,
    "PropNameDrv2" TEXT(255) COLLATE NOCASE,
    "PropValueDrv2" TEXT(255) COLLATE NOCASE,
    "PropNameDrv3" TEXT(255) COLLATE NOCASE,
    "PropValueDrv3" TEXT(255) COLLATE NOCASE,
    "PropNameDrv4" TEXT(255) COLLATE NOCASE,
    "PropValueDrv4" TEXT(255) COLLATE NOCASE,
    "PropNameDrv5" TEXT(255) COLLATE NOCASE,
    "PropValueDrv5" TEXT(255) COLLATE NOCASE,
    "PropNameDrv6" TEXT(255) COLLATE NOCASE,
    "PropValueDrv6" TEXT(255) COLLATE NOCASE,
    "PropNameDrv7" TEXT(255) COLLATE NOCASE,
    "PropValueDrv7" TEXT(255) COLLATE NOCASE,
    "PropNameDrv8" TEXT(255) COLLATE NOCASE,
    "PropValueDrv8" TEXT(255) COLLATE NOCASE,
    "PropNameDrv9" TEXT(255) COLLATE NOCASE,
    "PropValueDrv9" TEXT(255) COLLATE NOCASE,
    "PropNameDrv10" TEXT(255) COLLATE NOCASE,
    "PropValueDrv10" TEXT(255) COLLATE NOCASE,
    "PropNameDrv11" TEXT(255) COLLATE NOCASE,
    "PropValueDrv11" TEXT(255) COLLATE NOCASE,
    "PropNameDrv12" TEXT(255) COLLATE NOCASE,
    "PropValueDrv12" TEXT(255) COLLATE NOCASE,
    "PropNameDrv13" TEXT(255) COLLATE NOCASE,
    "PropValueDrv13" TEXT(255) COLLATE NOCASE,
    "PropNameDrv14" TEXT(255) COLLATE NOCASE,
    "PropValueDrv14" TEXT(255) COLLATE NOCASE,
    "PropNameDrv15" TEXT(255) COLLATE NOCASE,
    "PropValueDrv15" TEXT(255) COLLATE NOCASE,
    "PropNameDrv16" TEXT(255) COLLATE NOCASE,
    "PropValueDrv16" TEXT(255) COLLATE NOCASE,
    "PropNameDrv17" TEXT(255) COLLATE NOCASE,
    "PropValueDrv17" TEXT(255) COLLATE NOCASE,
    "PropNameDrv18" TEXT(255) COLLATE NOCASE,
    "PropValueDrv18" TEXT(255) COLLATE NOCASE,
    "PropNameDrv19" TEXT(255) COLLATE NOCASE,
    "PropValueDrv19" TEXT(255) COLLATE NOCASE,
    "PropNameDrv20" TEXT(255) COLLATE NOCASE,
    "PropValueDrv20" TEXT(255) COLLATE NOCASE,
    "PropNameDrv21" TEXT(255) COLLATE NOCASE,
    "PropValueDrv21" TEXT(255) COLLATE NOCASE,
    "PropNameDrv22" TEXT(255) COLLATE NOCASE,
    "PropValueDrv22" TEXT(255) COLLATE NOCASE,
    "PropNameDrv23" TEXT(255) COLLATE NOCASE,
    "PropValueDrv23" TEXT(255) COLLATE NOCASE,
    "PropNameDrv24" TEXT(255) COLLATE NOCASE,
    "PropValueDrv24" TEXT(255) COLLATE NOCASE,
    "PropNameDrv25" TEXT(255) COLLATE NOCASE,
    "PropValueDrv25" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "SarnelFieldEquipment" (
    "FieldEquipmentID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefDriver" INTEGER,
    "Number" INTEGER,
    "PropNameDvc1" TEXT(255) COLLATE NOCASE,
    "PropValueDvc1" TEXT(255) COLLATE NOCASE,
    "PropNameDvc2" TEXT(255) COLLATE NOCASE,
    "PropValueDvc2" TEXT(255) COLLATE NOCASE,
    "PropNameDvc3" TEXT(255) COLLATE NOCASE,
    "PropValueDvc3" TEXT(255) COLLATE NOCASE,
    "PropNameDvc4" TEXT(255) COLLATE NOCASE,
    "PropValueDvc4" TEXT(255) COLLATE NOCASE,
    "PropNameDvc5" TEXT(255) COLLATE NOCASE,
    "PropValueDvc5" TEXT(255) COLLATE NOCASE,
    "PropNameDvc6" TEXT(255) COLLATE NOCASE,
    "PropValueDvc6" TEXT(255) COLLATE NOCASE,
    "PropNameDvc7" TEXT(255) COLLATE NOCASE,
    "PropValueDvc7" TEXT(255) COLLATE NOCASE,
    "PropNameDvc8" TEXT(255) COLLATE NOCASE,
    "PropValueDvc8" TEXT(255) COLLATE NOCASE,
    "PropNameDvc9" TEXT(255) COLLATE NOCASE,
    "PropValueDvc9" TEXT(255) COLLATE NOCASE,
    "PropNameDvc10" TEXT(255) COLLATE NOCASE,
    "PropValueDvc10" TEXT(255) COLLATE NOCASE,
    "PropNameDvc11" TEXT(255) COLLATE NOCASE,
    "PropValueDvc11" TEXT(255) COLLATE NOCASE,
    "PropNameDvc12" TEXT(255) COLLATE NOCASE,
    "PropValueDvc12" TEXT(255) COLLATE NOCASE,
    "PropNameDvc13" TEXT(255) COLLATE NOCASE,
    "PropValueDvc13" TEXT(255) COLLATE NOCASE,
    "PropNameDvc14" TEXT(255) COLLATE NOCASE,
    "PropValueDvc14" TEXT(255) COLLATE NOCASE,
    "PropNameDvc15" TEXT(255) COLLATE NOCASE,
    "PropValueDvc15" TEXT(255) COLLATE NOCASE,
    "PropNameDvc16" TEXT(255) COLLATE NOCASE,
    "PropValueDvc16" TEXT(255) COLLATE NOCASE,
    "PropNameDvc17" TEXT(255) COLLATE NOCASE,
    "PropValueDvc17" TEXT(255) COLLATE NOCASE,
    "PropNameDvc18" TEXT(255) COLLATE NOCASE,
    "PropValueDvc18" TEXT(255) COLLATE NOCASE,
    "PropNameDvc19" TEXT(255) COLLATE NOCASE,
    "PropValueDvc19" TEXT(255) COLLATE NOCASE,
    "PropNameDvc20" TEXT(255) COLLATE NOCASE,
    "PropValueDvc20" TEXT(255) COLLATE NOCASE,
    "PropNameDvc21" TEXT(255) COLLATE NOCASE,
    "PropValueDvc21" TEXT(255) COLLATE NOCASE,
    "PropNameDvc22" TEXT(255) COLLATE NOCASE,
    "PropValueDvc22" TEXT(255) COLLATE NOCASE,
    "PropNameDvc23" TEXT(255) COLLATE NOCASE,
    "PropValueDvc23" TEXT(255) COLLATE NOCASE,
    "PropNameDvc24" TEXT(255) COLLATE NOCASE,
    "PropValueDvc24" TEXT(255) COLLATE NOCASE,
    "PropNameDvc25" TEXT(255) COLLATE NOCASE,
    "PropValueDvc25" TEXT(255) COLLATE NOCASE
);

CREATE TABLE "SarnelDevice" (
    "DeviceID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefFieldEquipment" INTEGER,
    "DeviceName" TEXT(255) COLLATE NOCASE,
    "Number" INTEGER,
    "Synchronous" BOOLEAN,
    "RefDefType" INTEGER,
    "Virtual" BOOLEAN
);

CREATE TABLE "SarnelIO" (
    "IoID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "RefDevice" INTEGER,
    "DeviceNumber" INTEGER,
    "RefProtocol" INTEGER,
    "Type" TEXT(255) COLLATE NOCASE,
    "Address" TEXT(255) COLLATE NOCASE,
    "SubAddress" TEXT(255) COLLATE NOCASE,
    "SubElement" TEXT(255) COLLATE NOCASE,
    "FieldData" TEXT(255) COLLATE NOCASE,
    "Debounce" INTEGER,
    "Jitter" INTEGER,
    "DeadBand" INTEGER,
    "ScanPeriod" DOUBLE,
    "RawMin" DOUBLE,
    "RawMax" DOUBLE,
    "RawType" TEXT(255) COLLATE NOCASE,
    "EngMin" DOUBLE,
    "EngMax" DOUBLE,
    "EngUnit" TEXT(255) COLLATE NOCASE,
    "IoChannel" INTEGER,
    "RequestType" TEXT(255) COLLATE NOCASE,
    "RefResource" INTEGER,
    "Variable" TEXT(255) COLLATE NOCASE,
    "Option" BOOLEAN,
    "CustomParameter" TEXT(255) COLLATE NOCASE,
    "ManualOverride" TEXT(255) COLLATE NOCASE,
    "RefSymbols" INTEGER
);

CREATE TABLE "SarnelTrend" (
    "RefNumber" INTEGER,
    "Priority" INTEGER DEFAULT 20,
    "Path" TEXT(255) COLLATE NOCASE DEFAULT '/usr/k4100/trends',
    "RolloverType" INTEGER DEFAULT 0,
    "RolloverParameter1" INTEGER DEFAULT 0,
    "RolloverParameter2" INTEGER DEFAULT 0,
    "RolloverParameter3" INTEGER DEFAULT 0,
    "KeepDays" FLOAT DEFAULT 0,
    "PurgeData" BOOLEAN,
    "IsEnable" BOOLEAN
);

CREATE TABLE "SarnelProtocols" (
    "ProtocolID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Name" TEXT(255) COLLATE NOCASE
);
