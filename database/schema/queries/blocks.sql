-- Stored queries of the functions and function blocks of a project: tables
-- "Functions", "Function blocks", their interface "Functions and FB
-- Parameters" and the bounds of array parameters ("FFB parameters
-- dimension").
-- Each returns the columns of the record set that reads it, in its binding
-- order. Parameter kinds (RefParamInstance): 1 a typed parameter, 2 an
-- instance of a function block (RefDefType is then the block's POU).
-- Queries that the delete cascades walk read one table only, so that the
-- record under the cursor can be deleted.

-- @query Select a function
-- @params POUs
SELECT [s_GUID], [RefPOUs], [RefDefType], [IdentifierNb], [Help], [Keyword], [ConvDirection]
FROM [Functions]
WHERE [RefPOUs] = :POUs;

-- @query Select a FB
-- @params POUs
SELECT [s_GUID], [RefPOUs], [IdentifierNb], [Help], [Keyword], [InitInstance], [CRC], [strCRC],
       [RefFather], [Order], [SFCFactor], [SymbMonExtraBytes]
FROM [Function blocks]
WHERE [RefPOUs] = :POUs;

-- @query Parameters of a function and FB
-- @params POUs
-- The interface of one POU, in the order of the directions, then by
-- position.
SELECT [Functions and FB Parameters].[RefParameter], [Functions and FB Parameters].[RefPOUs],
       [Functions and FB Parameters].[Name], [Functions and FB Parameters].[ShortName],
       [Functions and FB Parameters].[RefDefType], [Functions and FB Parameters].[RefParDirection],
       [Functions and FB Parameters].[Extend], [Functions and FB Parameters].[NbMaxExtend],
       [Functions and FB Parameters].[SingleTextLine], [Functions and FB Parameters].[StringSize],
       [Functions and FB Parameters].[Order], [Functions and FB Parameters].[RefParamInstance],
       [Functions and FB Parameters].[InitValue], [Functions and FB Parameters].[RefLibrary]
FROM [Functions and FB Parameters]
     LEFT JOIN [Parameter direction]
            ON [Parameter direction].[RefParDirection] = [Functions and FB Parameters].[RefParDirection]
WHERE [Functions and FB Parameters].[RefPOUs] = :POUs
ORDER BY [Parameter direction].[Order], [Functions and FB Parameters].[RefParDirection],
         [Functions and FB Parameters].[Order], [Functions and FB Parameters].[RefParameter];

-- @query Get parameters from a POU
-- @params POUs
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefPOUs] = :POUs
ORDER BY [Order], [RefParameter];

-- @query Get parameters instance of POU
-- @params POUs
-- The function-block instances among the parameters of one POU.
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefPOUs] = :POUs AND [RefParamInstance] = 2
ORDER BY [Order], [RefParameter];

-- @query Get parameters instance for FB of POU
-- @params DefinitionType, POUs
-- The instances of the function block [DefinitionType] among the parameters
-- of the POU [POUs].
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefParamInstance] = 2 AND [RefDefType] = :DefinitionType AND [RefPOUs] = :POUs
ORDER BY [Order], [RefParameter];

-- @query Get functions and FB parameters for a resource
-- @params Resources
-- The parameters of the functions and function blocks of the resource.
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefPOUs] IN (SELECT [RefPOUs] FROM [POUs]
                    WHERE [RefResource] = :Resources AND [RefPOUtype] IN (2, 3, 4))
ORDER BY [RefPOUs], [Order], [RefParameter];

-- @query Get all parameters for a resource
-- @params Resources
-- The parameters of every POU of the resource.
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefPOUs] IN (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)
ORDER BY [RefPOUs], [Order], [RefParameter];

-- @query FFBParameters for type
-- @params DefinitionType
-- Every typed parameter (kind 1) declared with the data type.
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefParamInstance] = 1 AND [RefDefType] = :DefinitionType
ORDER BY [RefPOUs], [Order], [RefParameter];

-- @query FBparameters instance of FB
-- @params DefinitionType
-- Every instance parameter (kind 2) of the function block [DefinitionType].
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [RefDefType], [RefParDirection],
       [Extend], [NbMaxExtend], [SingleTextLine], [StringSize], [Order], [RefParamInstance],
       [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefParamInstance] = 2 AND [RefDefType] = :DefinitionType
ORDER BY [RefPOUs], [Order], [RefParameter];

-- @query Get dimension from FFB parameters
-- @params Parameters
SELECT [RefParameter], [Start], [End], [Order]
FROM [FFB parameters dimension]
WHERE [RefParameter] = :Parameters
ORDER BY [Order];

-- @query Hidden parameters
-- @params POUs
-- The hidden parameters (direction 2) of a POU with the name of their type:
-- the data type, or the block's POU for an instance parameter.
SELECT [Functions and FB Parameters].[RefParameter], [Functions and FB Parameters].[RefPOUs],
       [Functions and FB Parameters].[Name], [Functions and FB Parameters].[Order],
       [Functions and FB Parameters].[RefDefType], [Functions and FB Parameters].[RefParDirection],
       [Functions and FB Parameters].[ShortName], [Functions and FB Parameters].[Extend],
       [Functions and FB Parameters].[NbMaxExtend], [Functions and FB Parameters].[SingleTextLine],
       [Functions and FB Parameters].[InitValue], [Functions and FB Parameters].[StringSize],
       [Functions and FB Parameters].[RefParamInstance],
       IFNULL(CASE WHEN [Functions and FB Parameters].[RefParamInstance] = 2
                   THEN [BlockPOU].[Name] ELSE [Definition type].[Name] END, '') AS [TypeName]
FROM [Functions and FB Parameters]
     LEFT JOIN [Definition type]
            ON [Definition type].[RefDefType] = [Functions and FB Parameters].[RefDefType]
     LEFT JOIN [POUs] AS [BlockPOU]
            ON [BlockPOU].[RefPOUs] = [Functions and FB Parameters].[RefDefType]
WHERE [Functions and FB Parameters].[RefParDirection] = 2
  AND [Functions and FB Parameters].[RefPOUs] = :POUs
ORDER BY [Functions and FB Parameters].[Order], [Functions and FB Parameters].[RefParameter];

-- @query Functions and parameters for a resource
-- @params Resources
-- The functions of the resource, one row per parameter and dimension of a
-- parameter (a function without parameters gives one row with null
-- parameter columns).
SELECT [POUs].[Name] AS [POUs.Name], [POUs].[RefLocalization], [Functions].[s_GUID],
       [Functions].[RefPOUs] AS [Functions.RefPOUs],
       [Functions].[RefDefType] AS [Functions.RefDefType],
       [Functions].[IdentifierNb], [Functions].[Help], [Functions].[Keyword],
       [Functions and FB Parameters].[RefParameter],
       [Functions and FB Parameters].[RefPOUs] AS [Functions and FB Parameters.RefPOUs],
       [Functions and FB Parameters].[Name] AS [Functions and FB Parameters.Name],
       [Functions and FB Parameters].[Order],
       [Functions and FB Parameters].[RefDefType] AS [Functions and FB Parameters.RefDefType],
       [Functions and FB Parameters].[RefParDirection], [Functions and FB Parameters].[ShortName],
       [Functions and FB Parameters].[Extend], [Functions and FB Parameters].[NbMaxExtend],
       [Functions and FB Parameters].[SingleTextLine], [Functions and FB Parameters].[StringSize],
       [Functions and FB Parameters].[RefParamInstance], [Functions and FB Parameters].[InitValue],
       [Functions and FB Parameters].[RefLibrary],
       [FFB parameters dimension].[Start], [FFB parameters dimension].[End]
FROM [POUs]
     INNER JOIN [Functions] ON [Functions].[RefPOUs] = [POUs].[RefPOUs]
     LEFT JOIN [Functions and FB Parameters]
            ON [Functions and FB Parameters].[RefPOUs] = [POUs].[RefPOUs]
     LEFT JOIN [FFB parameters dimension]
            ON [FFB parameters dimension].[RefParameter] = [Functions and FB Parameters].[RefParameter]
WHERE [POUs].[RefResource] = :Resources
ORDER BY [POUs].[RefPOUs], [Functions and FB Parameters].[RefParDirection],
         [Functions and FB Parameters].[Order], [Functions and FB Parameters].[RefParameter],
         [FFB parameters dimension].[Order];

-- @query FB and parameters for a resource
-- @params Resources
-- The function blocks of the resource, one row per parameter and dimension
-- of a parameter (a block without parameters gives one row with null
-- parameter columns).
SELECT [POUs].[Name] AS [POUs.Name], [POUs].[RefLocalization], [POUs].[RefLanguage],
       [Function blocks].[s_GUID], [Function blocks].[RefPOUs] AS [Function blocks.RefPOUs],
       [Function blocks].[IdentifierNb], [Function blocks].[Help], [Function blocks].[Keyword],
       [Function blocks].[InitInstance], [Function blocks].[RefFather],
       [Function blocks].[Order] AS [Function blocks.Order],
       [Function blocks].[SFCFactor], [Function blocks].[SymbMonExtraBytes],
       [Functions and FB Parameters].[RefParameter],
       [Functions and FB Parameters].[RefPOUs] AS [Functions and FB Parameters.RefPOUs],
       [Functions and FB Parameters].[Name] AS [Functions and FB Parameters.Name],
       [Functions and FB Parameters].[Order] AS [Functions and FB Parameters.Order],
       [Functions and FB Parameters].[RefDefType], [Functions and FB Parameters].[RefParDirection],
       [Functions and FB Parameters].[ShortName], [Functions and FB Parameters].[Extend],
       [Functions and FB Parameters].[NbMaxExtend], [Functions and FB Parameters].[SingleTextLine],
       [Functions and FB Parameters].[StringSize], [Functions and FB Parameters].[RefParamInstance],
       [Functions and FB Parameters].[RefLibrary], [Functions and FB Parameters].[InitValue],
       [FFB parameters dimension].[Start], [FFB parameters dimension].[End], [POUs].[Is1499]
FROM [POUs]
     INNER JOIN [Function blocks] ON [Function blocks].[RefPOUs] = [POUs].[RefPOUs]
     LEFT JOIN [Functions and FB Parameters]
            ON [Functions and FB Parameters].[RefPOUs] = [POUs].[RefPOUs]
     LEFT JOIN [FFB parameters dimension]
            ON [FFB parameters dimension].[RefParameter] = [Functions and FB Parameters].[RefParameter]
WHERE [POUs].[RefResource] = :Resources
ORDER BY [POUs].[RefPOUs], [Functions and FB Parameters].[RefParDirection],
         [Functions and FB Parameters].[Order], [Functions and FB Parameters].[RefParameter],
         [FFB parameters dimension].[Order];
