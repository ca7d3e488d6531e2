-- TEMPO32.MDB: the template of the work databases
-- The build makes the empty file with orvan_mkdb, which registers the PTBR
-- collation and stamps the file; the program itself creates no table.
--
-- Declared types name the stored kinds (LONG, INTEGER = 16 bits, DOUBLE,
-- CURRENCY, YESNO, DATETIME as ISO text, TEXT(n), MEMO); the CHECKs refuse a
-- value of another type, so a column holds only its kind. Every text
-- compares as PTBR. MEMO is declared "MEMO TEXT": MEMO alone would get
-- numeric affinity and turn a memo of digits into a number.

-- Print rows of the reports; no key.
CREATE TABLE Temporario (
    Campo_Texto1 TEXT(60) COLLATE PTBR,
    Campo_Texto2 TEXT(60) COLLATE PTBR,
    Campo_Texto3 TEXT(60) COLLATE PTBR,
    Campo_Texto4 TEXT(60) COLLATE PTBR,
    Campo_Texto5 TEXT(60) COLLATE PTBR,
    Campo_Texto6 TEXT(60) COLLATE PTBR,
    Campo_Texto7 TEXT(60) COLLATE PTBR,
    Campo_Texto8 TEXT(60) COLLATE PTBR,
    Campo_Texto9 TEXT(60) COLLATE PTBR,
    Campo_Texto10 TEXT(60) COLLATE PTBR,
    Campo_Texto11 TEXT(60) COLLATE PTBR,
    Campo_Texto12 TEXT(60) COLLATE PTBR,
    Campo_Texto13 TEXT(60) COLLATE PTBR,
    Campo_Memo1 MEMO TEXT COLLATE PTBR
);
