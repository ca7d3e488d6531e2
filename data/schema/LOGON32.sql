-- LOGON32.MDB: the local database of each workstation
-- The build makes the empty file with orvan_mkdb, which registers the PTBR
-- collation and stamps the file; the program itself creates no table.
--
-- Declared types name the stored kinds (LONG, INTEGER = 16 bits, DOUBLE,
-- CURRENCY, YESNO, DATETIME as ISO text, TEXT(n), MEMO); the CHECKs refuse a
-- value of another type, so a column holds only its kind. Every text
-- compares as PTBR. MEMO is declared "MEMO TEXT": MEMO alone would get
-- numeric affinity and turn a memo of digits into a number.

-- The data folder; the start-up writes the one row on the first run.
CREATE TABLE Configuracao (
    Caminho TEXT(255) COLLATE PTBR
);
