-- Stored queries of the parameter definitions of networks, targets and I/O
-- devices, and of their values per holder. Each returns the columns of the
-- record set that reads it, in its binding order.
--
-- The "Get ... parameters" and "Get all ... parameters" queries of one
-- definition table return the same rows (every definition of the owner,
-- hidden ones included): the first in parameter-number order for display
-- and export, the second in key order for the name checks and deletes.
-- Only "Get no hidden Res Parameters" leaves out the definitions whose
-- access is hidden (RefAccess 2).

-- @query Get network parameters
-- @params Network
SELECT [RefNetParameters], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [Net parameters]
WHERE [RefNet] = :Network
ORDER BY [Number], [RefNetParameters];

-- @query Get all network parameters
-- @params Network
SELECT [RefNetParameters], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [Net parameters]
WHERE [RefNet] = :Network
ORDER BY [RefNetParameters];

-- @query Select a Net Parameter
-- @params Parameters
SELECT [RefNetParameters], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [Net parameters]
WHERE [RefNetParameters] = :Parameters;

-- @query Get connection parameters
-- @params Network
SELECT [RefConnectPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ConnectPara]
WHERE [RefNet] = :Network
ORDER BY [Number], [RefConnectPara];

-- @query Get all connection parameters
-- @params Network
SELECT [RefConnectPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ConnectPara]
WHERE [RefNet] = :Network
ORDER BY [RefConnectPara];

-- @query Select a ConnectPara
-- @params Parameters
SELECT [RefConnectPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ConnectPara]
WHERE [RefConnectPara] = :Parameters;

-- @query Get ResNet parameters
-- @params Network
SELECT [RefResNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ResNetPara]
WHERE [RefNet] = :Network
ORDER BY [Number], [RefResNetPara];

-- @query Get all ResNet parameters
-- @params Network
SELECT [RefResNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ResNetPara]
WHERE [RefNet] = :Network
ORDER BY [RefResNetPara];

-- @query Select a ResNetPara
-- @params Parameters
SELECT [RefResNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [ResNetPara]
WHERE [RefResNetPara] = :Parameters;

-- @query Get VarNet parameters
-- @params Network
SELECT [RefVarNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [VarNetPara]
WHERE [RefNet] = :Network
ORDER BY [Number], [RefVarNetPara];

-- @query Get all VarNet parameters
-- @params Network
SELECT [RefVarNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [VarNetPara]
WHERE [RefNet] = :Network
ORDER BY [RefVarNetPara];

-- @query Select a VarNetPara
-- @params Parameters
SELECT [RefVarNetPara], [Name], [RefNet], [Number], [RefFormat], [Default], [RefAccess], [SingleTextLine],
       [LocalNet], [DistributedNet]
FROM [VarNetPara]
WHERE [RefVarNetPara] = :Parameters;

-- @query Get Oem parameters
-- @params Device
SELECT [RefOemParameter], [Name], [RefDevice], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [OEM parameter]
WHERE [RefDevice] = :Device
ORDER BY [Number], [RefOemParameter];

-- @query Get all Oem parameters for a device
-- @params Device
SELECT [RefOemParameter], [Name], [RefDevice], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [OEM parameter]
WHERE [RefDevice] = :Device
ORDER BY [RefOemParameter];

-- @query Select an Oem parameter
-- @params Parameters
SELECT [RefOemParameter], [Name], [RefDevice], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [OEM parameter]
WHERE [RefOemParameter] = :Parameters;

-- @query Get Res parameters
-- @params Target
SELECT [RefPara], [Name], [RefTarget], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [ResPara]
WHERE [RefTarget] = :Target
ORDER BY [Number], [RefPara];

-- @query Get no hidden Res Parameters
-- @params Target
SELECT [RefPara], [Name], [RefTarget], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [ResPara]
WHERE [RefTarget] = :Target AND COALESCE([RefAccess], 0) <> 2
ORDER BY [Number], [RefPara];

-- @query Select a ResPara
-- @params Parameters
SELECT [RefPara], [Name], [RefTarget], [Number], [RefFormat], [Default], [RefAccess],
       [SingleTextLine]
FROM [ResPara]
WHERE [RefPara] = :Parameters;

-- @query Get instance of net parameters
-- @params ZamNetwork
SELECT [RefZamNetwork], [RefNetParameters], [Value]
FROM [Instance of Net parameters]
WHERE [RefZamNetwork] = :ZamNetwork
ORDER BY [RefNetParameters];

-- @query Get instances of Net parameter for a parameter
-- @params Parameters
SELECT [RefZamNetwork], [RefNetParameters], [Value]
FROM [Instance of Net parameters]
WHERE [RefNetParameters] = :Parameters
ORDER BY [RefZamNetwork];

-- @query Get instance of ConnectPara
-- @params Connection
SELECT [RefConnection], [RefConnectPara], [Value], [Order]
FROM [Instance of ConnectPara]
WHERE [RefConnection] = :Connection
ORDER BY [RefConnectPara], [Order];

-- @query Get instances of Connect parameter for a parameter
-- @params Parameters
SELECT [RefConnection], [RefConnectPara], [Value], [Order]
FROM [Instance of ConnectPara]
WHERE [RefConnectPara] = :Parameters
ORDER BY [RefConnection], [Order];

-- @query Get instance of ConnectPara for a resource
-- @params Resources
SELECT [RefResource], [RefConnectPara], [Value]
FROM [Instance of ConnectPara for a resource]
WHERE [RefResource] = :Resources
ORDER BY [RefConnectPara];

-- @query Get instance of ResNetPara
-- @params Resources
SELECT [RefResource], [RefResNetPara], [Value]
FROM [Instance of ResNetPara]
WHERE [RefResource] = :Resources
ORDER BY [RefResNetPara];

-- @query Get instances of ResNet parameter for a parameter
-- @params Parameters
SELECT [RefResource], [RefResNetPara], [Value]
FROM [Instance of ResNetPara]
WHERE [RefResNetPara] = :Parameters
ORDER BY [RefResource];

-- @query Instances of ResNetPara for network and resource
-- @params Resources, Network
-- The values of a resource for the resource-network parameters of one network.
SELECT [RefResource], [RefResNetPara], [Value]
FROM [Instance of ResNetPara]
WHERE [RefResource] = :Resources
  AND [RefResNetPara] IN (SELECT [RefResNetPara] FROM [ResNetPara] WHERE [RefNet] = :Network)
ORDER BY [RefResNetPara];

-- @query Get instance of VarNetPara
-- @params DataLink
SELECT [RefDataLink], [RefVarNetPara], [Value]
FROM [Instance of VarNetPara]
WHERE [RefDataLink] = :DataLink
ORDER BY [RefVarNetPara];

-- @query Get instances of VarNet parameter for a parameter
-- @params Parameters
SELECT [RefDataLink], [RefVarNetPara], [Value]
FROM [Instance of VarNetPara]
WHERE [RefVarNetPara] = :Parameters
ORDER BY [RefDataLink];

-- @query Get Inst of Exported VarNet Para for variable
-- @params BindedVariable
SELECT [RefExportedBindingVar], [RefInstance], [RefVarNetPara], [Value]
FROM [Instance of Exported VarNetPara]
WHERE [RefExportedBindingVar] = :BindedVariable
ORDER BY [RefInstance];

-- @query Select Inst of Exported VarNet Para
-- @params Instance
SELECT [RefExportedBindingVar], [RefInstance], [RefVarNetPara], [Value]
FROM [Instance of Exported VarNetPara]
WHERE [RefInstance] = :Instance;

-- @query Get instance of ResPara
-- @params Resources
SELECT [RefResource], [RefPara], [Value]
FROM [Instance of ResPara]
WHERE [RefResource] = :Resources
ORDER BY [RefPara];

-- @query Get instance for a ResPara
-- @params Parameters
SELECT [RefResource], [RefPara], [Value]
FROM [Instance of ResPara]
WHERE [RefPara] = :Parameters
ORDER BY [RefResource];

-- @query Get instance of Oem parameters
-- @params Instance
SELECT [RefInstance], [RefOemParameter], [Value]
FROM [Instance of Oem parameters]
WHERE [RefInstance] = :Instance
ORDER BY [RefOemParameter];

-- @query Get instances of Oem parameter for a parameter
-- @params Parameters
SELECT [RefInstance], [RefOemParameter], [Value]
FROM [Instance of Oem parameters]
WHERE [RefOemParameter] = :Parameters
ORDER BY [RefInstance];

-- @query Get ResTGDNet for a resource
-- @params Resources
SELECT [RefResource], [RefNet]
FROM [ResTGDNet]
WHERE [RefResource] = :Resources;

-- @query Get ResTGDNet for a configuration
-- @params Configuration
-- The networks of the resources of a configuration.
SELECT [RefResource], [RefNet]
FROM [ResTGDNet]
WHERE [RefResource] IN (SELECT [RefResource] FROM [Resources]
                        WHERE [RefConfiguration] = :Configuration)
ORDER BY [RefResource];
