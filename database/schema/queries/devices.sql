-- Stored queries of the device instances of the resources ("Instance of
-- device"), of the defined words of a project ("Defines") and of the type
-- codes of targets and resources ("Code", "Code for target", "Code for
-- resource").
-- Each returns the columns of the record set that reads it, in its binding
-- order. Queries that the delete cascades walk return the columns of one
-- table only (other columns as expressions), so that the record under the
-- cursor can be deleted.

-- @query Select an instance of device
-- @params Instance
SELECT [RefInstance], [RefDevice], [RefResource], [Index], [NbOfChannels], [Virtual], [Order]
FROM [Instance of device]
WHERE [RefInstance] = :Instance;

-- @query Get instance of device for a resource
-- @params Resources
SELECT [RefInstance], [RefDevice], [RefResource], [Index], [NbOfChannels], [Virtual], [Order]
FROM [Instance of device]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefInstance];

-- @query Get instance of device for configuration
-- @params Configuration
-- The device instances of every resource of a configuration.
SELECT [RefInstance], [RefDevice], [RefResource], [Index], [NbOfChannels], [Virtual], [Order]
FROM [Instance of device]
WHERE [RefResource] IN (SELECT [RefResource] FROM [Resources]
                        WHERE [RefConfiguration] = :Configuration)
ORDER BY [RefResource], [Order], [RefInstance];

-- @query Get instances for a device
-- @params Device
SELECT [RefInstance], [RefDevice], [RefResource], [Index], [NbOfChannels], [Virtual], [Order]
FROM [Instance of device]
WHERE [RefDevice] = :Device
ORDER BY [RefResource], [Order], [RefInstance];

-- @query Select a defined word
-- @params Defined
SELECT [RefDefine], [Name], [Define], [SingleTextLine], [Order]
FROM [Defines]
WHERE [RefDefine] = :Defined;

-- @query Get type code for all targets
-- The type codes each target supports, with the code's name.
SELECT [Code for target].[RefTypeCode], [Code].[Name], [Code for target].[RefTarget]
FROM [Code for target]
     INNER JOIN [Code] ON [Code].[RefTypeCode] = [Code for target].[RefTypeCode]
ORDER BY [Code for target].[RefTarget], [Code for target].[RefTypeCode];

-- @query Get type code for resource
-- @params Resources
-- The type codes a resource uses, with the code's name. The name is an
-- expression and the resource is returned as well, so that a delete through
-- this query removes exactly the resource's row of "Code for resource".
SELECT [RefTypeCode],
       IFNULL((SELECT [Code].[Name] FROM [Code]
               WHERE [Code].[RefTypeCode] = [Code for resource].[RefTypeCode]), '') AS [Name],
       [RefResource]
FROM [Code for resource]
WHERE [RefResource] = :Resources
ORDER BY [RefTypeCode];

-- @query Get code for resource
-- @params Resources
SELECT [RefResource], [RefTypeCode]
FROM [Code for resource]
WHERE [RefResource] = :Resources
ORDER BY [RefTypeCode];

-- @query Select type code and resource
-- @params Resources, TypeCode
SELECT [RefResource], [RefTypeCode]
FROM [Code for resource]
WHERE [RefResource] = :Resources AND [RefTypeCode] = :TypeCode;

-- @query Select type code for target
-- @params Target
SELECT [RefTarget], [RefTypeCode]
FROM [Code for target]
WHERE [RefTarget] = :Target
ORDER BY [RefTypeCode];
