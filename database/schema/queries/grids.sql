-- Stored queries of the dictionary grids: the defined words, the array
-- types, the fields of a structure, the dimension texts of variables and
-- array types, and the single rows the grids delete.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query Defined words
SELECT [RefDefine], [Name], [Define], [SingleTextLine], [Order]
FROM [Defines]
ORDER BY [Order], [RefDefine];

-- @query Array types
-- The array types of the project with their element type.
SELECT [RefDefType], [Name], [RefDefType1], [StringSize], [SingleTextLine], [Order],
       [RefTypeAccess], [RefLibrary]
FROM [Definition type]
WHERE [RefDataType] = 4
ORDER BY [Order], [Name], [RefDefType];

-- @query Fields for a structure
-- @params Structures
SELECT [RefField], [Name], [RefDefType1], [StringSize], [SingleTextLine], [Order], [RefLibrary]
FROM [Fields]
WHERE [RefDefType] = :Structures
ORDER BY [Order], [RefField];

-- @query Select a structure field
-- @params Fields
SELECT [RefField], [Name], [RefDefType1], [StringSize], [SingleTextLine], [Order], [RefLibrary]
FROM [Fields]
WHERE [RefField] = :Fields;

-- @query Select a parameter
-- @params Parameters
SELECT [RefParameter], [RefPOUs], [Name], [ShortName], [Order], [RefDefType],
       [RefParDirection], [Extend], [NbMaxExtend], [SingleTextLine], [StringSize],
       [RefParamInstance], [InitValue], [RefLibrary]
FROM [Functions and FB Parameters]
WHERE [RefParameter] = :Parameters;

-- @query Dimension for a symbol
-- @params Symbol
-- The ranges of an array variable, first dimension first.
SELECT [Start], [End]
FROM [Dimension]
WHERE [RefSymbols] = :Symbol
ORDER BY [Order];

-- @query Dimension for an array
-- @params Symbol
-- The ranges of an array type, first dimension first.
SELECT [Start], [End]
FROM [Array type dimension]
WHERE [RefDefType] = :Symbol
ORDER BY [Order];

-- @query Local and global variables for a POU
-- @params POUs
-- The local variables of a POU, then the global variables of its resource.
SELECT [RefSymbols], [Name], [Alias], [RefDefType], [StringSize], [RefGroup], [SingleTextLine],
       [RefAttribute], [RefScope], [RefDirection], [Wiring], [UserAddress], [IsRetain],
       [InitialValue], [RefResourcePOU], [RefVarInstance], [Order], [HasDimension], [RefLibrary],
       [Hook], [CRCInitValueType], [CRCInitValueDim]
FROM [Symbols]
WHERE ([RefScope] = 2 AND [RefResourcePOU] = :POUs)
   OR ([RefScope] = 1 AND [RefResourcePOU] IN
          (SELECT [RefResource] FROM [POUs] WHERE [RefPOUs] = :POUs))
ORDER BY [RefScope] DESC, [Order], [RefSymbols];
