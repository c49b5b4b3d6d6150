-- Code kinds and the simulator target of every new project.

-- Kinds of type code a target may produce besides simulation code.
INSERT INTO "Code" ("RefTypeCode", "Name") VALUES (1, 'TIC code');
INSERT INTO "Code" ("RefTypeCode", "Name") VALUES (2, 'Structured C source code');

-- The simulator: the build looks it up by the name "SIMULATOR" (reference 1
-- stands in for it when no target has that name). Model 1 gives 32-bit
-- addresses; the other numeric columns keep their defaults. Every optional
-- feature is offered. A resource builds simulation code for it by default
-- (resource property "SimulationCode"), so it needs no "Code for target" row.
INSERT INTO "Target" ("RefTarget", "Name", "TargetDescription", "CodeType", "Model", "SingleTextLine", "IsVelmora3", "Features")
VALUES (1, 'SIMULATOR', 'Workbench simulator', '', 1, 'Simulator of the workbench',
        0, 'FeatureLReal=Yes,FeatureLInt=Yes,FeatureUnsigned=Yes,FeaturePassword=Yes,Feature6_1499=Yes,FeatureOptCode=Yes');
