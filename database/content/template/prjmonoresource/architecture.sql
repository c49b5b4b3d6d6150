-- Template "prjmonoresource": a project of one configuration with one
-- resource, built for the simulator. A new project copies this folder; the
-- workbench then rewrites the project row with the new name and comment.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'prjmonoresource', 'Project 1 configuration, 1 resource', 0, '${DB_VERSION}');

INSERT INTO "Configurations" ("RefConfiguration", "RefProject", "Name", "RefTarget")
VALUES (1, 1, 'Config1', 1);

INSERT INTO "Resources" ("RefResource", "RefConfiguration", "Name", "ResourceNb")
VALUES (1, 1, 'Resource1', 1);
INSERT INTO "Resource properties" ("RefResource") VALUES (1);
