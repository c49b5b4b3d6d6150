-- Stored queries of the bindings: the exchange data between resources of the
-- project ("Exchange data"), the binding groups exported to and imported
-- from other projects, and the variables that report binding errors.
-- Each returns the columns of the record set that reads it, in its binding
-- order. Queries that the delete cascades walk read one table only, so that
-- the record under the cursor can be deleted.

-- @query Get exchangedata for resourcelink
-- @params ResourceLink
SELECT [RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order],
       [LastValue], [DefaultValue], [Is1499]
FROM [Exchange data]
WHERE [RefResourceLink] = :ResourceLink
ORDER BY [Order], [RefDataLink];

-- @query Get all exchange data
SELECT [RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order],
       [LastValue], [DefaultValue], [Is1499]
FROM [Exchange data]
ORDER BY [RefResourceLink], [Order], [RefDataLink];

-- @query Get binding for a network
-- @params Network
SELECT [RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order],
       [LastValue], [DefaultValue], [Is1499]
FROM [Exchange data]
WHERE [RefNet] = :Network
ORDER BY [RefResourceLink], [Order], [RefDataLink];

-- @query Select an exchange data
-- @params DataLink
SELECT [RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order],
       [LastValue], [DefaultValue], [Is1499]
FROM [Exchange data]
WHERE [RefDataLink] = :DataLink;

-- @query Get exchange data from symbols
-- @params Symbols
-- The bindings in which the variable is the producer or the consumer.
SELECT [RefDataLink], [RefSymbolSrc], [RefSymbolDest], [RefNet], [RefResourceLink], [Order],
       [LastValue], [DefaultValue], [Is1499]
FROM [Exchange data]
WHERE [RefSymbolSrc] = :Symbols OR [RefSymbolDest] = :Symbols
ORDER BY [RefDataLink];

-- @query Get binding for a resource
-- @params Resources
-- The bindings over the resource links that start or end at the resource,
-- with their network (null columns when the network row is missing).
SELECT [Exchange data].[RefDataLink], [Exchange data].[RefSymbolSrc],
       [Exchange data].[RefSymbolDest], [Exchange data].[RefNet] AS [Exchange data.RefNet],
       [Exchange data].[RefResourceLink], [Exchange data].[Order], [Exchange data].[LastValue],
       [Exchange data].[DefaultValue],
       [Network].[RefNet] AS [Network.RefNet], [Network].[Name], [Network].[SingleTextLine],
       [Network].[Help], [Network].[LocalNet], [Network].[DistributedNet]
FROM [Exchange data]
     INNER JOIN [Resource links]
             ON [Resource links].[RefResourceLink] = [Exchange data].[RefResourceLink]
     LEFT JOIN [Network] ON [Network].[RefNet] = [Exchange data].[RefNet]
WHERE [Resource links].[RefStartResource] = :Resources
   OR [Resource links].[RefDesResource] = :Resources
ORDER BY [Exchange data].[RefResourceLink], [Exchange data].[Order],
         [Exchange data].[RefDataLink];

-- @query CQRY_ExchangeData_and_ResourceLink_and_Network
-- Every binding with its resource link and its network (null columns when
-- either row is missing).
SELECT [Exchange data].[RefDataLink], [Exchange data].[RefSymbolSrc],
       [Exchange data].[RefSymbolDest], [Exchange data].[RefNet] AS [Exchange data.RefNet],
       [Exchange data].[RefResourceLink] AS [Exchange data.RefResourceLink],
       [Exchange data].[Order], [Exchange data].[LastValue], [Exchange data].[DefaultValue],
       [Exchange data].[Is1499],
       [Resource links].[RefResourceLink] AS [Resource links.RefResourceLink],
       [Resource links].[RefStartResource], [Resource links].[RefDesResource],
       [Resource links].[RefNet] AS [Resource links.RefNet], [Resource links].[FirstConfig],
       [Network].[RefNet] AS [Network.RefNet], [Network].[Name], [Network].[SingleTextLine],
       [Network].[Help], [Network].[LocalNet], [Network].[DistributedNet], [Network].[Comment],
       [Network].[UsedForBinding]
FROM [Exchange data]
     LEFT JOIN [Resource links]
            ON [Resource links].[RefResourceLink] = [Exchange data].[RefResourceLink]
     LEFT JOIN [Network] ON [Network].[RefNet] = [Exchange data].[RefNet]
ORDER BY [Exchange data].[RefResourceLink], [Exchange data].[Order],
         [Exchange data].[RefDataLink];

-- @query Select ExportedBindingGroup
-- @params Group
SELECT [GroupComment], [GroupID], [RefExportedBindingGroup], [RefResource], [RefNet]
FROM [ExportedBindingGroups]
WHERE [RefExportedBindingGroup] = :Group;

-- @query Get ExportedBindingVars for group
-- @params Group
SELECT [RefExportedBindingGroup], [RefExportedBindingVar], [RefSymbol]
FROM [ExportedBindingVars]
WHERE [RefExportedBindingGroup] = :Group
ORDER BY [RefExportedBindingVar];

-- @query Select ExportedBindingVar
-- @params BindedVariable
SELECT [RefExportedBindingGroup], [RefExportedBindingVar], [RefSymbol]
FROM [ExportedBindingVars]
WHERE [RefExportedBindingVar] = :BindedVariable;

-- @query Select ImportedBindingGroup
-- @params Group
SELECT [GroupId], [ProjectRelPath], [RefImportedBindingGroup], [ResourceNumber], [RefResource]
FROM [ImportedBindingGroups]
WHERE [RefImportedBindingGroup] = :Group;

-- @query Get ImportedBindingVars for group
-- @params Group
SELECT [DefaultValue], [LastValue], [RefImportedBindingGroup], [RefImportedBindingVar],
       [RefSymbolVarTo], [SymbolFrom]
FROM [ImportedBindingVars]
WHERE [RefImportedBindingGroup] = :Group
ORDER BY [RefImportedBindingVar];

-- @query Select ImportedBindingVar
-- @params BindedVariable
SELECT [DefaultValue], [LastValue], [RefImportedBindingGroup], [RefImportedBindingVar],
       [RefSymbolVarTo], [SymbolFrom]
FROM [ImportedBindingVars]
WHERE [RefImportedBindingVar] = :BindedVariable;

-- @query Get binding error symbol for resource
-- @params Resources
-- The error variables of the bindings that the resource consumes.
SELECT [RefSymbols], [RefResource], [RefNet], [RefProdResource], [RefImportedBindingGroup]
FROM [Binding error symbols]
WHERE [RefResource] = :Resources
ORDER BY [RefSymbols];

-- @query Get consummed binding error symbol
-- @params Resources
-- The error variables of the bindings between the resource and another
-- one, whichever of the two consumes.
SELECT [RefSymbols], [RefResource], [RefNet], [RefProdResource], [RefImportedBindingGroup]
FROM [Binding error symbols]
WHERE [RefResource] = :Resources OR [RefProdResource] = :Resources
ORDER BY [RefSymbols];

-- @query Get binding error symbol
-- @params Symbols
SELECT [RefSymbols], [RefResource], [RefNet], [RefProdResource], [RefImportedBindingGroup]
FROM [Binding error symbols]
WHERE [RefSymbols] = :Symbols;

-- @query Get binding error symbol from group
-- @params Group
SELECT [RefSymbols], [RefResource], [RefNet], [RefProdResource], [RefImportedBindingGroup]
FROM [Binding error symbols]
WHERE [RefImportedBindingGroup] = :Group
ORDER BY [RefSymbols];

-- @query Select a consummed binding error symbol
-- @params Symbols, Resources, Network
-- The error row of a variable for one producer resource and network.
SELECT [RefSymbols], [RefResource], [RefNet], [RefProdResource], [RefImportedBindingGroup]
FROM [Binding error symbols]
WHERE [RefSymbols] = :Symbols AND [RefProdResource] = :Resources AND [RefNet] = :Network;
