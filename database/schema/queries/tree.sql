-- Stored queries that list the nodes of the dictionary tree (table "Data
-- Tree" names them in "InitTree"). Each takes the reference of the ancestor
-- node whose class is its parameter's name.

-- @query Tree configurations1
-- @params Project1
SELECT [RefConfiguration], [Name], [SingleTextLine]
FROM [Configurations]
WHERE [RefProject] = :Project1
ORDER BY [RefConfiguration];

-- @query Tree resources
-- @params Configurations
SELECT [RefResource], [Name], [SingleTextLine]
FROM [Resources]
WHERE [RefConfiguration] = :Configurations
ORDER BY [ResourceNb], [RefResource];

-- @query Tree resources1
-- @params Configurations1
SELECT [RefResource], [Name], [SingleTextLine]
FROM [Resources]
WHERE [RefConfiguration] = :Configurations1
ORDER BY [ResourceNb], [RefResource];

-- @query Tree groups
-- @params Resources
SELECT [RefGroup], [Name], [SingleTextLine]
FROM [Group]
WHERE [RefResource] = :Resources
ORDER BY [Order], [RefGroup];

-- @query Tree programs
-- @params Resources
SELECT [RefPOUs], [Name], [SingleTextLine], [Comment]
FROM [POUs]
WHERE [RefResource] = :Resources AND [RefPOUtype] = 1
ORDER BY [Order], [RefPOUs];

-- @query Tree functions
-- @params Resources
SELECT [RefPOUs], [Name], [SingleTextLine], [Comment]
FROM [POUs]
WHERE [RefResource] = :Resources AND [RefPOUtype] = 2
ORDER BY [Order], [RefPOUs];

-- @query Tree function blocks
-- @params Resources
SELECT [RefPOUs], [Name], [SingleTextLine], [Comment]
FROM [POUs]
WHERE [RefResource] = :Resources AND [RefPOUtype] = 3
ORDER BY [Order], [RefPOUs];

-- @query Tree functions1
-- @params Resources1
SELECT [RefPOUs], [Name], [SingleTextLine], [Comment]
FROM [POUs]
WHERE [RefResource] = :Resources1 AND [RefPOUtype] = 2
ORDER BY [Order], [RefPOUs];

-- @query Tree function blocks1
-- @params Resources1
SELECT [RefPOUs], [Name], [SingleTextLine], [Comment]
FROM [POUs]
WHERE [RefResource] = :Resources1 AND [RefPOUtype] = 3
ORDER BY [Order], [RefPOUs];
