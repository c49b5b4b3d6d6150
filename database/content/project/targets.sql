-- Code kinds and the simulator target of every new project.

-- Kinds of type code a target may produce besides simulation code.
INSERT INTO "Code" ("RefTypeCode", "Name") VALUES (1, 'TIC code');
INSERT INTO "Code" ("RefTypeCode", "Name") VALUES (2, 'Structured C source code');

-- The simulator: the build looks it up by the name "SIMULATOR" (reference 1
-- stands in for it when no target has that name). Model 1 gives 32-bit
-- addresses in one block of the whole address range. "SM", the room of a
-- resource for its constants and temporary variables, is the largest the
-- target page accepts (1 MiB; the column's default of 4 KiB holds the
-- constants of a few hundred library POUs, not of a library used whole):
-- it lies within the simulator's memory of a resource (64 MiB) with room
-- for the variables. The other numeric columns keep their defaults. Every
-- optional feature is offered. A resource builds simulation code for it by
-- default (resource property "SimulationCode"); the TIC code it runs as a
-- target on its TCP/IP port is offered by its target definition
-- (targets/SIMULATOR.txt), imported into every project.
INSERT INTO "Target" ("RefTarget", "Name", "TargetDescription", "CodeType", "Model", "SM", "SingleTextLine", "IsVelmora3", "Features")
VALUES (1, 'SIMULATOR', 'Workbench simulator', '', 1, 1048576, 'Simulator of the workbench',
        0, 'FeatureLReal=Yes,FeatureLInt=Yes,FeatureUnsigned=Yes,FeaturePassword=Yes,Feature6_1499=Yes,FeatureOptCode=Yes');
