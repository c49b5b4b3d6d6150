-- Stored queries of the POU tables: the POUs, the program hierarchy, the
-- POUs each target offers and the list of POU types.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query DsPOUs
-- @params Resources
SELECT [RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],
       [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon],
       [Password], [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName],
       [RefPOUGroup]
FROM [POUs]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefPOUs];

-- @query Get POUs of project named
-- @params Name
-- The POUs of the project's resources that have the name (ASCII case
-- aside, as "IdxPOUsLowerName" holds it), resource by resource in the order of "Get all resources of
-- project", each resource's in the order of DsPOUs.
SELECT [POUs].[RefPOUs] AS [RefPOUs], [POUs].[Name] AS [Name], [POUs].[RefResource] AS [RefResource],
       [POUs].[RefPOUtype] AS [RefPOUtype], [POUs].[SingleTextLine] AS [SingleTextLine],
       [POUs].[Comment] AS [Comment], [POUs].[RefLanguage] AS [RefLanguage],
       [POUs].[RefLocalization] AS [RefLocalization], [POUs].[Order] AS [Order],
       [POUs].[GenerateDebugInfo] AS [GenerateDebugInfo], [POUs].[GenerateSymbMon] AS [GenerateSymbMon],
       [POUs].[Password] AS [Password], [POUs].[Encrypted] AS [Encrypted],
       [POUs].[UseResPassword] AS [UseResPassword], [POUs].[VSCStatus] AS [VSCStatus],
       [POUs].[Is1499] AS [Is1499], [POUs].[GroupName] AS [GroupName], [POUs].[RefPOUGroup] AS [RefPOUGroup]
FROM [POUs]
     INNER JOIN [Resources] ON [Resources].[RefResource] = [POUs].[RefResource]
     INNER JOIN [Configurations] ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
WHERE lower([POUs].[Name]) = lower(:Name)
ORDER BY [Resources].[RefConfiguration], [Resources].[ResourceNb], [Resources].[RefResource],
         [POUs].[Order], [POUs].[RefPOUs];

-- @query POU names and kinds
-- @params Resources
-- The key, name and kind of the POUs of the resource, in the order of
-- DsPOUs: what the name and parameter checks take of each POU.
SELECT [RefPOUs], [Name], [RefPOUtype]
FROM [POUs]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefPOUs];

-- @query Select a POU
-- @params POUs
SELECT [RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],
       [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon],
       [Password], [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName],
       [RefPOUGroup]
FROM [POUs]
WHERE [RefPOUs] = :POUs;

-- @query Get POUs for target
-- @params Target
-- The POUs that the target lists in "TargetPOUList".
SELECT [POUs].[RefPOUs], [POUs].[Name], [POUs].[RefResource], [POUs].[RefPOUtype],
       [POUs].[SingleTextLine], [POUs].[Comment], [POUs].[RefLanguage],
       [POUs].[RefLocalization], [POUs].[Order], [POUs].[GenerateDebugInfo],
       [POUs].[GenerateSymbMon], [POUs].[Password], [POUs].[Encrypted],
       [POUs].[UseResPassword], [POUs].[VSCStatus], [POUs].[Is1499], [POUs].[GroupName],
       [POUs].[RefPOUGroup]
FROM [POUs]
     INNER JOIN [TargetPOUList] ON [TargetPOUList].[RefPOU] = [POUs].[RefPOUs]
WHERE [TargetPOUList].[RefTarget] = :Target
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get C POU for Target
-- @params Target
-- The C POUs (localization 2) that the target lists in "TargetPOUList".
SELECT [POUs].[RefPOUs], [POUs].[Name], [POUs].[RefResource], [POUs].[RefPOUtype],
       [POUs].[SingleTextLine], [POUs].[Comment], [POUs].[RefLanguage],
       [POUs].[RefLocalization], [POUs].[Order], [POUs].[GenerateDebugInfo],
       [POUs].[GenerateSymbMon], [POUs].[Password], [POUs].[Encrypted],
       [POUs].[UseResPassword], [POUs].[VSCStatus], [POUs].[Is1499], [POUs].[GroupName],
       [POUs].[RefPOUGroup]
FROM [POUs]
     INNER JOIN [TargetPOUList] ON [TargetPOUList].[RefPOU] = [POUs].[RefPOUs]
WHERE [TargetPOUList].[RefTarget] = :Target AND [POUs].[RefLocalization] = 2
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get standard and C POUs
-- The POUs that the system brings along rather than the project or a
-- library: the C (2) and standard (5) localizations.
SELECT [RefPOUs], [Name], [RefResource], [RefPOUtype], [SingleTextLine], [Comment],
       [RefLanguage], [RefLocalization], [Order], [GenerateDebugInfo], [GenerateSymbMon],
       [Password], [Encrypted], [UseResPassword], [VSCStatus], [Is1499], [GroupName],
       [RefPOUGroup]
FROM [POUs]
WHERE [RefLocalization] IN (2, 5)
ORDER BY [RefPOUs];

-- @query Select a program
-- @params POUs
SELECT [RefPOUs], [Order], [RefFather]
FROM [Programs]
WHERE [RefPOUs] = :POUs;

-- @query Get all TargetPOUList
SELECT [RefTarget], [RefPOU]
FROM [TargetPOUList]
ORDER BY [RefTarget], [RefPOU];

-- @query Select a TargetPOUList
-- @params Target, POUs
SELECT [RefTarget], [RefPOU]
FROM [TargetPOUList]
WHERE [RefTarget] = :Target AND [RefPOU] = :POUs;

-- @query Get list of POUs for target
-- @params Target
SELECT [RefTarget], [RefPOU]
FROM [TargetPOUList]
WHERE [RefTarget] = :Target
ORDER BY [RefPOU];

-- @query Get list of target for POU
-- @params POUs
SELECT [RefTarget], [RefPOU]
FROM [TargetPOUList]
WHERE [RefPOU] = :POUs
ORDER BY [RefTarget];

-- @query POU type in Zam
SELECT [RefPOUType], [Name], [SingleTextLine]
FROM [POUs type]
ORDER BY [RefPOUType];
