-- The sample project "Sample": one configuration for the simulator with two
-- resources. Res1 runs a program in each editor's language: Counter in
-- Structured Text, Fill as a sequential function chart, Filling as a flow
-- chart and Main as a function block diagram; Res2 runs Blinker in Structured
-- Text.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Comment", "Status", "DBVersion")
VALUES (1, 'Sample', 'Sample project', 'One configuration, two resources, a program in each language', 0, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "SingleTextLine", "RefTarget")
VALUES (1, 1, 'Config1', 'Simulated controller', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb", "SingleTextLine")
VALUES (1, 1, 'Res1', 1, 'Counting');
INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb", "SingleTextLine")
VALUES (2, 1, 'Res2', 2, 'Blinking');
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
INSERT INTO "Resource properties" ("RefResource") VALUES (2);

-- Programs (language 1 SFC, 2 ST, 5 FBD, 7 FC; localization 4 PRJ), in the
-- order of their section from 1 (a POU of order 0 is a nested one); the
-- charts Fill and Filling follow each other, as the build asks of the main
-- charts of a resource. Their sources lie in
-- <project>/<configuration>/<resource>/<program>.stf.
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (101, 'Counter', 1, 1, 'Counts up to a limit', 2, 4, 1);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (101, 0, 0);
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (102, 'Blinker', 2, 1, 'Toggles a lamp periodically', 2, 4, 1);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (102, 0, 0);
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (120, 'Fill', 1, 1, 'Starts the pump, then waits for a level above 80', 1, 4, 2);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (120, 0, 0);
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (121, 'Filling', 1, 1, 'Starts the pump and waits until the tank is full', 7, 4, 3);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (121, 0, 0);
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (122, 'Main', 1, 1, 'Start lights Lamp through an on-delay timer', 5, 4, 4);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (122, 0, 0);
