-- Template "emptyprjmonoresource": a project of one configuration with one
-- resource for a user's target. The generation-3 import creates its projects
-- from it, deletes the resource and imports the converted one in its place;
-- the configuration is given the converted project's target afterwards.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'emptyprjmonoresource', 'Project 1 configuration, 1 resource, user target', 0, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "RefTarget")
VALUES (1, 1, 'Config1', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb")
VALUES (1, 1, 'Resource1', 1);
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
