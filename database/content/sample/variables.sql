-- Variables of the sample. Scope 1: global to the resource RefResourcePOU;
-- scope 2: local to the POU RefResourcePOU. Kind 1 a variable (RefDefType a
-- type: 1 BOOL, 3 DINT, 5 TIME), kind 2 a block instance (RefDefType the
-- block's POU: 9 TON). Attribute 3 free, direction 3 internal.

-- Globals of Res1
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('Count', 1, 1, 1, 'Current count', 3, 3, 3, '0', 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('MaxCount', 1, 1, 1, 'The count restarts from 0 at this value', 3, 3, 3, '100', 2);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('Wrapped', 1, 1, 1, 'The count has reached the limit once', 1, 3, 3, 'FALSE', 3);

-- Local of Counter
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('Increment', 1, 101, 2, 'Added to the count each cycle', 3, 3, 3, '1', 1);

-- Globals of Res2
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('Lamp', 1, 2, 1, 'Blinking output', 1, 3, 3, 'FALSE', 1);
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('Period', 1, 2, 1, 'Time between two changes of the lamp', 5, 3, 3, 'T#500ms', 2);

-- Local of Blinker: an on-delay timer
INSERT INTO "Symbols" ("Name", "RefVarInstance", "RefResourcePOU", "RefScope", "SingleTextLine", "RefDefType", "RefAttribute", "RefDirection", "InitialValue", "Order")
VALUES ('BlinkTimer', 2, 102, 2, 'Times the period', 9, 3, 3, '', 1);
