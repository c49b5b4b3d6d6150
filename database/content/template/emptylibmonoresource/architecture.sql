-- Template "emptylibmonoresource": a library (project row Status 1) of one
-- configuration with one resource for a user's target, used as
-- "emptyprjmonoresource" is by the generation-3 import.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'emptylibmonoresource', 'Library 1 configuration, 1 resource, user target', 1, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "RefTarget")
VALUES (1, 1, 'Config1', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb")
VALUES (1, 1, 'Resource1', 1);
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
