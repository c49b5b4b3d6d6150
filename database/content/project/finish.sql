-- Runs last into every project database.
--
-- POU keys up to 75 are taken for built-in blocks (a block instance whose
-- POU key is 75 or less counts as a standard block). New POUs of a project
-- are numbered from 101 on, whatever the standard library holds.
INSERT INTO "sqlite_sequence" ("name", "seq")
SELECT 'POUs', 100 WHERE NOT EXISTS (SELECT 1 FROM "sqlite_sequence" WHERE "name" = 'POUs');
UPDATE "sqlite_sequence" SET "seq" = 100 WHERE "name" = 'POUs' AND "seq" < 100;
