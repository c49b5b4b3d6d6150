-- The sample project "Sample": one configuration for the simulator with two
-- resources, each running one program in Structured Text.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Comment", "Status", "DBVersion")
VALUES (1, 'Sample', 'Sample project', 'One configuration, two resources, one ST program per resource', 0, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "SingleTextLine", "RefTarget")
VALUES (1, 1, 'Config1', 'Simulated controller', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb", "SingleTextLine")
VALUES (1, 1, 'Res1', 1, 'Counting');
INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb", "SingleTextLine")
VALUES (2, 1, 'Res2', 2, 'Blinking');
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
INSERT INTO "Resource properties" ("RefResource") VALUES (2);

-- Programs (language 2 ST, localization 4 PRJ), first in their section (a
-- POU of order 0 is a nested one). Their sources lie in
-- <project>/<configuration>/<resource>/<program>.stf.
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (101, 'Counter', 1, 1, 'Counts up to a limit', 2, 4, 1);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (101, 0, 0);
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order")
VALUES (102, 'Blinker', 2, 1, 'Toggles a lamp periodically', 2, 4, 1);
INSERT INTO "Programs" ("RefPOUs", "Order", "RefFather") VALUES (102, 0, 0);
