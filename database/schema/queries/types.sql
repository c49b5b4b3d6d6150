-- Stored queries of the data types of a project: "Definition type", the
-- bounds of array types ("Array type dimension") and the fields of
-- structures ("Fields").
-- Each returns the columns of the record set that reads it, in its binding
-- order. Kinds of type (RefDataType): 1 elementary, 4 array, 5 structure.
-- Queries that the delete cascades walk read one table only, so that the
-- record under the cursor can be deleted.

-- @query Get arrays type
SELECT [s_GUID], [RefDefType], [Name], [RefDataType], [RefDefType1], [SingleTextLine],
       [StringSize], [Order], [RefTypeAccess], [RefLibrary], [CRC], [strCRC],
       [zOrderOfFieldToDisplay]
FROM [Definition type]
WHERE [RefDataType] = 4
ORDER BY [Order], [RefDefType];

-- @query Select an array
-- @params DefinitionType
-- One definition type by its key, whatever its kind.
SELECT [s_GUID], [RefDefType], [Name], [RefDataType], [RefDefType1], [SingleTextLine],
       [StringSize], [Order], [RefTypeAccess], [RefLibrary], [CRC], [strCRC],
       [zOrderOfFieldToDisplay]
FROM [Definition type]
WHERE [RefDefType] = :DefinitionType;

-- @query Get dimension for array
SELECT [s_GUID], [RefDefType], [RefField], [Start], [End], [Order]
FROM [Array type dimension]
ORDER BY [RefDefType], [Order];

-- @query Select array dimension
-- @params DefinitionType
SELECT [s_GUID], [RefDefType], [RefField], [Start], [End], [Order]
FROM [Array type dimension]
WHERE [RefDefType] = :DefinitionType
ORDER BY [Order];

-- @query Fields for a structure2
-- @params Structures
SELECT [s_GUID], [RefField], [RefDefType], [Name], [RefDefType1], [StringSize],
       [SingleTextLine], [Order], [RefLibrary]
FROM [Fields]
WHERE [RefDefType] = :Structures
ORDER BY [Order], [RefField];

-- @query Get elementary and array types
-- Elementary and array types, an array type once per dimension (with null
-- bounds when it has none).
SELECT [Definition type].[s_GUID], [Definition type].[RefDefType], [Definition type].[Name],
       [Definition type].[RefDataType], [Definition type].[RefDefType1],
       [Definition type].[SingleTextLine], [Definition type].[StringSize],
       [Definition type].[Order], [Definition type].[RefTypeAccess],
       [Array type dimension].[Start], [Array type dimension].[End],
       [Definition type].[RefLibrary]
FROM [Definition type]
     LEFT JOIN [Array type dimension]
            ON [Array type dimension].[RefDefType] = [Definition type].[RefDefType]
WHERE [Definition type].[RefDataType] IN (1, 4)
ORDER BY [Definition type].[Order], [Definition type].[RefDefType], [Array type dimension].[Order];

-- @query Get structure types
-- Structures, each once per field (with null field columns when it has none).
SELECT [Definition type].[RefDefType] AS [Struct_RefDefType],
       [Definition type].[Name] AS [Struct_Name],
       [Definition type].[RefDataType] AS [Struct_RefDataType],
       [Definition type].[RefDefType1] AS [Struct_RefDefType1],
       [Definition type].[SingleTextLine] AS [Struct_SingleTextLine],
       [Definition type].[StringSize] AS [Struct_StringSize],
       [Definition type].[Order] AS [Struct_Order],
       [Definition type].[RefTypeAccess] AS [Struct_RefTypeAccess],
       [Fields].[RefField] AS [Field_RefField],
       [Fields].[RefDefType] AS [Field_RefDefType],
       [Fields].[Name] AS [Field_Name],
       [Fields].[RefDefType1] AS [Field_RefDefType1],
       [Fields].[StringSize] AS [Field_StringSize],
       [Fields].[SingleTextLine] AS [Field_SingleTextLine],
       [Fields].[Order] AS [Field_Order],
       [Fields].[RefLibrary] AS [Field_RefLibrary]
FROM [Definition type]
     LEFT JOIN [Fields] ON [Fields].[RefDefType] = [Definition type].[RefDefType]
WHERE [Definition type].[RefDataType] = 5
ORDER BY [Definition type].[RefDefType], [Fields].[Order], [Fields].[RefField];

-- @query Structure types
-- The structure types of the project, for the tree of types.
SELECT [RefDefType], [Name], [SingleTextLine], [RefTypeAccess]
FROM [Definition type]
WHERE [RefDataType] = 5 AND IFNULL([RefLibrary], 0) = 0
ORDER BY [Order], [Name];

-- @query Count array dimension
-- @params DefinitionType
SELECT COUNT(*) AS [NbDim]
FROM [Array type dimension]
WHERE [RefDefType] = :DefinitionType;

-- @query Count Nb IOSymbols
-- @params Project
-- The I/O symbols of the device instances of the resources of the project.
SELECT COUNT(*) AS [NbDim]
FROM [I/O Symbols]
     INNER JOIN [Instance of device]
             ON [Instance of device].[RefInstance] = [I/O Symbols].[RefInstance]
     INNER JOIN [Resources] ON [Resources].[RefResource] = [Instance of device].[RefResource]
     INNER JOIN [Configurations]
             ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
WHERE [Configurations].[RefProject] = :Project;
