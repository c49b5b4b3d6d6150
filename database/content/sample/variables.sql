-- Variables of the sample. Scope 1: global to the resource RefResourcePOU;
-- scope 2: local to the POU RefResourcePOU. Kind 1 a variable (RefDefType a
-- type: 1 BOOL, 3 DINT, 5 TIME), kind 2 a block instance (RefDefType the
-- block's POU: 9 TON). Attribute 3 free, direction 3 internal. A variable with
-- an initial value carries what the database server writes beside it: the
-- checksum of its type's form (of the type's name for BOOL, DINT and TIME)
-- and its number of elements (1 for a scalar), so that the build finds the
-- value written for the type as it is.

-- Globals of Res1
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Count', 1, 1, 1, 'Current count', 3, 3, 3, '0', 1, 502389506, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('MaxCount', 1, 1, 1, 'The count restarts from 0 at this value', 3, 3, 3, '100', 2, 502389506, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Wrapped', 1, 1, 1, 'The count has reached the limit once', 1, 3, 3, 'FALSE', 3, -1374664096, 1);

-- Local of Counter
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Increment', 1, 101, 2, 'Added to the count each cycle', 3, 3, 3, '1', 1, 502389506, 1);

-- Locals of Fill: the pump and the level of its tank
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Pump', 1, 120, 2, 'Fills the tank', 1, 3, 3, 'FALSE', 1, -1374664096, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Level', 1, 120, 2, 'Level of the tank', 3, 3, 3, '0', 2, 502389506, 1);

-- Locals of Filling: the pump and the level of its tank
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Pump', 1, 121, 2, 'Fills the tank', 1, 3, 3, 'FALSE', 1, -1374664096, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Level', 1, 121, 2, 'Level of the tank', 3, 3, 3, '0', 2, 502389506, 1);

-- Locals of Main: the input and the output of its timer
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Start', 1, 122, 2, 'Starts the timer', 1, 3, 3, 'FALSE', 1, -1374664096, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Lamp', 1, 122, 2, 'Lit when the timer has elapsed', 1, 3, 3, 'FALSE', 2, -1374664096, 1);

-- Globals of Res2
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Lamp', 1, 2, 1, 'Blinking output', 1, 3, 3, 'FALSE', 1, -1374664096, 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order", "CRCInitValueType", "CRCInitValueDim")
VALUES ('Period', 1, 2, 1, 'Time between two changes of the lamp', 5, 3, 3, 'T#500ms', 2, 557164490, 1);

-- Local of Blinker: an on-delay timer
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('BlinkTimer', 2, 102, 2, 'Times the period', 9, 3, 3, '', 1);
