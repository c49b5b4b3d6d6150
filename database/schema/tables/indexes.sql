-- Indexes of the look-ups that the name checks, the reads of one element and
-- the cascades of deletes make. Every statement is IF NOT EXISTS: the same
-- script brings a project made before them up to date when it is opened.
CREATE INDEX IF NOT EXISTS "IdxResourcesConfigurationName" ON "Resources" ("RefConfiguration", "Name");
CREATE INDEX IF NOT EXISTS "IdxResourcesConfigurationNumber" ON "Resources" ("RefConfiguration", "ResourceNb", "RefResource");
CREATE INDEX IF NOT EXISTS "IdxResourcesNumberKey" ON "Resources" (("ResourceNb" & 65535));
CREATE INDEX IF NOT EXISTS "IdxPOUsResourceName" ON "POUs" ("RefResource", "Name");
CREATE INDEX IF NOT EXISTS "IdxProgramsPOU" ON "Programs" ("RefPOUs");
CREATE INDEX IF NOT EXISTS "IdxFunctionsPOU" ON "Functions" ("RefPOUs");
CREATE INDEX IF NOT EXISTS "IdxFunctionBlocksPOU" ON "Function blocks" ("RefPOUs");
CREATE INDEX IF NOT EXISTS "IdxParametersPOU" ON "Functions and FB Parameters" ("RefPOUs");
CREATE INDEX IF NOT EXISTS "IdxParameterDimensionsParameter" ON "FFB parameters dimension" ("RefParameter", "Order");
CREATE INDEX IF NOT EXISTS "IdxSymbolsOwner" ON "Symbols" ("RefResourcePOU", "RefScope");
CREATE INDEX IF NOT EXISTS "IdxSymbolsName" ON "Symbols" ("Name");
CREATE INDEX IF NOT EXISTS "IdxDimensionSymbol" ON "Dimension" ("RefSymbols");
CREATE INDEX IF NOT EXISTS "IdxComplexInstanceListSimple" ON "ComplexInstanceList" ("RefSpleInstance");
CREATE INDEX IF NOT EXISTS "IdxIOSymbolsSymbol" ON "I/O Symbols" ("RefSymbols");
CREATE INDEX IF NOT EXISTS "IdxArrayDimensionsType" ON "Array type dimension" ("RefDefType", "Order");
CREATE INDEX IF NOT EXISTS "IdxFieldsType" ON "Fields" ("RefDefType", "Order");
CREATE INDEX IF NOT EXISTS "IdxGroupResource" ON "Group" ("RefResource");
CREATE INDEX IF NOT EXISTS "IdxResParaResource" ON "Instance of ResPara" ("RefResource");
CREATE INDEX IF NOT EXISTS "IdxResNetParaResource" ON "Instance of ResNetPara" ("RefResource");
CREATE INDEX IF NOT EXISTS "IdxResTGDNetResource" ON "ResTGDNet" ("RefResource");
CREATE INDEX IF NOT EXISTS "IdxConnectParaResource" ON "Instance of ConnectPara for a resource" ("RefResource");
CREATE INDEX IF NOT EXISTS "IdxSarnelAETagsSymbol" ON "SarnelAETags" ("RefSymbol");
CREATE INDEX IF NOT EXISTS "IdxSarnelAEPositionsTag" ON "SarnelAEPositions" ("RefTag");
CREATE INDEX IF NOT EXISTS "IdxSarnelTrendVariableID" ON "SarnelTrendVariable" ("VariableID");
CREATE INDEX IF NOT EXISTS "IdxSarnelTrendResource" ON "SarnelTrendResource" ("RefNumberResource", "RefNumberTarget");
CREATE INDEX IF NOT EXISTS "IdxExportedBindingVarsGroup" ON "ExportedBindingVars" ("RefExportedBindingGroup");
CREATE INDEX IF NOT EXISTS "IdxExportedBindingVarsSymbol" ON "ExportedBindingVars" ("RefSymbol");
CREATE INDEX IF NOT EXISTS "IdxImportedBindingVarsGroup" ON "ImportedBindingVars" ("RefImportedBindingGroup");
CREATE INDEX IF NOT EXISTS "IdxImportedBindingVarsSymbol" ON "ImportedBindingVars" ("RefSymbolVarTo");
CREATE INDEX IF NOT EXISTS "IdxExportedVarNetParaVariable" ON "Instance of Exported VarNetPara" ("RefExportedBindingVar");
