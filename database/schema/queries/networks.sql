-- Stored queries of the communication side of the architecture: the network
-- kinds ("Network"), the kinds each target offers ("NetworkList"), the
-- networks placed in the project ("Zam Network"), the connections of the
-- configurations to them ("Connections") and the links between resources
-- ("Resource links").
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query Select a network
-- @params Network
SELECT [RefNet], [Name], [SingleTextLine], [Help], [LocalNet], [DistributedNet], [Comment],
       [UsedForBinding]
FROM [Network]
WHERE [RefNet] = :Network;

-- @query Get local network for configuration
-- @params Configuration
-- The local network kinds that the target of the configuration offers.
SELECT [Network].[RefNet], [Network].[Name], [Network].[SingleTextLine], [Network].[Help],
       [Network].[LocalNet], [Network].[DistributedNet], [Network].[Comment],
       [Network].[UsedForBinding]
FROM [Network]
     INNER JOIN [NetworkList] ON [NetworkList].[RefNet] = [Network].[RefNet]
     INNER JOIN [Configurations] ON [Configurations].[RefTarget] = [NetworkList].[RefTarget]
WHERE [Configurations].[RefConfiguration] = :Configuration AND [Network].[LocalNet] <> 0
ORDER BY [Network].[RefNet];

-- @query Get NetworkList for target
-- @params Target
SELECT [RefTarget], [RefNet]
FROM [NetworkList]
WHERE [RefTarget] = :Target
ORDER BY [RefNet];

-- @query Get list of targets for network
-- @params Network
SELECT [RefTarget], [RefNet]
FROM [NetworkList]
WHERE [RefNet] = :Network
ORDER BY [RefTarget];

-- @query Select Zam network
-- @params ZamNetwork
SELECT [RefZamNetwork], [RefNet]
FROM [Zam Network]
WHERE [RefZamNetwork] = :ZamNetwork;

-- @query Get ZamNetwork for net and target
-- @params Network, Target
-- The networks of the project of kind [Network], when [Target] offers that
-- kind.
SELECT [Zam Network].[RefZamNetwork], [Zam Network].[RefNet]
FROM [Zam Network]
WHERE [Zam Network].[RefNet] = :Network
  AND EXISTS (SELECT 1 FROM [NetworkList]
              WHERE [NetworkList].[RefNet] = [Zam Network].[RefNet]
                AND [NetworkList].[RefTarget] = :Target)
ORDER BY [Zam Network].[RefZamNetwork];

-- @query Select a connection
-- @params Connection
SELECT [RefConnection], [RefZamNetwork], [RefConfiguration]
FROM [Connections]
WHERE [RefConnection] = :Connection;

-- @query Get connections for Zam network
-- @params ZamNetwork
SELECT [RefConnection], [RefZamNetwork], [RefConfiguration]
FROM [Connections]
WHERE [RefZamNetwork] = :ZamNetwork
ORDER BY [RefConnection];

-- @query Get connections for configuration
-- @params Configuration
SELECT [RefConnection], [RefZamNetwork], [RefConfiguration]
FROM [Connections]
WHERE [RefConfiguration] = :Configuration
ORDER BY [RefConnection];

-- @query Get connections for a network
-- @params Network
-- The connections to the networks of the project of kind [Network].
SELECT [Connections].[RefConnection], [Connections].[RefZamNetwork],
       [Connections].[RefConfiguration]
FROM [Connections]
     INNER JOIN [Zam Network] ON [Zam Network].[RefZamNetwork] = [Connections].[RefZamNetwork]
WHERE [Zam Network].[RefNet] = :Network
ORDER BY [Connections].[RefConnection];

-- @query Get all resource links
SELECT [RefResourceLink], [RefStartResource], [RefDesResource], [RefNet], [FirstConfig]
FROM [Resource links]
ORDER BY [RefResourceLink];

-- @query Get resource links from resource
-- @params Resources
-- The links that start or end at the resource.
SELECT [RefResourceLink], [RefStartResource], [RefDesResource], [RefNet], [FirstConfig]
FROM [Resource links]
WHERE [RefStartResource] = :Resources OR [RefDesResource] = :Resources
ORDER BY [RefResourceLink];

-- @query Select a resource link
-- @params ResourceLink
-- Read both as a plain link row and with the names of its two resources and
-- their configurations (empty when a row is missing).
SELECT [Resource links].[RefResourceLink] AS [RefResourceLink],
       [Resource links].[RefStartResource] AS [RefStartResource],
       [Resource links].[RefDesResource] AS [RefDesResource],
       [Resource links].[RefNet] AS [RefNet],
       [Resource links].[FirstConfig] AS [FirstConfig],
       IFNULL([StartRes].[Name], '') AS [StartResourceName],
       IFNULL([DestRes].[Name], '') AS [DestResourceName],
       IFNULL([StartConf].[Name], '') AS [StartConfigName],
       IFNULL([DestConf].[Name], '') AS [DestConfigName]
FROM [Resource links]
     LEFT JOIN [Resources] AS [StartRes] ON [StartRes].[RefResource] = [Resource links].[RefStartResource]
     LEFT JOIN [Resources] AS [DestRes] ON [DestRes].[RefResource] = [Resource links].[RefDesResource]
     LEFT JOIN [Configurations] AS [StartConf] ON [StartConf].[RefConfiguration] = [StartRes].[RefConfiguration]
     LEFT JOIN [Configurations] AS [DestConf] ON [DestConf].[RefConfiguration] = [DestRes].[RefConfiguration]
WHERE [Resource links].[RefResourceLink] = :ResourceLink;

-- @query Get network for configuration
-- @params Configuration
-- The network kinds of the networks the configuration is connected to.
SELECT DISTINCT [Network].[RefNet], [Network].[Name], [Network].[LocalNet],
       [Network].[DistributedNet], [Network].[UsedForBinding]
FROM [Network]
     INNER JOIN [Zam Network] ON [Zam Network].[RefNet] = [Network].[RefNet]
     INNER JOIN [Connections] ON [Connections].[RefZamNetwork] = [Zam Network].[RefZamNetwork]
WHERE [Connections].[RefConfiguration] = :Configuration
ORDER BY [Network].[RefNet];

-- @query Get network for target
-- @params Target
-- The network kinds the target offers.
SELECT [Network].[RefNet], [Network].[Name], [Network].[LocalNet], [Network].[DistributedNet],
       [Network].[UsedForBinding]
FROM [Network]
     INNER JOIN [NetworkList] ON [NetworkList].[RefNet] = [Network].[RefNet]
WHERE [NetworkList].[RefTarget] = :Target
ORDER BY [Network].[RefNet];

-- @query Get network used for binding for target
-- @params Target
-- The network kinds the target offers that carry bindings.
SELECT [Network].[RefNet], [Network].[Name], [Network].[LocalNet], [Network].[DistributedNet],
       [Network].[UsedForBinding]
FROM [Network]
     INNER JOIN [NetworkList] ON [NetworkList].[RefNet] = [Network].[RefNet]
WHERE [NetworkList].[RefTarget] = :Target AND [Network].[UsedForBinding] <> 0
ORDER BY [Network].[RefNet];

-- @query Networks of instances of ResNetPara
-- @params Resources
-- The network kinds for which the resource holds resource-network values.
SELECT DISTINCT [Network].[RefNet], [Network].[Name], [Network].[LocalNet],
       [Network].[DistributedNet], [Network].[UsedForBinding]
FROM [Network]
     INNER JOIN [ResNetPara] ON [ResNetPara].[RefNet] = [Network].[RefNet]
     INNER JOIN [Instance of ResNetPara] ON [Instance of ResNetPara].[RefResNetPara] = [ResNetPara].[RefResNetPara]
WHERE [Instance of ResNetPara].[RefResource] = :Resources
ORDER BY [Network].[RefNet];

-- @query Connections and networks for a configuration
-- @params Configuration
-- The connections of the configuration with the kind of their network.
SELECT [Connections].[RefConnection] AS [RefConnection],
       [Connections].[RefZamNetwork] AS [RefZamNetwork],
       [Connections].[RefConfiguration] AS [RefConfiguration],
       [Network].[RefNet] AS [RefNet],
       [Network].[Name] AS [Name],
       [Network].[SingleTextLine] AS [SingleTextLine],
       [Network].[Help] AS [Help],
       [Network].[LocalNet] AS [LocalNet],
       [Network].[DistributedNet] AS [DistributedNet]
FROM [Connections]
     INNER JOIN [Zam Network] ON [Zam Network].[RefZamNetwork] = [Connections].[RefZamNetwork]
     INNER JOIN [Network] ON [Network].[RefNet] = [Zam Network].[RefNet]
WHERE [Connections].[RefConfiguration] = :Configuration
ORDER BY [Connections].[RefConnection];
