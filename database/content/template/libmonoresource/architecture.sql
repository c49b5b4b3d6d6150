-- Template "libmonoresource": a library (project row Status 1) of one
-- configuration with one resource, built for the simulator.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'libmonoresource', 'Library 1 configuration, 1 resource', 1, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "RefTarget")
VALUES (1, 1, 'Config1', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb")
VALUES (1, 1, 'Resource1', 1);
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
