-- Stored queries of the top of a project's architecture: configurations,
-- resources and the build options of each resource.
-- Each returns the columns of the record set that reads it, in its binding
-- order.

-- @query DsConfigurations
-- @params Project
SELECT [RefConfiguration], [RefProject], [Name], [SingleTextLine], [Comment], [RefTarget],
       [Password], [VSCStatus], [IsEnhanced], [IsVelmora3], [UseBitmap], [SupportIEC61850]
FROM [Configurations]
WHERE [RefProject] = :Project
ORDER BY [RefConfiguration];

-- @query Select a configuration
-- @params Configuration
SELECT [RefConfiguration], [RefProject], [Name], [SingleTextLine], [Comment], [RefTarget],
       [Password], [VSCStatus], [IsEnhanced], [IsVelmora3], [UseBitmap], [SupportIEC61850]
FROM [Configurations]
WHERE [RefConfiguration] = :Configuration;

-- @query Get configurations for target
-- @params Target
SELECT [RefConfiguration], [RefProject], [Name], [SingleTextLine], [Comment], [RefTarget],
       [Password], [VSCStatus], [IsEnhanced], [IsVelmora3], [UseBitmap], [SupportIEC61850]
FROM [Configurations]
WHERE [RefTarget] = :Target
ORDER BY [RefConfiguration];

-- @query DsResources
-- @params Configuration
SELECT [RefResource], [RefConfiguration], [Name], [Address], [ResourceNb], [SingleTextLine],
       [Comment], [LastModifDate], [NumVersionCompil], [GenerateDebugInfo], [Password],
       [ReadOnly], [UseProjectPassword], [UserName], [VSCStatus]
FROM [Resources]
WHERE [RefConfiguration] = :Configuration
ORDER BY [ResourceNb], [RefResource];

-- @query Select a Resource
-- @params Resources
SELECT [RefResource], [RefConfiguration], [Name], [Address], [ResourceNb], [SingleTextLine],
       [Comment], [LastModifDate], [NumVersionCompil], [GenerateDebugInfo], [Password],
       [ReadOnly], [UseProjectPassword], [UserName], [VSCStatus]
FROM [Resources]
WHERE [RefResource] = :Resources;

-- @query Get resources for target
-- @params Target
-- The resources of every configuration whose target is [Target].
SELECT [Resources].[RefResource], [Resources].[RefConfiguration], [Resources].[Name],
       [Resources].[Address], [Resources].[ResourceNb], [Resources].[SingleTextLine],
       [Resources].[Comment], [Resources].[LastModifDate], [Resources].[NumVersionCompil],
       [Resources].[GenerateDebugInfo], [Resources].[Password], [Resources].[ReadOnly],
       [Resources].[UseProjectPassword], [Resources].[UserName], [Resources].[VSCStatus]
FROM [Resources]
     INNER JOIN [Configurations] ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
WHERE [Configurations].[RefTarget] = :Target
ORDER BY [Resources].[RefConfiguration], [Resources].[ResourceNb], [Resources].[RefResource];

-- @query Get resource properties
-- @params Resources
SELECT [RefResource], [Test], [TrigCycles], [CyTiming], [DeErrors], [NbStErrors], [ExecMode],
       [MemRetain], [EmbedTable], [TypeEmbedTable], [EmbedSource], [SimulationCode], [SFCGain],
       [SFCOffset], [EmbeddedSFC], [ReadableImage], [RealImage], [LocExp], [Unlab], [AriOpe],
       [BooOpe], [BooExp], [GloExp], [VarCpy], [UnCod], [MapFile], [DumpPOU],
       [DumpConfiguration], [DumpNetwork], [CompileIncrementally], [LinkIncrementally],
       [CheckArray], [ArrStr], [OnLineMemory], [OnLineMemoryVariable], [TypeEmbedSource],
       [FunctionInternalStateEnable], [FBDBehaviorMode]
FROM [Resource properties]
WHERE [RefResource] = :Resources;

-- @query Get all resources of project
-- Every resource of the project with the name and target of its
-- configuration; the two names are told apart by their table.
SELECT [Resources].[RefResource] AS [RefResource],
       [Resources].[RefConfiguration] AS [RefConfiguration],
       [Resources].[Name] AS [Resources.Name],
       [Resources].[Address] AS [Address],
       [Resources].[ResourceNb] AS [ResourceNb],
       [Resources].[SingleTextLine] AS [SingleTextLine],
       [Resources].[Comment] AS [Comment],
       [Configurations].[Name] AS [Configurations.Name],
       [Resources].[LastModifDate] AS [LastModifDate],
       [Configurations].[RefTarget] AS [RefTarget]
FROM [Resources]
     INNER JOIN [Configurations] ON [Configurations].[RefConfiguration] = [Resources].[RefConfiguration]
ORDER BY [Resources].[RefConfiguration], [Resources].[ResourceNb], [Resources].[RefResource];
