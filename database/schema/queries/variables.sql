-- Stored queries of the variables of a project (table "Symbols") and of the
-- bounds of array variables (table "Dimension").
-- Each returns the columns of the record set that reads it, in its binding
-- order. The variables of a resource are its global variables (scope 1,
-- owned by the resource) and the local variables (scope 2) of its POUs.
-- Queries that the delete cascades walk read one table only, so that the
-- record under the cursor can be deleted.

-- @query Select a symbol
-- @params Symbols
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefSymbols] = :Symbols;

-- @query All variables for a resource
-- @params Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE ([RefScope] = 1 AND [RefResourcePOU] = :Resources)
   OR ([RefScope] = 2 AND [RefResourcePOU] IN
          (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources))
ORDER BY [RefScope], [RefResourcePOU], [Order], [RefSymbols];

-- @query Global variable for a resource
-- @params Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources
ORDER BY [Order], [RefSymbols];

-- @query Variables for a resource
-- @params Resources
-- Global variables of the resource, then the local variables of its POUs.
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE ([RefScope] = 1 AND [RefResourcePOU] = :Resources)
   OR ([RefScope] = 2 AND [RefResourcePOU] IN
          (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources))
ORDER BY [RefScope], [RefResourcePOU], [Order], [RefSymbols];

-- @query Local variables for a POU
-- @params POUs
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2 AND [RefResourcePOU] = :POUs
ORDER BY [Order], [RefSymbols];

-- @query Get consummed variables for resource
-- @params Resources
-- The variables of the resource that receive data from another resource:
-- destinations of exchange data and targets of imported binding variables.
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources
  AND ([RefSymbols] IN (SELECT [RefSymbolDest] FROM [Exchange data])
       OR [RefSymbols] IN (SELECT [RefSymbolVarTo] FROM [ImportedBindingVars]))
ORDER BY [Order], [RefSymbols];

-- @query Global variables of array type from resource
-- @params Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources AND [RefVarInstance] <> 2
  AND [RefDefType] IN (SELECT [RefDefType] FROM [Definition type] WHERE [RefDataType] = 4)
ORDER BY [Order], [RefSymbols];

-- @query Local variables of array type from POU
-- @params POUs
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2 AND [RefResourcePOU] = :POUs AND [RefVarInstance] <> 2
  AND [RefDefType] IN (SELECT [RefDefType] FROM [Definition type] WHERE [RefDataType] = 4)
ORDER BY [Order], [RefSymbols];

-- @query Global variables of structure type from resource
-- @params Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources AND [RefVarInstance] <> 2
  AND [RefDefType] IN (SELECT [RefDefType] FROM [Definition type] WHERE [RefDataType] = 5)
ORDER BY [Order], [RefSymbols];

-- @query Local variables of structure type from POU
-- @params POUs
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2 AND [RefResourcePOU] = :POUs AND [RefVarInstance] <> 2
  AND [RefDefType] IN (SELECT [RefDefType] FROM [Definition type] WHERE [RefDataType] = 5)
ORDER BY [Order], [RefSymbols];

-- @query Get variable instances for a resource
-- @params Resources
-- The function-block instances (kind 2) among the variables of the resource.
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefVarInstance] = 2
  AND (([RefScope] = 1 AND [RefResourcePOU] = :Resources)
       OR ([RefScope] = 2 AND [RefResourcePOU] IN
              (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)))
ORDER BY [RefScope], [RefResourcePOU], [Order], [RefSymbols];

-- @query Get all local variables for a resource
-- @params Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2
  AND [RefResourcePOU] IN (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)
ORDER BY [RefResourcePOU], [Order], [RefSymbols];

-- @query Global variables from resource for type
-- @params Resources, DefinitionType
-- Variables of a data type (block instances, whose type is a POU, excluded).
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 1 AND [RefResourcePOU] = :Resources
  AND [RefDefType] = :DefinitionType AND [RefVarInstance] <> 2
ORDER BY [Order], [RefSymbols];

-- @query Local variables from POU for type
-- @params POUs, DefinitionType
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2 AND [RefResourcePOU] = :POUs
  AND [RefDefType] = :DefinitionType AND [RefVarInstance] <> 2
ORDER BY [Order], [RefSymbols];

-- @query Get global and local instance symbols for a POU
-- @params POUs, Resources
-- The instances of the function block [POUs] among the variables of the
-- resource [Resources].
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefVarInstance] = 2 AND [RefDefType] = :POUs
  AND (([RefScope] = 1 AND [RefResourcePOU] = :Resources)
       OR ([RefScope] = 2 AND [RefResourcePOU] IN
              (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)))
ORDER BY [RefScope], [RefResourcePOU], [Order], [RefSymbols];

-- @query Variables for a group
-- @params Group, Resources
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefGroup] = :Group AND [RefScope] = 1 AND [RefResourcePOU] = :Resources
ORDER BY [Order], [RefSymbols];

-- @query Get symbols from POU
-- @params POUs
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefScope] = 2 AND [RefResourcePOU] = :POUs
ORDER BY [Order], [RefSymbols];

-- @query Symbols for type
-- @params DefinitionType
-- Every variable of the project declared with the data type (block
-- instances, whose type is a POU, excluded).
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefDefType] = :DefinitionType AND [RefVarInstance] <> 2
ORDER BY [RefSymbols];

-- @query Symbols instance of FB
-- @params DefinitionType
-- Every instance (kind 2) of the function block whose POU is [DefinitionType].
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefVarInstance] = 2 AND [RefDefType] = :DefinitionType
ORDER BY [RefSymbols];

-- @query Get max order in symbols
-- @params Resources
-- The variables of an owner (resource or POU), largest order first: the
-- first row holds the largest order in use.
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefResourcePOU] = :Resources
ORDER BY [Order] DESC, [RefSymbols] DESC;

-- @query Get instance of C block for target
-- @params Target
-- Instances of the function blocks that the target implements itself (the
-- POUs of kind 3 listed for it in "TargetPOUList").
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE [RefVarInstance] = 2
  AND [RefDefType] IN (SELECT [TargetPOUList].[RefPOU]
                       FROM [TargetPOUList]
                            INNER JOIN [POUs] ON [POUs].[RefPOUs] = [TargetPOUList].[RefPOU]
                       WHERE [TargetPOUList].[RefTarget] = :Target AND [POUs].[RefPOUtype] = 3)
ORDER BY [RefSymbols];

-- @query Get FB parameter instance of C block for target
-- @params Target
-- Instance parameters (kind 2) of function blocks whose type is a block that
-- the target implements itself. Read both as variable rows and as parameter
-- rows, so it returns the columns of both: the variable columns first (a
-- parameter seen as a local variable of its POU), then the parameter's own.
SELECT [RefParameter] AS [RefSymbols], [Name], [RefParamInstance] AS [RefVarInstance],
       [RefPOUs] AS [RefResourcePOU], 2 AS [RefScope], [SingleTextLine], '' AS [Alias],
       [RefDefType], [StringSize], 3 AS [RefAttribute], [RefParDirection] AS [RefDirection],
       0 AS [RefGroup], '' AS [Wiring], '' AS [UserAddress], 0 AS [IsRetain],
       [InitValue] AS [InitialValue], [Order], 0 AS [HasDimension], [RefLibrary],
       0 AS [Hook], 0 AS [CRCInitValueType], 0 AS [CRCInitValueDim],
       [RefParameter], [RefPOUs], [ShortName], [RefParDirection], [Extend], [NbMaxExtend],
       [RefParamInstance], [InitValue]
FROM [Functions and FB Parameters]
WHERE [RefParamInstance] = 2
  AND [RefDefType] IN (SELECT [TargetPOUList].[RefPOU]
                       FROM [TargetPOUList]
                            INNER JOIN [POUs] ON [POUs].[RefPOUs] = [TargetPOUList].[RefPOU]
                       WHERE [TargetPOUList].[RefTarget] = :Target AND [POUs].[RefPOUtype] = 3)
ORDER BY [RefPOUs], [Order], [RefParameter];

-- @query Get dimension from symbols
-- @params Symbols
SELECT [s_GUID], [RefSymbols], [Start], [End], [Order]
FROM [Dimension]
WHERE [RefSymbols] = :Symbols
ORDER BY [Order];

-- @query All global variables of project
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim], '' AS [POUName]
FROM [Symbols]
WHERE [RefScope] = 1
ORDER BY [RefResourcePOU], [Order], [RefSymbols];

-- @query All local variables of project
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Symbols].[HasDimension],
       [Symbols].[RefLibrary], [Symbols].[Hook], [Symbols].[CRCInitValueType],
       [Symbols].[CRCInitValueDim], IFNULL([POUs].[Name], '') AS [POUName]
FROM [Symbols]
     LEFT JOIN [POUs] ON [POUs].[RefPOUs] = [Symbols].[RefResourcePOU]
WHERE [Symbols].[RefScope] = 2
ORDER BY [Symbols].[RefResourcePOU], [Symbols].[Order], [Symbols].[RefSymbols];

-- @query All binded global variables of project
-- Global variables that take part in an exchange of data or a binding.
SELECT [RefSymbols], [Name], [RefVarInstance], [RefResourcePOU], [RefScope], [SingleTextLine],
       [Alias], [RefDefType], [StringSize], [RefAttribute], [RefDirection], [RefGroup],
       [Wiring], [UserAddress], [IsRetain], [InitialValue], [Order], [HasDimension],
       [RefLibrary], [Hook], [CRCInitValueType], [CRCInitValueDim], '' AS [POUName]
FROM [Symbols]
WHERE [RefScope] = 1
  AND ([RefSymbols] IN (SELECT [RefSymbolSrc] FROM [Exchange data])
       OR [RefSymbols] IN (SELECT [RefSymbolDest] FROM [Exchange data])
       OR [RefSymbols] IN (SELECT [RefSymbol] FROM [ExportedBindingVars])
       OR [RefSymbols] IN (SELECT [RefSymbolVarTo] FROM [ImportedBindingVars]))
ORDER BY [RefResourcePOU], [Order], [RefSymbols];

-- @query All binded local variables of project
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Symbols].[HasDimension],
       [Symbols].[RefLibrary], [Symbols].[Hook], [Symbols].[CRCInitValueType],
       [Symbols].[CRCInitValueDim], IFNULL([POUs].[Name], '') AS [POUName]
FROM [Symbols]
     LEFT JOIN [POUs] ON [POUs].[RefPOUs] = [Symbols].[RefResourcePOU]
WHERE [Symbols].[RefScope] = 2
  AND ([Symbols].[RefSymbols] IN (SELECT [RefSymbolSrc] FROM [Exchange data])
       OR [Symbols].[RefSymbols] IN (SELECT [RefSymbolDest] FROM [Exchange data])
       OR [Symbols].[RefSymbols] IN (SELECT [RefSymbol] FROM [ExportedBindingVars])
       OR [Symbols].[RefSymbols] IN (SELECT [RefSymbolVarTo] FROM [ImportedBindingVars]))
ORDER BY [Symbols].[RefResourcePOU], [Symbols].[Order], [Symbols].[RefSymbols];

-- @query Global variables for a resourcePOU
-- @params Resources
-- One row per dimension of an array variable (one row with null bounds for
-- a variable without dimension).
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End],
       [Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook],
       [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
WHERE [Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources
ORDER BY [Symbols].[Order], [Symbols].[RefSymbols], [Dimension].[Order];

-- @query Local variables and dimension for a POU
-- @params POUs
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End],
       [Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook],
       [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
WHERE [Symbols].[RefScope] = 2 AND [Symbols].[RefResourcePOU] = :POUs
ORDER BY [Symbols].[Order], [Symbols].[RefSymbols], [Dimension].[Order];

-- @query Local variables and dimension for the POUs of a resource
-- @params Resources
-- The rows of "Local variables and dimension for a POU" of every POU of the
-- resource, POU by POU.
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End],
       [Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook],
       [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
WHERE [Symbols].[RefScope] = 2
  AND [Symbols].[RefResourcePOU] IN (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)
ORDER BY [Symbols].[RefResourcePOU], [Symbols].[Order], [Symbols].[RefSymbols], [Dimension].[Order];

-- @query Select a symbol and dimension
-- @params Symbols
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End],
       [Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook],
       [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
WHERE [Symbols].[RefSymbols] = :Symbols
ORDER BY [Dimension].[Order];

-- @query Unwired variables
-- @params Resources, DefinitionType, Direction
-- Ordinary global variables of the resource of that type and direction that
-- are not wired, one row per dimension of the variable.
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Dimension].[Start], [Dimension].[End],
       [Symbols].[HasDimension], [Symbols].[RefLibrary], [Symbols].[Hook],
       [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
WHERE [Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources
  AND [Symbols].[RefVarInstance] = 1
  AND IFNULL([Symbols].[Wiring], '') = ''
  AND [Symbols].[RefDefType] = :DefinitionType
  AND [Symbols].[RefDirection] = :Direction
ORDER BY [Symbols].[Order], [Symbols].[RefSymbols], [Dimension].[Order];

-- @query Unwired array type variables
-- @params Resources, DefinitionType, Direction
-- Ordinary global variables of the resource, not wired, of that direction,
-- whose type is an array of elements of type [DefinitionType]; the bounds
-- are those of the array type, one row per dimension.
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order], [Array type dimension].[Start],
       [Array type dimension].[End], [Symbols].[HasDimension], [Symbols].[RefLibrary],
       [Symbols].[Hook], [Symbols].[CRCInitValueType], [Symbols].[CRCInitValueDim]
FROM [Symbols]
     INNER JOIN [Definition type] ON [Definition type].[RefDefType] = [Symbols].[RefDefType]
     LEFT JOIN [Array type dimension]
            ON [Array type dimension].[RefDefType] = [Definition type].[RefDefType]
WHERE [Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources
  AND [Symbols].[RefVarInstance] = 1
  AND IFNULL([Symbols].[Wiring], '') = ''
  AND [Symbols].[HasDimension] = 0
  AND [Definition type].[RefDataType] = 4
  AND [Definition type].[RefDefType1] = :DefinitionType
  AND [Symbols].[RefDirection] = :Direction
ORDER BY [Symbols].[Order], [Symbols].[RefSymbols], [Array type dimension].[Order];

-- @query Unwired variables for resource
-- @params Resources
-- Ordinary input and output variables of the resource that are not wired:
-- its globals and the locals of its POUs (RefScope 2, RefResourcePOU the
-- POU), with their own dimensions, the kind and element type of their type
-- and the dimensions of an array type (one row per combination).
SELECT [Symbols].[RefSymbols], [Symbols].[Name], [Symbols].[RefVarInstance],
       [Symbols].[RefResourcePOU], [Symbols].[RefScope], [Symbols].[SingleTextLine],
       [Symbols].[Alias], [Symbols].[RefDefType], [Symbols].[StringSize],
       [Symbols].[RefAttribute], [Symbols].[RefDirection], [Symbols].[RefGroup],
       [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order] AS [Symbols.Order], [Symbols].[HasDimension],
       [Symbols].[RefLibrary], [Symbols].[Hook],
       [Dimension].[Start] AS [Dimension.Start], [Dimension].[End] AS [Dimension.End],
       [Dimension].[Order] AS [Dimension.Order],
       [Definition type].[RefDataType], [Definition type].[RefDefType1],
       [Array type dimension].[Start] AS [Array type dimension.Start],
       [Array type dimension].[End] AS [Array type dimension.End],
       [Array type dimension].[Order] AS [Array type dimension.Order]
FROM [Symbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
     LEFT JOIN [Definition type]
            ON [Definition type].[RefDefType] = [Symbols].[RefDefType]
           AND IFNULL([Symbols].[RefLibrary], 0) = 0
     LEFT JOIN [Array type dimension]
            ON [Array type dimension].[RefDefType] = [Definition type].[RefDefType]
WHERE (([Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources)
       OR ([Symbols].[RefScope] = 2 AND [Symbols].[RefResourcePOU] IN
              (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)))
  AND [Symbols].[RefVarInstance] = 1
  AND IFNULL([Symbols].[Wiring], '') = ''
  AND [Symbols].[RefDirection] IN (1, 2)
ORDER BY [Symbols].[Order], [Symbols].[RefSymbols], [Dimension].[Order],
         [Array type dimension].[Order];
