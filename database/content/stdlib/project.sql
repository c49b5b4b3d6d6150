-- The project row of the standard library database.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'StdLibrary', 'Standard library', 0, '${DB_VERSION}');
