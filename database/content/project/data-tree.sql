-- The shape of the dictionary tree (table "Data Tree"). One row per level:
-- a level's key is its parent's key plus one character; the root is "1" and
-- its children "11" to "14" are the four tabs (variables, parameters,
-- types, defined words). The resource levels are "11111" and "12111".
--
-- RefSourceType: 3 one fixed node named by "Name"; 1 one node per row of the
-- stored query "InitTree"; 2 one node per row of the table "InitTree".
-- "ParamName" names both the list query's parameter and the class of the
-- ancestor whose reference it takes. Nodes of the classes "Project",
-- "Project1", "Configurations" and "Configurations1" are dropped from the
-- built tree: the resources hang directly under their tab.
-- "InitGrid" is the grid of a node; "ParamName1" and "ParamName2" name its
-- parameters. "IDBitmap" is the node's picture.
--
-- The "Tree ..." list queries are in database/schema/queries/tree.sql.

-- Root and tabs
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1', 'Root', 'Root', '', 3, '', '', '', '', '', '', 0);

-- Tab 1: variables of each resource, by kind, group and POU
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('11', 'Variables', 'Variables', '', 3, '', '', '', '', '', '', 1);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111', '', 'Project', 'Project', 2, 'Project', '', 'RefProject', '', '', '', 0);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1111', '', 'Configurations', 'Configurations', 1, 'DsConfigurations', 'Project', 'RefConfiguration', '', '', '', 0);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('11111', '', 'Resources', 'Resources', 1, 'Tree resources', 'Configurations', 'RefResource', '', '', '', 5);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111111', 'All variables', 'All variables', '', 3, '', '', '', 'All variables for a resource', 'Resources', '', 6);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111112', 'Global variables', 'Global variables', '', 3, '', '', '', 'Global variable for a resource', 'Resources', '', 7);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111113', '', 'Group', 'Group', 1, 'Tree groups', 'Resources', 'RefGroup', 'Variables for a group', 'Resources', 'Group', 8);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111114', '', 'Programs', 'Programs', 1, 'Tree programs', 'Resources', 'RefPOUs', 'Local and global variables for a POU', 'POUs', '', 9);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111115', '', 'Functions', 'Functions', 1, 'Tree functions', 'Resources', 'RefPOUs', 'Local and global variables for a POU', 'POUs', '', 10);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('111116', '', 'Function blocks', 'Function blocks', 1, 'Tree function blocks', 'Resources', 'RefPOUs', 'Local and global variables for a POU', 'POUs', '', 11);

-- Tab 2: parameters of the functions and function blocks of each resource
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('12', 'Parameters', 'Parameters', '', 3, '', '', '', '', '', '', 2);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('121', '', 'Project1', 'Project1', 2, 'Project', '', 'RefProject', '', '', '', 0);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1211', '', 'Configurations1', 'Configurations1', 1, 'Tree configurations1', 'Project1', 'RefConfiguration', '', '', '', 0);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('12111', '', 'Resources1', 'Resources1', 1, 'Tree resources1', 'Configurations1', 'RefResource', '', '', '', 5);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('121111', 'Functions', 'Function list', '', 3, '', '', '', '', '', '', 10);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1211111', '', 'Functions1', 'Functions1', 1, 'Tree functions1', 'Resources1', 'RefPOUs', 'Parameters of a function and FB', 'POUs', '', 10);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('121112', 'Function blocks', 'Function block list', '', 3, '', '', '', '', '', '', 11);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1211121', '', 'Function blocks1', 'Function blocks1', 1, 'Tree function blocks1', 'Resources1', 'RefPOUs', 'Parameters of a function and FB', 'POUs', '', 11);

-- Tab 3: types of the project
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('13', 'Types', 'Types', '', 3, '', '', '', '', '', '', 3);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('131', 'Arrays', 'Arrays', '', 3, '', '', '', 'Array types', '', '', 14);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('132', 'Structures', 'Structure list', '', 3, '', '', '', '', '', '', 15);
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('1321', '', 'Structures', 'Structure types', 1, 'Structure types', '', 'RefDefType', 'Fields for a structure', 'Structures', '', 15);

-- Tab 4: defined words (the dictionary shows their grid for the whole tab)
INSERT INTO "Data Tree" ("RefDataTree", "Name", "Class", "SourceName", "RefSourceType", "InitTree", "ParamName", "RefFieldName", "InitGrid", "ParamName1", "ParamName2", "IDBitmap") VALUES ('14', 'Defined words', 'Defined words', '', 3, '', '', '', '', '', '', 4);
