-- Name checks: queries that return only names ([Name]), read through Ruk_CName.
-- Variables of a resource are its global variables (scope 1, owned by the
-- resource) and the local variables of its POUs (scope 2, owned by the POU).

-- @query Get same name of POUs and variables
-- @params Resources
SELECT DISTINCT S.Name AS Name
FROM Symbols AS S
WHERE ((S.RefScope = 1 AND S.RefResourcePOU = :Resources)
       OR (S.RefScope = 2 AND S.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)))
  AND S.Name IN (SELECT P.Name FROM POUs AS P WHERE P.RefResource = :Resources)
ORDER BY S.Name;

-- @query Get same name of defined and variables of a resource
-- @params Resources
SELECT DISTINCT S.Name AS Name
FROM Symbols AS S
WHERE ((S.RefScope = 1 AND S.RefResourcePOU = :Resources)
       OR (S.RefScope = 2 AND S.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)))
  AND S.Name IN (SELECT D.Name FROM Defines AS D)
ORDER BY S.Name;

-- @query Get same name of defined and variables
SELECT DISTINCT S.Name AS Name
FROM Symbols AS S
WHERE ifnull(S.RefLibrary, 0) = 0
  AND S.Name IN (SELECT D.Name FROM Defines AS D)
ORDER BY S.Name;

-- @query Get same name of global and local variables
-- @params Resources
SELECT DISTINCT L.Name AS Name
FROM Symbols AS L
WHERE L.RefScope = 2
  AND L.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)
  AND L.Name IN (SELECT G.Name FROM Symbols AS G WHERE G.RefScope = 1 AND G.RefResourcePOU = :Resources)
ORDER BY L.Name;

-- @query Get variables name with no type
-- @params Resources
SELECT S.Name AS Name
FROM Symbols AS S
WHERE ((S.RefScope = 1 AND S.RefResourcePOU = :Resources)
       OR (S.RefScope = 2 AND S.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)))
  AND ifnull(S.RefDefType, 0) = 0
ORDER BY S.RefSymbols;

-- @query Get same name of parameters and global variables
-- @params Resources
SELECT DISTINCT S.Name AS Name
FROM Symbols AS S
WHERE S.RefScope = 1 AND S.RefResourcePOU = :Resources
  AND S.Name IN (SELECT F.Name FROM "Functions and FB Parameters" AS F
                 WHERE F.RefPOUs IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources))
ORDER BY S.Name;

-- @query Get same name of parameters and local variables
-- @params Resources
SELECT DISTINCT S.Name AS Name
FROM Symbols AS S
JOIN POUs AS P ON P.RefPOUs = S.RefResourcePOU
WHERE S.RefScope = 2 AND P.RefResource = :Resources
  AND EXISTS (SELECT 1 FROM "Functions and FB Parameters" AS F
              WHERE F.RefPOUs = S.RefResourcePOU AND F.Name = S.Name)
ORDER BY S.Name;

-- @query Unwired Input and Output variables
-- @params Resources
SELECT S.Name AS Name
FROM Symbols AS S
WHERE S.RefScope = 1 AND S.RefResourcePOU = :Resources
  AND S.RefDirection IN (1, 2)
  AND ifnull(S.Wiring, '') = ''
ORDER BY S.RefSymbols;
