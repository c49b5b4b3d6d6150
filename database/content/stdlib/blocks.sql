-- The standard function blocks and functions of IEC 61131-3, and the
-- conversions ANY_TO_<type>. Each is a POU of no resource (RefResource 0),
-- one row of "Function blocks" or "Functions", and its parameters.
--
-- Keys: every POU key up to 75 is a built-in block (DIV_TIME, a function,
-- takes 76); the project's own POUs are numbered from 101 on (see
-- project/finish.sql).
-- Localization: 5 (STD) for the standard blocks, 1 (SYS) for the
-- conversions, which the compilers treat as system operators.
-- Language 0: the blocks are built into the target kernel and have no source.
-- Parameter directions: 1 input, 3 output. A function's result is its output
-- parameter named after the function (order 1). Extend 1 marks an input that
-- may be repeated (IN2, IN3 ...), up to NbMaxExtend inputs of that kind.
-- Generic types: 19 ANY, 20 ANY_ELEMENTARY, 21 ANY_NUM, 22 ANY_REAL,
-- 23 ANY_INT, 24 ANY_BIT (stdlib/types.sql).

-- ---------------------------------------------------------------------------
-- Standard function blocks

-- SR: Set-dominant bistable
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (1, 'SR', 0, 3, 'Set-dominant bistable', 0, 5, 1);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (1, 1, 0, 0, 1, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (1, 'S1', 1, 1, 1, 0, 0, 0, 1, 'Set (dominant)'),
    (1, 'R', 1, 1, 2, 0, 0, 0, 1, 'Reset'),
    (1, 'Q1', 1, 3, 1, 0, 0, 0, 1, 'Output');

-- RS: Reset-dominant bistable
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (2, 'RS', 0, 3, 'Reset-dominant bistable', 0, 5, 2);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (2, 2, 0, 0, 2, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (2, 'S', 1, 1, 1, 0, 0, 0, 1, 'Set'),
    (2, 'R1', 1, 1, 2, 0, 0, 0, 1, 'Reset (dominant)'),
    (2, 'Q1', 1, 3, 1, 0, 0, 0, 1, 'Output');

-- R_TRIG: Rising edge detection
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (3, 'R_TRIG', 0, 3, 'Rising edge detection', 0, 5, 3);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (3, 3, 0, 0, 3, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (3, 'CLK', 1, 1, 1, 0, 0, 0, 1, 'Signal'),
    (3, 'Q', 1, 3, 1, 0, 0, 0, 1, 'TRUE for one cycle on a rising edge of CLK');

-- F_TRIG: Falling edge detection
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (4, 'F_TRIG', 0, 3, 'Falling edge detection', 0, 5, 4);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (4, 4, 0, 0, 4, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (4, 'CLK', 1, 1, 1, 0, 0, 0, 1, 'Signal'),
    (4, 'Q', 1, 3, 1, 0, 0, 0, 1, 'TRUE for one cycle on a falling edge of CLK');

-- CTU: Up counter
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (5, 'CTU', 0, 3, 'Up counter', 0, 5, 5);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (5, 5, 0, 0, 5, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (5, 'CU', 1, 1, 1, 0, 0, 0, 1, 'Count up on a rising edge'),
    (5, 'R', 1, 1, 2, 0, 0, 0, 1, 'Reset'),
    (5, 'PV', 7, 1, 3, 0, 0, 0, 1, 'Preset value'),
    (5, 'Q', 1, 3, 1, 0, 0, 0, 1, 'CV has reached PV'),
    (5, 'CV', 7, 3, 2, 0, 0, 0, 1, 'Current value');

-- CTD: Down counter
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (6, 'CTD', 0, 3, 'Down counter', 0, 5, 6);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (6, 6, 0, 0, 6, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (6, 'CD', 1, 1, 1, 0, 0, 0, 1, 'Count down on a rising edge'),
    (6, 'LD', 1, 1, 2, 0, 0, 0, 1, 'Load PV'),
    (6, 'PV', 7, 1, 3, 0, 0, 0, 1, 'Preset value'),
    (6, 'Q', 1, 3, 1, 0, 0, 0, 1, 'CV has reached zero'),
    (6, 'CV', 7, 3, 2, 0, 0, 0, 1, 'Current value');

-- CTUD: Up-down counter
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (7, 'CTUD', 0, 3, 'Up-down counter', 0, 5, 7);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (7, 7, 0, 0, 7, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (7, 'CU', 1, 1, 1, 0, 0, 0, 1, 'Count up on a rising edge'),
    (7, 'CD', 1, 1, 2, 0, 0, 0, 1, 'Count down on a rising edge'),
    (7, 'R', 1, 1, 3, 0, 0, 0, 1, 'Reset'),
    (7, 'LD', 1, 1, 4, 0, 0, 0, 1, 'Load PV'),
    (7, 'PV', 7, 1, 5, 0, 0, 0, 1, 'Preset value'),
    (7, 'QU', 1, 3, 1, 0, 0, 0, 1, 'CV has reached PV'),
    (7, 'QD', 1, 3, 2, 0, 0, 0, 1, 'CV has reached zero'),
    (7, 'CV', 7, 3, 3, 0, 0, 0, 1, 'Current value');

-- TP: Pulse timer
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (8, 'TP', 0, 3, 'Pulse timer', 0, 5, 8);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (8, 8, 0, 0, 8, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (8, 'IN', 1, 1, 1, 0, 0, 0, 1, 'Start the pulse on a rising edge'),
    (8, 'PT', 5, 1, 2, 0, 0, 0, 1, 'Pulse duration'),
    (8, 'Q', 1, 3, 1, 0, 0, 0, 1, 'Pulse'),
    (8, 'ET', 5, 3, 2, 0, 0, 0, 1, 'Elapsed time');

-- TON: On-delay timer
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (9, 'TON', 0, 3, 'On-delay timer', 0, 5, 9);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (9, 9, 0, 0, 9, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (9, 'IN', 1, 1, 1, 0, 0, 0, 1, 'Start timing'),
    (9, 'PT', 5, 1, 2, 0, 0, 0, 1, 'Delay'),
    (9, 'Q', 1, 3, 1, 0, 0, 0, 1, 'IN has been TRUE for PT'),
    (9, 'ET', 5, 3, 2, 0, 0, 0, 1, 'Elapsed time');

-- TOF: Off-delay timer
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (10, 'TOF', 0, 3, 'Off-delay timer', 0, 5, 10);
INSERT INTO "Function blocks" ("RefPOUs", "IdentifierNb", "InitInstance", "RefFather", "Order", "SFCFactor", "SymbMonExtraBytes") VALUES (10, 10, 0, 0, 10, 32, 128);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (10, 'IN', 1, 1, 1, 0, 0, 0, 1, 'Start timing on a falling edge'),
    (10, 'PT', 5, 1, 2, 0, 0, 0, 1, 'Delay'),
    (10, 'Q', 1, 3, 1, 0, 0, 0, 1, 'TRUE until PT after IN falls'),
    (10, 'ET', 5, 3, 2, 0, 0, 0, 1, 'Elapsed time');

-- ---------------------------------------------------------------------------
-- Numeric functions

-- ABS: Absolute value
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (11, 'ABS', 0, 2, 'Absolute value', 0, 5, 11);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (11, 21, 11, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (11, 'ABS', 21, 3, 1, 0, 0, 0, 1, 'Result'),
    (11, 'IN', 21, 1, 1, 0, 0, 0, 1, 'Value');

-- SQRT: Square root
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (12, 'SQRT', 0, 2, 'Square root', 0, 5, 12);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (12, 22, 12, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (12, 'SQRT', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (12, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- LN: Natural logarithm
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (13, 'LN', 0, 2, 'Natural logarithm', 0, 5, 13);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (13, 22, 13, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (13, 'LN', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (13, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- LOG: Logarithm to base 10
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (14, 'LOG', 0, 2, 'Logarithm to base 10', 0, 5, 14);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (14, 22, 14, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (14, 'LOG', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (14, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- EXP: Natural exponential
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (15, 'EXP', 0, 2, 'Natural exponential', 0, 5, 15);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (15, 22, 15, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (15, 'EXP', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (15, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- SIN: Sine
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (16, 'SIN', 0, 2, 'Sine', 0, 5, 16);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (16, 22, 16, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (16, 'SIN', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (16, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Angle in radians');

-- COS: Cosine
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (17, 'COS', 0, 2, 'Cosine', 0, 5, 17);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (17, 22, 17, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (17, 'COS', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (17, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Angle in radians');

-- TAN: Tangent
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (18, 'TAN', 0, 2, 'Tangent', 0, 5, 18);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (18, 22, 18, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (18, 'TAN', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (18, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Angle in radians');

-- ASIN: Arc sine
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (19, 'ASIN', 0, 2, 'Arc sine', 0, 5, 19);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (19, 22, 19, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (19, 'ASIN', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (19, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- ACOS: Arc cosine
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (20, 'ACOS', 0, 2, 'Arc cosine', 0, 5, 20);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (20, 22, 20, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (20, 'ACOS', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (20, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- ATAN: Arc tangent
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (21, 'ATAN', 0, 2, 'Arc tangent', 0, 5, 21);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (21, 22, 21, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (21, 'ATAN', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (21, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- TRUNC: Truncation towards zero
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (22, 'TRUNC', 0, 2, 'Truncation towards zero', 0, 5, 22);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (22, 23, 22, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (22, 'TRUNC', 23, 3, 1, 0, 0, 0, 1, 'Result'),
    (22, 'IN', 22, 1, 1, 0, 0, 0, 1, 'Value');

-- ---------------------------------------------------------------------------
-- Arithmetic functions

-- ADD: Addition
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (23, 'ADD', 0, 2, 'Addition', 0, 5, 23);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (23, 21, 23, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (23, 'ADD', 21, 3, 1, 0, 0, 0, 1, 'Result'),
    (23, 'IN1', 21, 1, 1, 0, 0, 0, 1, 'Operand'),
    (23, 'IN2', 21, 1, 2, 1, 16, 0, 1, 'Operand');

-- MUL: Multiplication
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (24, 'MUL', 0, 2, 'Multiplication', 0, 5, 24);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (24, 21, 24, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (24, 'MUL', 21, 3, 1, 0, 0, 0, 1, 'Result'),
    (24, 'IN1', 21, 1, 1, 0, 0, 0, 1, 'Operand'),
    (24, 'IN2', 21, 1, 2, 1, 16, 0, 1, 'Operand');

-- SUB: Subtraction
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (25, 'SUB', 0, 2, 'Subtraction', 0, 5, 25);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (25, 21, 25, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (25, 'SUB', 21, 3, 1, 0, 0, 0, 1, 'Result'),
    (25, 'IN1', 21, 1, 1, 0, 0, 0, 1, 'Minuend'),
    (25, 'IN2', 21, 1, 2, 0, 0, 0, 1, 'Subtrahend');

-- DIV: Division
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (26, 'DIV', 0, 2, 'Division', 0, 5, 26);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (26, 21, 26, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (26, 'DIV', 21, 3, 1, 0, 0, 0, 1, 'Result'),
    (26, 'IN1', 21, 1, 1, 0, 0, 0, 1, 'Dividend'),
    (26, 'IN2', 21, 1, 2, 0, 0, 0, 1, 'Divisor');

-- MOD: Modulo
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (27, 'MOD', 0, 2, 'Modulo', 0, 5, 27);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (27, 23, 27, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (27, 'MOD', 23, 3, 1, 0, 0, 0, 1, 'Result'),
    (27, 'IN1', 23, 1, 1, 0, 0, 0, 1, 'Dividend'),
    (27, 'IN2', 23, 1, 2, 0, 0, 0, 1, 'Divisor');

-- EXPT: Exponentiation
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (28, 'EXPT', 0, 2, 'Exponentiation', 0, 5, 28);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (28, 22, 28, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (28, 'EXPT', 22, 3, 1, 0, 0, 0, 1, 'Result'),
    (28, 'IN1', 22, 1, 1, 0, 0, 0, 1, 'Base'),
    (28, 'IN2', 21, 1, 2, 0, 0, 0, 1, 'Exponent');

-- MOVE: Assignment
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (29, 'MOVE', 0, 2, 'Assignment', 0, 5, 29);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (29, 19, 29, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (29, 'MOVE', 19, 3, 1, 0, 0, 0, 1, 'Result'),
    (29, 'IN', 19, 1, 1, 0, 0, 0, 1, 'Value');

-- ---------------------------------------------------------------------------
-- Bit-string functions

-- SHL: Shift left
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (30, 'SHL', 0, 2, 'Shift left', 0, 5, 30);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (30, 24, 30, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (30, 'SHL', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (30, 'IN', 24, 1, 1, 0, 0, 0, 1, 'Value'),
    (30, 'N', 23, 1, 2, 0, 0, 0, 1, 'Number of bits');

-- SHR: Shift right
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (31, 'SHR', 0, 2, 'Shift right', 0, 5, 31);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (31, 24, 31, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (31, 'SHR', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (31, 'IN', 24, 1, 1, 0, 0, 0, 1, 'Value'),
    (31, 'N', 23, 1, 2, 0, 0, 0, 1, 'Number of bits');

-- ROL: Rotate left
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (32, 'ROL', 0, 2, 'Rotate left', 0, 5, 32);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (32, 24, 32, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (32, 'ROL', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (32, 'IN', 24, 1, 1, 0, 0, 0, 1, 'Value'),
    (32, 'N', 23, 1, 2, 0, 0, 0, 1, 'Number of bits');

-- ROR: Rotate right
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (33, 'ROR', 0, 2, 'Rotate right', 0, 5, 33);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (33, 24, 33, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (33, 'ROR', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (33, 'IN', 24, 1, 1, 0, 0, 0, 1, 'Value'),
    (33, 'N', 23, 1, 2, 0, 0, 0, 1, 'Number of bits');

-- AND: Bitwise AND
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (34, 'AND', 0, 2, 'Bitwise AND', 0, 5, 34);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (34, 24, 34, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (34, 'AND', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (34, 'IN1', 24, 1, 1, 0, 0, 0, 1, 'Operand'),
    (34, 'IN2', 24, 1, 2, 1, 16, 0, 1, 'Operand');

-- OR: Bitwise OR
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (35, 'OR', 0, 2, 'Bitwise OR', 0, 5, 35);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (35, 24, 35, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (35, 'OR', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (35, 'IN1', 24, 1, 1, 0, 0, 0, 1, 'Operand'),
    (35, 'IN2', 24, 1, 2, 1, 16, 0, 1, 'Operand');

-- XOR: Bitwise exclusive OR
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (36, 'XOR', 0, 2, 'Bitwise exclusive OR', 0, 5, 36);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (36, 24, 36, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (36, 'XOR', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (36, 'IN1', 24, 1, 1, 0, 0, 0, 1, 'Operand'),
    (36, 'IN2', 24, 1, 2, 1, 16, 0, 1, 'Operand');

-- NOT: Bitwise complement
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (37, 'NOT', 0, 2, 'Bitwise complement', 0, 5, 37);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (37, 24, 37, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (37, 'NOT', 24, 3, 1, 0, 0, 0, 1, 'Result'),
    (37, 'IN', 24, 1, 1, 0, 0, 0, 1, 'Operand');

-- ---------------------------------------------------------------------------
-- Selection functions

-- SEL: Binary selection
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (38, 'SEL', 0, 2, 'Binary selection', 0, 5, 38);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (38, 19, 38, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (38, 'SEL', 19, 3, 1, 0, 0, 0, 1, 'Result'),
    (38, 'G', 1, 1, 1, 0, 0, 0, 1, 'Selector'),
    (38, 'IN0', 19, 1, 2, 0, 0, 0, 1, 'Selected when G is FALSE'),
    (38, 'IN1', 19, 1, 3, 0, 0, 0, 1, 'Selected when G is TRUE');

-- MAX: Maximum
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (39, 'MAX', 0, 2, 'Maximum', 0, 5, 39);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (39, 20, 39, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (39, 'MAX', 20, 3, 1, 0, 0, 0, 1, 'Result'),
    (39, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (39, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- MIN: Minimum
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (40, 'MIN', 0, 2, 'Minimum', 0, 5, 40);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (40, 20, 40, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (40, 'MIN', 20, 3, 1, 0, 0, 0, 1, 'Result'),
    (40, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (40, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- LIMIT: Limitation
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (41, 'LIMIT', 0, 2, 'Limitation', 0, 5, 41);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (41, 20, 41, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (41, 'LIMIT', 20, 3, 1, 0, 0, 0, 1, 'Result'),
    (41, 'MN', 20, 1, 1, 0, 0, 0, 1, 'Lower limit'),
    (41, 'IN', 20, 1, 2, 0, 0, 0, 1, 'Value'),
    (41, 'MX', 20, 1, 3, 0, 0, 0, 1, 'Upper limit');

-- MUX: Multiplexer
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (42, 'MUX', 0, 2, 'Multiplexer', 0, 5, 42);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (42, 19, 42, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (42, 'MUX', 19, 3, 1, 0, 0, 0, 1, 'Result'),
    (42, 'K', 23, 1, 1, 0, 0, 0, 1, 'Index of the selected input'),
    (42, 'IN0', 19, 1, 2, 0, 0, 0, 1, 'Input 0'),
    (42, 'IN1', 19, 1, 3, 1, 16, 0, 1, 'Input 1');

-- ---------------------------------------------------------------------------
-- Comparison functions

-- GT: Greater than (decreasing sequence)
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (43, 'GT', 0, 2, 'Greater than (decreasing sequence)', 0, 5, 43);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (43, 1, 43, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (43, 'GT', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (43, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (43, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- GE: Greater than or equal (monotonic sequence)
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (44, 'GE', 0, 2, 'Greater than or equal (monotonic sequence)', 0, 5, 44);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (44, 1, 44, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (44, 'GE', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (44, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (44, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- EQ: Equal
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (45, 'EQ', 0, 2, 'Equal', 0, 5, 45);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (45, 1, 45, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (45, 'EQ', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (45, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (45, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- LE: Less than or equal (monotonic sequence)
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (46, 'LE', 0, 2, 'Less than or equal (monotonic sequence)', 0, 5, 46);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (46, 1, 46, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (46, 'LE', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (46, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (46, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- LT: Less than (increasing sequence)
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (47, 'LT', 0, 2, 'Less than (increasing sequence)', 0, 5, 47);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (47, 1, 47, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (47, 'LT', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (47, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (47, 'IN2', 20, 1, 2, 1, 16, 0, 1, 'Operand');

-- NE: Not equal
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (48, 'NE', 0, 2, 'Not equal', 0, 5, 48);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (48, 1, 48, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (48, 'NE', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (48, 'IN1', 20, 1, 1, 0, 0, 0, 1, 'Operand'),
    (48, 'IN2', 20, 1, 2, 0, 0, 0, 1, 'Operand');

-- ---------------------------------------------------------------------------
-- Character string functions

-- LEN: Length of a string
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (49, 'LEN', 0, 2, 'Length of a string', 0, 5, 49);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (49, 7, 49, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (49, 'LEN', 7, 3, 1, 0, 0, 0, 1, 'Result'),
    (49, 'IN', 6, 1, 1, 0, 0, 255, 1, 'String');

-- LEFT: Leftmost characters
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (50, 'LEFT', 0, 2, 'Leftmost characters', 0, 5, 50);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (50, 6, 50, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (50, 'LEFT', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (50, 'IN', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (50, 'L', 23, 1, 2, 0, 0, 0, 1, 'Number of characters');

-- RIGHT: Rightmost characters
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (51, 'RIGHT', 0, 2, 'Rightmost characters', 0, 5, 51);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (51, 6, 51, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (51, 'RIGHT', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (51, 'IN', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (51, 'L', 23, 1, 2, 0, 0, 0, 1, 'Number of characters');

-- MID: Middle characters
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (52, 'MID', 0, 2, 'Middle characters', 0, 5, 52);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (52, 6, 52, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (52, 'MID', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (52, 'IN', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (52, 'L', 23, 1, 2, 0, 0, 0, 1, 'Number of characters'),
    (52, 'P', 23, 1, 3, 0, 0, 0, 1, 'Position of the first character');

-- CONCAT: Concatenation
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (53, 'CONCAT', 0, 2, 'Concatenation', 0, 5, 53);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (53, 6, 53, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (53, 'CONCAT', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (53, 'IN1', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (53, 'IN2', 6, 1, 2, 1, 16, 255, 1, 'String');

-- INSERT: Insertion
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (54, 'INSERT', 0, 2, 'Insertion', 0, 5, 54);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (54, 6, 54, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (54, 'INSERT', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (54, 'IN1', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (54, 'IN2', 6, 1, 2, 0, 0, 255, 1, 'String to insert'),
    (54, 'P', 23, 1, 3, 0, 0, 0, 1, 'Insert after this position');

-- DELETE: Deletion
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (55, 'DELETE', 0, 2, 'Deletion', 0, 5, 55);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (55, 6, 55, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (55, 'DELETE', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (55, 'IN', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (55, 'L', 23, 1, 2, 0, 0, 0, 1, 'Number of characters'),
    (55, 'P', 23, 1, 3, 0, 0, 0, 1, 'Position of the first character');

-- REPLACE: Replacement
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (56, 'REPLACE', 0, 2, 'Replacement', 0, 5, 56);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (56, 6, 56, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (56, 'REPLACE', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (56, 'IN1', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (56, 'IN2', 6, 1, 2, 0, 0, 255, 1, 'Replacing string'),
    (56, 'L', 23, 1, 3, 0, 0, 0, 1, 'Number of characters'),
    (56, 'P', 23, 1, 4, 0, 0, 0, 1, 'Position of the first character');

-- FIND: Position of a string in another
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (57, 'FIND', 0, 2, 'Position of a string in another', 0, 5, 57);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (57, 7, 57, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (57, 'FIND', 7, 3, 1, 0, 0, 0, 1, 'Result'),
    (57, 'IN1', 6, 1, 1, 0, 0, 255, 1, 'String'),
    (57, 'IN2', 6, 1, 2, 0, 0, 255, 1, 'String to find');

-- ---------------------------------------------------------------------------
-- Type conversions: ANY_TO_<type> converts a value of any elementary type

-- ANY_TO_BOOL: Conversion to BOOL
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (58, 'ANY_TO_BOOL', 0, 2, 'Conversion to BOOL', 0, 1, 58);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (58, 1, 58, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (58, 'ANY_TO_BOOL', 1, 3, 1, 0, 0, 0, 1, 'Result'),
    (58, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_SINT: Conversion to SINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (59, 'ANY_TO_SINT', 0, 2, 'Conversion to SINT', 0, 1, 59);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (59, 2, 59, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (59, 'ANY_TO_SINT', 2, 3, 1, 0, 0, 0, 1, 'Result'),
    (59, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_INT: Conversion to INT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (60, 'ANY_TO_INT', 0, 2, 'Conversion to INT', 0, 1, 60);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (60, 7, 60, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (60, 'ANY_TO_INT', 7, 3, 1, 0, 0, 0, 1, 'Result'),
    (60, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_DINT: Conversion to DINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (61, 'ANY_TO_DINT', 0, 2, 'Conversion to DINT', 0, 1, 61);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (61, 3, 61, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (61, 'ANY_TO_DINT', 3, 3, 1, 0, 0, 0, 1, 'Result'),
    (61, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_LINT: Conversion to LINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (62, 'ANY_TO_LINT', 0, 2, 'Conversion to LINT', 0, 1, 62);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (62, 8, 62, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (62, 'ANY_TO_LINT', 8, 3, 1, 0, 0, 0, 1, 'Result'),
    (62, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_USINT: Conversion to USINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (63, 'ANY_TO_USINT', 0, 2, 'Conversion to USINT', 0, 1, 63);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (63, 9, 63, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (63, 'ANY_TO_USINT', 9, 3, 1, 0, 0, 0, 1, 'Result'),
    (63, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_UINT: Conversion to UINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (64, 'ANY_TO_UINT', 0, 2, 'Conversion to UINT', 0, 1, 64);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (64, 10, 64, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (64, 'ANY_TO_UINT', 10, 3, 1, 0, 0, 0, 1, 'Result'),
    (64, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_UDINT: Conversion to UDINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (65, 'ANY_TO_UDINT', 0, 2, 'Conversion to UDINT', 0, 1, 65);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (65, 11, 65, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (65, 'ANY_TO_UDINT', 11, 3, 1, 0, 0, 0, 1, 'Result'),
    (65, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_ULINT: Conversion to ULINT
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (66, 'ANY_TO_ULINT', 0, 2, 'Conversion to ULINT', 0, 1, 66);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (66, 12, 66, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (66, 'ANY_TO_ULINT', 12, 3, 1, 0, 0, 0, 1, 'Result'),
    (66, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_REAL: Conversion to REAL
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (67, 'ANY_TO_REAL', 0, 2, 'Conversion to REAL', 0, 1, 67);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (67, 4, 67, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (67, 'ANY_TO_REAL', 4, 3, 1, 0, 0, 0, 1, 'Result'),
    (67, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_LREAL: Conversion to LREAL
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (68, 'ANY_TO_LREAL', 0, 2, 'Conversion to LREAL', 0, 1, 68);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (68, 14, 68, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (68, 'ANY_TO_LREAL', 14, 3, 1, 0, 0, 0, 1, 'Result'),
    (68, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_TIME: Conversion to TIME
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (69, 'ANY_TO_TIME', 0, 2, 'Conversion to TIME', 0, 1, 69);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (69, 5, 69, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (69, 'ANY_TO_TIME', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (69, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_DATE: Conversion to DATE
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (70, 'ANY_TO_DATE', 0, 2, 'Conversion to DATE', 0, 1, 70);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (70, 13, 70, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (70, 'ANY_TO_DATE', 13, 3, 1, 0, 0, 0, 1, 'Result'),
    (70, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ANY_TO_STRING: Conversion to STRING
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (71, 'ANY_TO_STRING', 0, 2, 'Conversion to STRING', 0, 1, 71);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (71, 6, 71, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (71, 'ANY_TO_STRING', 6, 3, 1, 0, 0, 255, 1, 'Result'),
    (71, 'IN', 20, 1, 1, 0, 0, 0, 1, 'Value to convert');

-- ---------------------------------------------------------------------------
-- Date and time functions of the types the system has (TIME, DATE).
-- SUB_DATE_DATE is a system operator (Localization 1): the compilers give it
-- an instruction of its own.

-- SUB_DATE_DATE: Difference of two dates
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (72, 'SUB_DATE_DATE', 0, 2, 'Difference of two dates', 0, 1, 72);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (72, 5, 72, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (72, 'SUB_DATE_DATE', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (72, 'IN1', 13, 1, 1, 0, 0, 0, 1, 'Later date'),
    (72, 'IN2', 13, 1, 2, 0, 0, 0, 1, 'Earlier date');

-- ADD_TIME: Sum of two durations
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (73, 'ADD_TIME', 0, 2, 'Sum of two durations', 0, 5, 73);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (73, 5, 73, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (73, 'ADD_TIME', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (73, 'IN1', 5, 1, 1, 0, 0, 0, 1, 'Duration'),
    (73, 'IN2', 5, 1, 2, 0, 0, 0, 1, 'Duration added');

-- SUB_TIME: Difference of two durations
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (74, 'SUB_TIME', 0, 2, 'Difference of two durations', 0, 5, 74);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (74, 5, 74, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (74, 'SUB_TIME', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (74, 'IN1', 5, 1, 1, 0, 0, 0, 1, 'Duration'),
    (74, 'IN2', 5, 1, 2, 0, 0, 0, 1, 'Duration subtracted');

-- MUL_TIME: Duration times a number
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (75, 'MUL_TIME', 0, 2, 'Duration times a number', 0, 5, 75);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (75, 5, 75, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (75, 'MUL_TIME', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (75, 'IN1', 5, 1, 1, 0, 0, 0, 1, 'Duration'),
    (75, 'IN2', 21, 1, 2, 0, 0, 0, 1, 'Factor');

-- DIV_TIME: Duration divided by a number
INSERT INTO "POUs" ("RefPOUs", "Name", "RefResource", "RefPOUtype", "SingleTextLine", "RefLanguage", "RefLocalization", "Order") VALUES (76, 'DIV_TIME', 0, 2, 'Duration divided by a number', 0, 5, 76);
INSERT INTO "Functions" ("RefPOUs", "RefDefType", "IdentifierNb", "ConvDirection") VALUES (76, 5, 76, 0);
INSERT INTO "Functions and FB Parameters" ("RefPOUs", "Name", "RefDefType", "RefParDirection", "Order", "Extend", "NbMaxExtend", "StringSize", "RefParamInstance", "SingleTextLine") VALUES
    (76, 'DIV_TIME', 5, 3, 1, 0, 0, 0, 1, 'Result'),
    (76, 'IN1', 5, 1, 1, 0, 0, 0, 1, 'Duration'),
    (76, 'IN2', 21, 1, 2, 0, 0, 0, 1, 'Divisor');

-- Short names (at most 4 characters) of every parameter above.
UPDATE "Functions and FB Parameters" SET "ShortName" = substr("Name", 1, 4) WHERE "ShortName" = '';
