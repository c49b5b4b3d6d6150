-- Stored queries of the look-up lists, the cross-reference browser, the
-- links between variables and the duplicate user addresses.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query ParametersDirection
-- The directions a parameter of a function or function block may take.
SELECT [RefParDirection], [Name]
FROM [Parameter direction]
ORDER BY [Order], [RefParDirection];

-- @query Sorted definition type
-- The data types of the project by name.
SELECT [RefDefType], [Name]
FROM [Definition type]
WHERE IFNULL([RefLibrary], 0) = 0
ORDER BY [Name], [RefDefType];

-- @query Variable and instance info for browser
-- @params Resources
-- The variables of the resource (global ones and those of its POUs) with
-- their channel, group and POU names, and the device instances of the
-- channel: the simple instance and, when it sits on a board of a complex
-- instance, that complex instance and the board position.
SELECT [Symbols].[RefSymbols] AS [Symbols.RefSymbols], [Symbols].[Name],
       [Symbols].[RefVarInstance], [Symbols].[RefResourcePOU], [Symbols].[RefScope],
       [Symbols].[SingleTextLine], [Symbols].[Alias], [Symbols].[RefDefType],
       [Symbols].[StringSize], [Symbols].[RefAttribute], [Symbols].[RefDirection],
       [Symbols].[RefGroup], [Symbols].[Wiring], [Symbols].[UserAddress], [Symbols].[IsRetain],
       [Symbols].[InitialValue], [Symbols].[Order] AS [Symbols.Order], [Symbols].[HasDimension],
       [Symbols].[RefLibrary], [Symbols].[Hook],
       [I/O Symbols].[RefSymbols] AS [I/O Symbols.RefSymbols], [I/O Symbols].[Gaina],
       [I/O Symbols].[Gainb], [I/O Symbols].[Offset], [I/O Symbols].[RefConvFunction],
       [I/O Symbols].[RefInstance], [I/O Symbols].[Order] AS [I/O Symbols.Order],
       [I/O Symbols].[RefDevice], [I/O Symbols].[Gainaf], [I/O Symbols].[Gainbf],
       [I/O Symbols].[Offsetf],
       IFNULL([Group].[Name], '') AS [GroupName],
       IFNULL([POUs].[Name], '') AS [POUName],
       [ComplexInstanceList].[RefCpxInstance], [ComplexInstanceList].[RefSpleInstance],
       [SimpleInstance].[Index] AS [SimpleIndexLevel1],
       [ComplexInstance].[Index] AS [ComplexIndexLevel1],
       [ComplexInstanceList].[Order] AS [IndexLevel2],
       IFNULL([SimpleDevice].[Name], '') AS [SimpleDeviceName],
       IFNULL([ComplexDevice].[Name], '') AS [ComplexDeviceName]
FROM [Symbols]
     LEFT JOIN [I/O Symbols] ON [I/O Symbols].[RefSymbols] = [Symbols].[RefSymbols]
     LEFT JOIN [Group] ON [Group].[RefGroup] = [Symbols].[RefGroup]
     LEFT JOIN [POUs] ON [Symbols].[RefScope] = 2 AND [POUs].[RefPOUs] = [Symbols].[RefResourcePOU]
     LEFT JOIN [Instance of device] AS [SimpleInstance]
            ON [SimpleInstance].[RefInstance] = [I/O Symbols].[RefInstance]
     LEFT JOIN [I/O device] AS [SimpleDevice]
            ON [SimpleDevice].[RefDevice] = [SimpleInstance].[RefDevice]
     LEFT JOIN [ComplexInstanceList]
            ON [ComplexInstanceList].[RefSpleInstance] = [I/O Symbols].[RefInstance]
     LEFT JOIN [Instance of device] AS [ComplexInstance]
            ON [ComplexInstance].[RefInstance] = [ComplexInstanceList].[RefCpxInstance]
     LEFT JOIN [I/O device] AS [ComplexDevice]
            ON [ComplexDevice].[RefDevice] = [ComplexInstance].[RefDevice]
WHERE ([Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] = :Resources)
   OR ([Symbols].[RefScope] = 2 AND [Symbols].[RefResourcePOU] IN
          (SELECT [RefPOUs] FROM [POUs] AS [OwnPOUs] WHERE [OwnPOUs].[RefResource] = :Resources))
ORDER BY [Symbols].[RefScope], [Symbols].[RefResourcePOU], [Symbols].[Order],
         [Symbols].[RefSymbols];

-- @query Variables links
-- @params Configuration
-- The data exchanged between variables whose source variable belongs to a
-- resource of the configuration, with the name of the network carrying it.
SELECT [Exchange data].[RefSymbolSrc], [Exchange data].[RefSymbolDest], [Exchange data].[RefNet],
       IFNULL([Network].[Name], '') AS [Name]
FROM [Exchange data]
     INNER JOIN [Symbols] ON [Symbols].[RefSymbols] = [Exchange data].[RefSymbolSrc]
     LEFT JOIN [Network] ON [Network].[RefNet] = [Exchange data].[RefNet]
WHERE ([Symbols].[RefScope] = 1 AND [Symbols].[RefResourcePOU] IN
          (SELECT [RefResource] FROM [Resources] WHERE [RefConfiguration] = :Configuration))
   OR ([Symbols].[RefScope] = 2 AND [Symbols].[RefResourcePOU] IN
          (SELECT [POUs].[RefPOUs]
           FROM [POUs] INNER JOIN [Resources] ON [Resources].[RefResource] = [POUs].[RefResource]
           WHERE [Resources].[RefConfiguration] = :Configuration))
ORDER BY [Exchange data].[RefResourceLink], [Exchange data].[Order], [Exchange data].[RefDataLink];

-- @query Count duplicate address
-- @params Resources
-- The user addresses that more than one variable of the resource uses.
SELECT COUNT(*) AS [NbSameAddress], MIN([UserAddress]) AS [UserAddress]
FROM [Symbols]
WHERE IFNULL([UserAddress], '') <> ''
  AND (([RefScope] = 1 AND [RefResourcePOU] = :Resources)
       OR ([RefScope] = 2 AND [RefResourcePOU] IN
              (SELECT [RefPOUs] FROM [POUs] WHERE [RefResource] = :Resources)))
GROUP BY [UserAddress]
HAVING COUNT(*) > 1
ORDER BY MIN([UserAddress]);
