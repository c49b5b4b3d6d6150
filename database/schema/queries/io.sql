-- Stored queries of the I/O devices of the targets, the composition of
-- complex devices and of their instances, and the channels (I/O symbols) of
-- the device instances. Each returns the columns of the record set that
-- reads it, in its binding order. Where two joined tables share a column
-- name, the column is returned under its table-qualified name
-- ("I/O Symbols.Order").

-- @query Get devices for target
-- @params Target
SELECT [RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], [NbMaxChannel],
       [IsSimple], [IsHidden], [ComplexOption], [SingleTextLine], [Comment], [RefTarget],
       [DriverName], [PackageName], [Help]
FROM [I/O device]
WHERE [RefTarget] = :Target
ORDER BY [RefDevice];

-- @query Select a device
-- @params Device
SELECT [RefDevice], [Name], [RefDefType], [RefDirection], [NbMinChannel], [NbMaxChannel],
       [IsSimple], [IsHidden], [ComplexOption], [SingleTextLine], [Comment], [RefTarget],
       [DriverName], [PackageName], [Help]
FROM [I/O device]
WHERE [RefDevice] = :Device;

-- @query Get Simple I/O devices of complex
-- @params CpxDevice
-- The simple devices a complex device is made of, in their board-list order.
SELECT [I/O device].[RefDevice], [I/O device].[Name], [I/O device].[RefDefType],
       [I/O device].[RefDirection], [I/O device].[NbMinChannel], [I/O device].[NbMaxChannel],
       [I/O device].[IsSimple], [I/O device].[IsHidden], [I/O device].[ComplexOption],
       [I/O device].[SingleTextLine], [I/O device].[Comment], [I/O device].[RefTarget],
       [I/O device].[DriverName], [I/O device].[PackageName], [I/O device].[Help]
FROM [BoardList]
     INNER JOIN [I/O device] ON [I/O device].[RefDevice] = [BoardList].[RefSpeDevice]
WHERE [BoardList].[RefCpxDevice] = :CpxDevice
ORDER BY [BoardList].[Order], [BoardList].[RefSpeDevice];

-- @query Get board list
-- @params Device
SELECT [RefCpxDevice], [RefSpeDevice], [Order]
FROM [BoardList]
WHERE [RefCpxDevice] = :Device
ORDER BY [Order], [RefSpeDevice];

-- @query Complex device
-- @params Device
-- The members of a complex device, in their order.
SELECT [RefCpxDevice], [RefSpeDevice], [Order]
FROM [BoardList]
WHERE [RefCpxDevice] = :Device
ORDER BY [Order], [RefSpeDevice];

-- @query Get ComplexInstanceList for resource
-- @params Resources
-- The members of the complex device instances of a resource.
SELECT [RefCpxInstance], [RefSpleInstance], [Order]
FROM [ComplexInstanceList]
WHERE [RefCpxInstance] IN (SELECT [RefInstance] FROM [Instance of device]
                           WHERE [RefResource] = :Resources)
ORDER BY [RefCpxInstance], [Order];

-- @query Get CpxInstance for simple instance
-- @params Instance
-- The complex instance that a simple instance is a member of.
SELECT [RefCpxInstance], [RefSpleInstance], [Order]
FROM [ComplexInstanceList]
WHERE [RefSpleInstance] = :Instance
ORDER BY [RefCpxInstance], [Order];

-- @query Select a complexInstanceList
-- @params CpxInstance, SpleInstance
SELECT [RefCpxInstance], [RefSpleInstance], [Order]
FROM [ComplexInstanceList]
WHERE [RefCpxInstance] = :CpxInstance AND [RefSpleInstance] = :SpleInstance;

-- @query Get simple device instance
-- @params Instance
-- The member instances of a complex device instance with the device of
-- each member, in member order.
SELECT [ComplexInstanceList].[RefCpxInstance], [ComplexInstanceList].[RefSpleInstance],
       [ComplexInstanceList].[Order], [Instance of device].[RefDevice]
FROM [ComplexInstanceList]
     INNER JOIN [Instance of device]
             ON [Instance of device].[RefInstance] = [ComplexInstanceList].[RefSpleInstance]
WHERE [ComplexInstanceList].[RefCpxInstance] = :Instance
ORDER BY [ComplexInstanceList].[Order], [ComplexInstanceList].[RefSpleInstance];

-- @query Devices for a resource
-- @params Resources
-- One row per device instance of the resource (members of complex instances
-- included), with the columns of its device.
SELECT [I/O device].[RefDevice], [I/O device].[Name], [I/O device].[RefDefType],
       [I/O device].[RefDirection], [I/O device].[NbMinChannel], [I/O device].[NbMaxChannel],
       [I/O device].[IsSimple], [I/O device].[SingleTextLine], [I/O device].[Comment],
       [I/O device].[RefTarget], [I/O device].[DriverName], [I/O device].[PackageName],
       [Instance of device].[RefInstance], [Instance of device].[Index],
       [Instance of device].[NbOfChannels], [Instance of device].[Virtual],
       [Instance of device].[Order]
FROM [Instance of device]
     INNER JOIN [I/O device] ON [I/O device].[RefDevice] = [Instance of device].[RefDevice]
WHERE [Instance of device].[RefResource] = :Resources
ORDER BY [Instance of device].[Order], [Instance of device].[RefInstance];

-- @query Get I/O symbols for a device instance
-- @params Instance
SELECT [RefSymbols], [Gaina], [Gainb], [Offset], [RefConvFunction], [RefInstance], [Order],
       [RefDevice], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder]
FROM [I/O Symbols]
WHERE [RefInstance] = :Instance
ORDER BY [Order], [RefSymbols];

-- @query Select an I/O symbol
-- @params Symbols
SELECT [RefSymbols], [Gaina], [Gainb], [Offset], [RefConvFunction], [RefInstance], [Order],
       [RefDevice], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder]
FROM [I/O Symbols]
WHERE [RefSymbols] = :Symbols;

-- @query Get I/O symbols for complex device
-- @params Instance, Device
-- The channels of one member device within a device instance.
SELECT [RefSymbols], [Gaina], [Gainb], [Offset], [RefConvFunction], [RefInstance], [Order],
       [RefDevice], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder]
FROM [I/O Symbols]
WHERE [RefInstance] = :Instance AND [RefDevice] = :Device
ORDER BY [Order], [RefSymbols];

-- @query Get IOSymbols from conversion
-- @params POUs
-- The channels whose conversion function is the POU.
SELECT [RefSymbols], [Gaina], [Gainb], [Offset], [RefConvFunction], [RefInstance], [Order],
       [RefDevice], [Gainaf], [Gainbf], [Offsetf], [PhysicalOrder]
FROM [I/O Symbols]
WHERE [RefConvFunction] = :POUs
ORDER BY [RefInstance], [Order], [RefSymbols];

-- @query Get I/O symbols and symbols for a device instance
-- @params Instance
-- Each channel of the instance with the variable it is wired to.
SELECT [I/O Symbols].[RefSymbols] AS [I/O Symbols.RefSymbols], [I/O Symbols].[Gaina],
       [I/O Symbols].[Gainb], [I/O Symbols].[Offset], [I/O Symbols].[RefConvFunction],
       [I/O Symbols].[RefInstance], [I/O Symbols].[Order] AS [I/O Symbols.Order],
       [I/O Symbols].[RefDevice], [I/O Symbols].[Gainaf], [I/O Symbols].[Gainbf],
       [I/O Symbols].[Offsetf],
       [Symbols].[Name], [Symbols].[RefVarInstance], [Symbols].[RefResourcePOU],
       [Symbols].[RefScope], [Symbols].[SingleTextLine], [Symbols].[Alias],
       [Symbols].[RefDefType], [Symbols].[StringSize], [Symbols].[RefAttribute],
       [Symbols].[RefDirection], [Symbols].[RefGroup], [Symbols].[Wiring],
       [Symbols].[UserAddress], [Symbols].[IsRetain], [Symbols].[InitialValue],
       [Symbols].[Order] AS [Symbols.Order], [Symbols].[HasDimension], [Symbols].[RefLibrary],
       [Symbols].[Hook],
       [I/O Symbols].[PhysicalOrder]
FROM [I/O Symbols]
     INNER JOIN [Symbols] ON [Symbols].[RefSymbols] = [I/O Symbols].[RefSymbols]
WHERE [I/O Symbols].[RefInstance] = :Instance
ORDER BY [I/O Symbols].[Order], [I/O Symbols].[RefSymbols];

-- @query Get I/O symbols and symbols and type for a device instance
-- @params Instance
-- As above, with the variable's dimensions, its type's kind and element type
-- and the type's array dimensions: one row per combination, the rows of one
-- channel together (no dimension: one row with nulls).
SELECT [I/O Symbols].[RefSymbols] AS [I/O Symbols.RefSymbols], [I/O Symbols].[Gaina],
       [I/O Symbols].[Gainb], [I/O Symbols].[Offset], [I/O Symbols].[RefConvFunction],
       [I/O Symbols].[RefInstance], [I/O Symbols].[Order] AS [I/O Symbols.Order],
       [I/O Symbols].[RefDevice], [I/O Symbols].[Gainaf], [I/O Symbols].[Gainbf],
       [I/O Symbols].[Offsetf],
       [Symbols].[Name], [Symbols].[RefVarInstance], [Symbols].[RefResourcePOU],
       [Symbols].[RefScope], [Symbols].[SingleTextLine], [Symbols].[Alias],
       [Symbols].[RefDefType], [Symbols].[StringSize], [Symbols].[RefAttribute],
       [Symbols].[RefDirection], [Symbols].[RefGroup], [Symbols].[Wiring],
       [Symbols].[UserAddress], [Symbols].[IsRetain], [Symbols].[InitialValue],
       [Symbols].[Order] AS [Symbols.Order], [Symbols].[HasDimension], [Symbols].[RefLibrary],
       [Symbols].[Hook],
       [Dimension].[Start] AS [Dimension.Start], [Dimension].[End] AS [Dimension.End],
       [Dimension].[Order] AS [Dimension.Order],
       [Definition type].[RefDataType], [Definition type].[RefDefType1],
       [Array type dimension].[Start] AS [Array type dimension.Start],
       [Array type dimension].[End] AS [Array type dimension.End],
       [Array type dimension].[Order] AS [Array type dimension.Order],
       [I/O Symbols].[PhysicalOrder]
FROM [I/O Symbols]
     INNER JOIN [Symbols] ON [Symbols].[RefSymbols] = [I/O Symbols].[RefSymbols]
     LEFT JOIN [Dimension] ON [Dimension].[RefSymbols] = [Symbols].[RefSymbols]
     LEFT JOIN [Definition type] ON [Definition type].[RefDefType] = [Symbols].[RefDefType]
     LEFT JOIN [Array type dimension]
            ON [Array type dimension].[RefDefType] = [Symbols].[RefDefType]
WHERE [I/O Symbols].[RefInstance] = :Instance
ORDER BY [I/O Symbols].[Order], [I/O Symbols].[RefSymbols], [Dimension].[Order],
         [Array type dimension].[Order];
