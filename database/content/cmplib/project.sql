-- The component library holds no component yet: only its project row.
INSERT INTO "Project" ("RefProject", "Name", "SingleTextLine", "Status", "DBVersion")
VALUES (1, 'CmpLibrary', 'Component library', 0, '${DB_VERSION}');
