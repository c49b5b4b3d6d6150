-- Name checks: queries that return names ([Name]), read through Ruk_CName.
-- Those that read one table directly return its key ([RefSymbols]) too:
-- without it the record set would read them a second time with the rowid,
-- to find its rows for a write that a check never makes.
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
SELECT S.Name AS Name, S.RefSymbols AS RefSymbols
FROM Symbols AS S
WHERE ((S.RefScope = 1 AND S.RefResourcePOU = :Resources)
       OR (S.RefScope = 2 AND S.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)))
  AND ifnull(S.RefDefType, 0) = 0
ORDER BY S.RefSymbols;

-- @query Get variable with the I/O prefix
-- @params Resources
-- The first variable of the resource, in the order of "Variables for a
-- resource", whose name starts with "_IO" (case-blind) and that is not one
-- of the variables the system makes for I/O channels (RefVarInstance 4).
SELECT S.Name AS Name, S.RefSymbols AS RefSymbols
FROM Symbols AS S
WHERE ((S.RefScope = 1 AND S.RefResourcePOU = :Resources)
       OR (S.RefScope = 2 AND S.RefResourcePOU IN (SELECT P.RefPOUs FROM POUs AS P WHERE P.RefResource = :Resources)))
  AND upper(substr(S.Name, 1, 3)) = '_IO'
  AND ifnull(S.RefVarInstance, 0) <> 4
ORDER BY S.RefScope, S.RefResourcePOU, S.[Order], S.RefSymbols
LIMIT 1;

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
SELECT S.Name AS Name, S.RefSymbols AS RefSymbols
FROM Symbols AS S
WHERE S.RefScope = 1 AND S.RefResourcePOU = :Resources
  AND S.RefDirection IN (1, 2)
  AND ifnull(S.Wiring, '') = ''
ORDER BY S.RefSymbols;

-- Indexed questions of the checks of one element, each answering for that
-- element what the walk over all rows of its owner answers.

-- @query Check name of a POU against the POUs
-- @params Resources, Name, POUs
-- The last POU of the resource, in the order of DsPOUs, that has no name or
-- carries :Name (case-blind) while being another POU; [NoName] tells which
-- (a POU without a name is taken as such first). Each part is one look-up
-- of the index of names.
SELECT [NoName] FROM (
    SELECT 1 AS [NoName], [Order] AS [O], [RefPOUs] AS [K] FROM [POUs]
    WHERE [RefResource] = :Resources AND [Name] IS NULL
    UNION ALL
    SELECT 1, [Order], [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources AND [Name] = ''
    UNION ALL
    SELECT 0, [Order], [RefPOUs] FROM [POUs]
    WHERE [RefResource] = :Resources AND [Name] = :Name AND [RefPOUs] <> :POUs)
ORDER BY [O] DESC, [K] DESC, [NoName] DESC
LIMIT 1;

-- @query Check name of a POU against the variables
-- @params Resources, Name
-- A variable of the resource (global, or local to one of its POUs) named
-- :Name (case-blind).
SELECT 1 AS [Found]
FROM [Symbols] AS S
WHERE (S.[Name] = :Name OR (:Name = '' AND S.[Name] IS NULL))
  AND ((S.[RefScope] = 1 AND S.[RefResourcePOU] = :Resources)
       OR (S.[RefScope] = 2 AND EXISTS (SELECT 1 FROM [POUs] AS P
                                        WHERE P.[RefPOUs] = S.[RefResourcePOU] AND P.[RefResource] = :Resources)))
LIMIT 1;

-- @query Check name of a resource
-- @params Configuration, Resources
-- The resource as stored, the first other resource of its configuration (in
-- the order of DsResources: by number, those without one first, then by
-- key) that carries its name (case-blind), the one before it in that order
-- and the last one. The first other one is found through the index of
-- names as the least of its key among those without a number, else the
-- least of number and key together, so that no sort is needed.
SELECT R.[Name] AS [Name], R.[ResourceNb] AS [ResourceNb],
       O.[Name] AS [OtherName], O.[ResourceNb] AS [OtherNb], O.[RefResource] AS [OtherRef],
       (SELECT P.[Name] FROM [Resources] AS P
        WHERE P.[RefConfiguration] = :Configuration
          AND (P.[ResourceNb], P.[RefResource]) < (R.[ResourceNb], R.[RefResource])
        ORDER BY P.[ResourceNb] DESC, P.[RefResource] DESC LIMIT 1) AS [PreviousName],
       (SELECT P.[Name] FROM [Resources] AS P WHERE P.[RefConfiguration] = :Configuration
        ORDER BY P.[ResourceNb] DESC, P.[RefResource] DESC LIMIT 1) AS [LastName]
FROM [Resources] AS R
LEFT JOIN [Resources] AS O ON O.[RefResource] = COALESCE(
       (SELECT D.[RefResource] FROM [Resources] AS D
        WHERE D.[RefConfiguration] = :Configuration AND D.[Name] = R.[Name] AND D.[RefResource] <> R.[RefResource]
          AND +D.[ResourceNb] IS NULL
        GROUP BY D.[RefConfiguration] HAVING MIN(D.[RefResource]) IS NOT NULL),
       (SELECT D.[RefResource] FROM [Resources] AS D
        WHERE D.[RefConfiguration] = :Configuration AND D.[Name] = R.[Name] AND D.[RefResource] <> R.[RefResource]
          AND +D.[ResourceNb] IS NOT NULL
        GROUP BY D.[RefConfiguration] HAVING MIN(D.[ResourceNb] * 4294967296 + D.[RefResource]) IS NOT NULL))
WHERE R.[RefResource] = :Resources AND R.[RefConfiguration] = :Configuration;

-- @query Check number of a resource
-- @params Number, Name
-- A resource of the project (of a configuration that exists) whose number
-- has the same low 16 bits as :Number and whose name is not exactly :Name.
SELECT 1 AS [Found]
FROM [Resources] INNER JOIN [Configurations] ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
WHERE ([Resources].[ResourceNb] & 65535) = (:Number & 65535)
  AND IFNULL([Resources].[Name], '') COLLATE BINARY <> :Name
LIMIT 1;
