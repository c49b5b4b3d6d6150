-- Look-up tables of the standard library. The project database links these
-- tables from "StdLibrary.mdb"; every project database we ship also carries
-- a local copy of the same rows, so its stored queries find them.
--
-- The names "Input", "Output", "Internal", "Local", "Hidden", "Read", "Write"
-- and "Free" are looked up by the grids to be translated: keep the spelling.

-- Access attributes of a variable.
INSERT INTO "Attributes" ("RefAttribute", "Name") VALUES (1, 'Read');
INSERT INTO "Attributes" ("RefAttribute", "Name") VALUES (2, 'Write');
INSERT INTO "Attributes" ("RefAttribute", "Name") VALUES (3, 'Free');

-- POU languages. 6 marks the IEC 61499 event blocks.
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (1, 'SFC', 'Sequential Function Chart');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (2, 'ST', 'Structured Text');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (3, 'IL', 'Instruction List');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (4, 'LD', 'Ladder Diagram');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (5, 'FBD', 'Function Block Diagram');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (6, 'IEC 61499', 'IEC 61499 function block network');
INSERT INTO "Languages" ("RefLanguage", "Name", "SingleTextLine") VALUES (7, 'FC', 'Flow Chart');

-- Access to a parameter value or a type: 1 may be changed, 2 not shown,
-- 3 shown read-only. Built-in types use 2.
INSERT INTO "Access" ("RefAccess", "Name") VALUES (1, 'Read/Write');
INSERT INTO "Access" ("RefAccess", "Name") VALUES (2, 'Hidden');
INSERT INTO "Access" ("RefAccess", "Name") VALUES (3, 'Read only');

-- Kinds of data type. 2 is the kind of the generic (ANY...) types that only
-- the parameters of the standard functions use.
INSERT INTO "Data types" ("RefDataType", "Name") VALUES (1, 'Elementary');
INSERT INTO "Data types" ("RefDataType", "Name") VALUES (2, 'Generic');
INSERT INTO "Data types" ("RefDataType", "Name") VALUES (4, 'Array');
INSERT INTO "Data types" ("RefDataType", "Name") VALUES (5, 'Structure');

-- Direction of a variable.
INSERT INTO "Direction" ("RefDirection", "Name") VALUES (1, 'Input');
INSERT INTO "Direction" ("RefDirection", "Name") VALUES (2, 'Output');
INSERT INTO "Direction" ("RefDirection", "Name") VALUES (3, 'Internal');

-- Formats of parameter values (the value check of each code is fixed).
INSERT INTO "Format" ("RefFormat", "Name") VALUES (1, 'Integer');             -- -32768 to 65535
INSERT INTO "Format" ("RefFormat", "Name") VALUES (2, 'Hexadecimal word');    -- 16-bit hexadecimal
INSERT INTO "Format" ("RefFormat", "Name") VALUES (3, 'Long integer');        -- 32-bit integer
INSERT INTO "Format" ("RefFormat", "Name") VALUES (4, 'Hexadecimal long');    -- up to 8 hexadecimal digits
INSERT INTO "Format" ("RefFormat", "Name") VALUES (5, 'Boolean');
INSERT INTO "Format" ("RefFormat", "Name") VALUES (6, 'Character');           -- one character
INSERT INTO "Format" ("RefFormat", "Name") VALUES (7, 'Text');                -- up to 255 characters
INSERT INTO "Format" ("RefFormat", "Name") VALUES (8, 'Real');

-- Where a function or function block comes from (its symbol's origin).
INSERT INTO "Function localization" ("RefLocalization", "Name") VALUES (1, 'SYS');
INSERT INTO "Function localization" ("RefLocalization", "Name") VALUES (2, 'C');
INSERT INTO "Function localization" ("RefLocalization", "Name") VALUES (3, 'LIB');
INSERT INTO "Function localization" ("RefLocalization", "Name") VALUES (4, 'PRJ');
INSERT INTO "Function localization" ("RefLocalization", "Name") VALUES (5, 'STD');

-- Directions of a parameter of a function or function block. "Order" sorts
-- the parameters of an interface: event inputs, inputs, outputs, locals.
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (5, 'Event Input', 1);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (1, 'Input', 2);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (7, 'INIT', 3);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (8, 'INIT0', 4);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (2, 'Hidden', 5);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (6, 'Event Output', 6);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (3, 'Output', 7);
INSERT INTO "Parameter direction" ("RefParDirection", "Name", "Order") VALUES (4, 'Local', 8);

-- Kinds of POU.
INSERT INTO "POUs type" ("RefPOUType", "Name", "SingleTextLine") VALUES (1, 'Program', 'Program');
INSERT INTO "POUs type" ("RefPOUType", "Name", "SingleTextLine") VALUES (2, 'Function', 'Function');
INSERT INTO "POUs type" ("RefPOUType", "Name", "SingleTextLine") VALUES (3, 'Function block', 'Function block');
INSERT INTO "POUs type" ("RefPOUType", "Name", "SingleTextLine") VALUES (4, 'Conversion function', 'I/O conversion function');

-- Scope of a variable: owned by a resource or by a POU.
INSERT INTO "Scopes" ("RefScope", "Name") VALUES (1, 'Global');
INSERT INTO "Scopes" ("RefScope", "Name") VALUES (2, 'Local');

-- Kind of a variable row.
INSERT INTO "VarInstance" ("RefVarInstance", "Name") VALUES (1, 'Variable');
INSERT INTO "VarInstance" ("RefVarInstance", "Name") VALUES (2, 'Instance');
INSERT INTO "VarInstance" ("RefVarInstance", "Name") VALUES (4, 'I/O channel variable');

-- "Variable types" has no rows: nothing reads a code from it.
