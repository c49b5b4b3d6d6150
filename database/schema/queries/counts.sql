-- Stored queries of the POUs joined with their function or function-block
-- rows, of the POU and group choices of the grids, of the instances of a
-- POU, of the variable groups of a resource, and of the duplicate-name
-- counts that the name checks run.
-- Localizations: 1 system, 2 C, 3 library, 4 project, 5 standard.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query Get POUs and father
-- @params Resources
-- The POUs of the resource with the father and order of their program or
-- function-block row (null when the POU has none), and the password columns
-- a build takes from each POU.
SELECT [POUs].[RefPOUs] AS [RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [DsPOUs.Order],
       [Programs].[RefFather] AS [Programs.RefFather], [Programs].[Order] AS [Programs.Order],
       [Function blocks].[RefFather] AS [Function blocks.RefFather],
       [Function blocks].[Order] AS [Function blocks.Order],
       [POUs].[GenerateDebugInfo] AS [GenerateDebugInfo],
       [POUs].[GenerateSymbMon] AS [GenerateSymbMon], [POUs].[RefPOUGroup] AS [RefPOUGroup],
       [POUs].[Password] AS [Password], [POUs].[UseResPassword] AS [UseResPassword]
FROM [POUs]
     LEFT JOIN [Programs] ON [Programs].[RefPOUs] = [POUs].[RefPOUs]
     LEFT JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefResource] = :Resources
ORDER BY [POUs].[Order], [POUs].[RefPOUs];

-- @query POUFunctionBlocks
-- @params Resources
-- The function blocks of the resource.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [POUs.Order], [Function blocks].[s_GUID] AS [s_GUID],
       [Function blocks].[RefPOUs] AS [Function blocks.RefPOUs],
       [Function blocks].[IdentifierNb] AS [IdentifierNb], [Function blocks].[Help] AS [Help],
       [Function blocks].[Keyword] AS [Keyword],
       [Function blocks].[InitInstance] AS [InitInstance], [Function blocks].[CRC] AS [CRC],
       [Function blocks].[strCRC] AS [strCRC], [Function blocks].[RefFather] AS [RefFather],
       [Function blocks].[Order] AS [Function blocks.Order],
       [Function blocks].[SFCFactor] AS [SFCFactor],
       [Function blocks].[SymbMonExtraBytes] AS [SymbMonExtraBytes],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefResource] = :Resources
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query POUFunctionBlocksStd
-- The standard function blocks.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [POUs.Order], [Function blocks].[s_GUID] AS [s_GUID],
       [Function blocks].[RefPOUs] AS [Function blocks.RefPOUs],
       [Function blocks].[IdentifierNb] AS [IdentifierNb], [Function blocks].[Help] AS [Help],
       [Function blocks].[Keyword] AS [Keyword],
       [Function blocks].[InitInstance] AS [InitInstance], [Function blocks].[CRC] AS [CRC],
       [Function blocks].[strCRC] AS [strCRC], [Function blocks].[RefFather] AS [RefFather],
       [Function blocks].[Order] AS [Function blocks.Order],
       [Function blocks].[SFCFactor] AS [SFCFactor],
       [Function blocks].[SymbMonExtraBytes] AS [SymbMonExtraBytes],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefLocalization] = 5 AND [POUs].[RefPOUtype] = 3
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get POUFunctionBlocks for target
-- @params Target
-- The function blocks that the target offers through its POU list.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [POUs.Order], [Function blocks].[s_GUID] AS [s_GUID],
       [Function blocks].[RefPOUs] AS [Function blocks.RefPOUs],
       [Function blocks].[IdentifierNb] AS [IdentifierNb], [Function blocks].[Help] AS [Help],
       [Function blocks].[Keyword] AS [Keyword],
       [Function blocks].[InitInstance] AS [InitInstance], [Function blocks].[CRC] AS [CRC],
       [Function blocks].[strCRC] AS [strCRC], [Function blocks].[RefFather] AS [RefFather],
       [Function blocks].[Order] AS [Function blocks.Order],
       [Function blocks].[SFCFactor] AS [SFCFactor],
       [Function blocks].[SymbMonExtraBytes] AS [SymbMonExtraBytes],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs]
     INNER JOIN [TargetPOUList] ON [TargetPOUList].[RefPOU] = [POUs].[RefPOUs]
WHERE [TargetPOUList].[RefTarget] = :Target
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query POUFunctions
-- @params Resources
-- The functions of the resource.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [Order], [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [RefDefType], [Functions].[IdentifierNb] AS [IdentifierNb],
       [Functions].[Help] AS [Help], [Functions].[Keyword] AS [Keyword],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefResource] = :Resources
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query POUFunctionsStd
-- The standard functions.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [Order], [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [RefDefType], [Functions].[IdentifierNb] AS [IdentifierNb],
       [Functions].[Help] AS [Help], [Functions].[Keyword] AS [Keyword],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefLocalization] = 5 AND [POUs].[RefPOUtype] = 2
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get POUFunctions for target
-- @params Target
-- The functions that the target offers through its POU list.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [Order], [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [RefDefType], [Functions].[IdentifierNb] AS [IdentifierNb],
       [Functions].[Help] AS [Help], [Functions].[Keyword] AS [Keyword],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
     INNER JOIN [TargetPOUList] ON [TargetPOUList].[RefPOU] = [POUs].[RefPOUs]
WHERE [TargetPOUList].[RefTarget] = :Target AND [POUs].[RefPOUtype] = 2
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get System POUs
-- The system functions.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [Order], [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [RefDefType], [Functions].[IdentifierNb] AS [IdentifierNb],
       [Functions].[Help] AS [Help], [Functions].[Keyword] AS [Keyword],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
WHERE [POUs].[RefLocalization] = 1
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query Get conversion from type direction and target
-- @params DefinitionType, Direction, Target
-- The conversion functions (POU type 4) that the target offers for the type
-- in the direction; a conversion of direction 3 serves input and output.
SELECT [POUs].[RefPOUs] AS [POUs.RefPOUs], [POUs].[Name] AS [Name],
       [POUs].[RefResource] AS [RefResource], [POUs].[RefPOUtype] AS [RefPOUtype],
       [POUs].[SingleTextLine] AS [SingleTextLine], [POUs].[Comment] AS [Comment],
       [POUs].[RefLanguage] AS [RefLanguage], [POUs].[RefLocalization] AS [RefLocalization],
       [POUs].[Order] AS [Order], [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [RefDefType], [Functions].[IdentifierNb] AS [IdentifierNb],
       [Functions].[Help] AS [Help], [Functions].[Keyword] AS [Keyword],
       [POUs].[GroupName] AS [GroupName]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
     INNER JOIN [TargetPOUList] ON [TargetPOUList].[RefPOU] = [POUs].[RefPOUs]
WHERE [TargetPOUList].[RefTarget] = :Target AND [POUs].[RefPOUtype] = 4
  AND [Functions].[RefDefType] = :DefinitionType
  AND ([Functions].[ConvDirection] = :Direction OR [Functions].[ConvDirection] = 3)
ORDER BY [POUs].[Name], [POUs].[RefPOUs];

-- @query FB standard as parameters
-- The standard function blocks as type choices.
SELECT [RefPOUs], [Name], [SingleTextLine]
FROM [POUs]
WHERE [RefLocalization] = 5 AND [RefPOUtype] = 3
ORDER BY [Name], [RefPOUs];

-- @query POU as parameters
-- @params Resources
-- The POUs of the resource as scope choices.
SELECT [RefPOUs], [Name]
FROM [POUs]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefPOUs];

-- @query Select a POU as parameter
-- @params POUs
SELECT [RefPOUs], [Name]
FROM [POUs]
WHERE [RefPOUs] = :POUs;

-- @query Function blocks for a project
-- The function blocks of the project itself (not those of the system, of C,
-- of libraries or the standard ones).
SELECT [RefPOUs], [Name]
FROM [POUs]
WHERE [RefPOUtype] = 3 AND [RefLocalization] NOT IN (1, 2, 3, 5)
ORDER BY [Name], [RefPOUs];

-- @query Get instance of POU
-- @params DefinitionType, POUs
-- The instances of the block [DefinitionType] declared in the POU [POUs].
SELECT [Name], [RefSymbols]
FROM [Symbols]
WHERE [RefVarInstance] = 2 AND [RefDefType] = :DefinitionType
  AND [RefScope] = 2 AND [RefResourcePOU] = :POUs
ORDER BY [Order], [RefSymbols];

-- @query Get all instances of a POU for a resource
-- @params DefinitionType, Resources
-- The instances of the block [DefinitionType] in the resource: its global
-- ones and the local ones of its POUs, with the name of the POU.
SELECT [Symbols].[RefSymbols] AS [RefSymbols], [Symbols].[Name] AS [Symbols.Name],
       [Symbols].[RefVarInstance] AS [RefVarInstance],
       [Symbols].[RefResourcePOU] AS [RefResourcePOU], [Symbols].[RefScope] AS [RefScope],
       [Symbols].[SingleTextLine] AS [SingleTextLine], [Symbols].[Alias] AS [Alias],
       [Symbols].[RefDefType] AS [RefDefType], [Symbols].[StringSize] AS [StringSize],
       [Symbols].[RefAttribute] AS [RefAttribute], [Symbols].[RefDirection] AS [RefDirection],
       [Symbols].[RefGroup] AS [RefGroup], [Symbols].[Wiring] AS [Wiring],
       [Symbols].[UserAddress] AS [UserAddress], [Symbols].[IsRetain] AS [IsRetain],
       [Symbols].[InitialValue] AS [InitialValue], [Symbols].[Order] AS [Order],
       [Symbols].[HasDimension] AS [HasDimension], [Symbols].[RefLibrary] AS [RefLibrary],
       [Symbols].[Hook] AS [Hook], [POUs].[Name] AS [POUs.Name]
FROM [Symbols]
     LEFT JOIN [POUs] ON [Symbols].[RefScope] = 2 AND [POUs].[RefPOUs] = [Symbols].[RefResourcePOU]
WHERE [Symbols].[RefVarInstance] = 2 AND [Symbols].[RefDefType] = :DefinitionType
  AND (([Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources)
       OR ([Symbols].[RefScope] = 2 AND [POUs].[RefResource] = :Resources))
ORDER BY [Symbols].[RefScope], [Symbols].[RefResourcePOU], [Symbols].[Order],
         [Symbols].[RefSymbols];

-- @query DsGroups
-- @params Resources
SELECT [RefGroup], [RefResource], [Name], [SingleTextLine], [Order]
FROM [Group]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefGroup];

-- @query Select a group
-- @params Group
SELECT [RefGroup], [RefResource], [Name], [SingleTextLine], [Order]
FROM [Group]
WHERE [RefGroup] = :Group;

-- @query Group as parameters
-- @params Resources
SELECT [RefGroup], [Name]
FROM [Group]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefGroup];

-- @query Count duplicate global variables
-- @params Resources
-- The names that more than one global variable of the resource carries, and
-- the empty name when a variable has none (names compare without regard to
-- case); the empty name comes first.
SELECT COUNT(*) AS [NbSameName], [Name]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources
GROUP BY [Name]
HAVING COUNT(*) > 1 OR [Name] = ''
ORDER BY [Name];

-- @query Count duplicate local variables
-- @params Resources
-- The names that more than one local variable of one POU of the resource
-- carries.
SELECT COUNT(*) AS [NbSameName], [Symbols].[Name] AS [Name]
FROM [Symbols]
     INNER JOIN [POUs] ON [POUs].[RefPOUs] = [Symbols].[RefResourcePOU]
WHERE [Symbols].[RefScope] = 2 AND [POUs].[RefResource] = :Resources
GROUP BY [Symbols].[RefResourcePOU], [Symbols].[Name]
HAVING COUNT(*) > 1
ORDER BY [Symbols].[Name];

-- @query Count duplicate POUs
-- @params Resources
-- The names that more than one POU of the resource carries, and the empty
-- name when a POU has none; the empty name comes first.
SELECT COUNT(*) AS [NbSameName], [Name]
FROM [POUs]
WHERE [RefResource] = :Resources
GROUP BY [Name]
HAVING COUNT(*) > 1 OR [Name] = ''
ORDER BY [Name];

-- @query Count duplicate defines
-- The defined words that appear more than once, and the empty word when a
-- row has none; the empty word comes first.
SELECT COUNT(*) AS [NbSameName], [Name]
FROM [Defines]
GROUP BY [Name]
HAVING COUNT(*) > 1 OR [Name] = ''
ORDER BY [Name];
