-- DADOS32.MDB: the data database
-- The build makes the empty file with orvan_mkdb, which registers the PTBR
-- collation and stamps the file; the program itself creates no table.
--
-- Declared types name the stored kinds (LONG, INTEGER = 16 bits, DOUBLE,
-- CURRENCY, YESNO, DATETIME as ISO text, TEXT(n), MEMO); the CHECKs refuse a
-- value of another type, so a column holds only its kind. Every text
-- compares as PTBR. MEMO is declared "MEMO TEXT": MEMO alone would get
-- numeric affinity and turn a memo of digits into a number.
-- A CHECK names at most two types (NOT IN ('text', 'blob') for a number):
-- SQLite builds a temporary table for a longer IN list on every write.

CREATE TABLE Empresas (
    Cod_Empresa LONG NOT NULL PRIMARY KEY CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Descricao TEXT(40) COLLATE PTBR,
    Considera_Feriados YESNO NOT NULL DEFAULT 0 CHECK (typeof(Considera_Feriados) = 'integer' AND Considera_Feriados IN (0, 1)),
    Cod_UF LONG CHECK (typeof(Cod_UF) IN ('integer', 'null') AND Cod_UF BETWEEN -2147483648 AND 2147483647),
    UF TEXT(2) COLLATE PTBR,
    Cod_Municipio LONG CHECK (typeof(Cod_Municipio) IN ('integer', 'null') AND Cod_Municipio BETWEEN -2147483648 AND 2147483647),
    Municipio TEXT(60) COLLATE PTBR
);

CREATE TABLE Adicionais_NOT (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Cod_Empresa LONG CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Inicio_Validade TEXT(7) COLLATE PTBR,
    Horario_Noturno INTEGER CHECK (typeof(Horario_Noturno) IN ('integer', 'null') AND Horario_Noturno BETWEEN -32768 AND 32767),
    Horario_Noturno_Descricao TEXT(14) COLLATE PTBR,
    Calcula_Reducao_Ficta YESNO NOT NULL DEFAULT 0 CHECK (typeof(Calcula_Reducao_Ficta) = 'integer' AND Calcula_Reducao_Ficta IN (0, 1)),
    Calcula_Adicional_Noturno YESNO NOT NULL DEFAULT 0 CHECK (typeof(Calcula_Adicional_Noturno) = 'integer' AND Calcula_Adicional_Noturno IN (0, 1)),
    Adic_Noturno INTEGER CHECK (typeof(Adic_Noturno) IN ('integer', 'null') AND Adic_Noturno BETWEEN -32768 AND 32767)
);
CREATE INDEX Adicionais_NOT_Cod_Empresa ON Adicionais_NOT (Cod_Empresa);

CREATE TABLE Adicionais_HE (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Cod_Empresa LONG CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Inicio_Validade TEXT(7) COLLATE PTBR,
    Calcula_Adicional_HE YESNO NOT NULL DEFAULT 0 CHECK (typeof(Calcula_Adicional_HE) = 'integer' AND Calcula_Adicional_HE IN (0, 1)),
    Adic_DU_Ate2h INTEGER CHECK (typeof(Adic_DU_Ate2h) IN ('integer', 'null') AND Adic_DU_Ate2h BETWEEN -32768 AND 32767),
    Adic_DU_Acima INTEGER CHECK (typeof(Adic_DU_Acima) IN ('integer', 'null') AND Adic_DU_Acima BETWEEN -32768 AND 32767),
    Adic_DF_Ate2h INTEGER CHECK (typeof(Adic_DF_Ate2h) IN ('integer', 'null') AND Adic_DF_Ate2h BETWEEN -32768 AND 32767),
    Adic_DF_Acima INTEGER CHECK (typeof(Adic_DF_Acima) IN ('integer', 'null') AND Adic_DF_Acima BETWEEN -32768 AND 32767),
    Base_da_Jornada INTEGER CHECK (typeof(Base_da_Jornada) IN ('integer', 'null') AND Base_da_Jornada BETWEEN -32768 AND 32767),
    Base_da_Jornada_Descricao TEXT(7) COLLATE PTBR
);
CREATE INDEX Adicionais_HE_Cod_Empresa ON Adicionais_HE (Cod_Empresa);

CREATE TABLE Funcionarios (
    Cod_Funcionario LONG NOT NULL PRIMARY KEY CHECK (typeof(Cod_Funcionario) IN ('integer', 'null') AND Cod_Funcionario BETWEEN -2147483648 AND 2147483647),
    Nome TEXT(40) COLLATE PTBR,
    Cod_Empresa LONG CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Empresa TEXT(40) COLLATE PTBR,
    Cod_Jornada LONG CHECK (typeof(Cod_Jornada) IN ('integer', 'null') AND Cod_Jornada BETWEEN -2147483648 AND 2147483647),
    Jornada TEXT(20) COLLATE PTBR,
    Salario_Mensal CURRENCY CHECK (typeof(Salario_Mensal) NOT IN ('text', 'blob')),
    Carga_Horaria_Mensal INTEGER CHECK (typeof(Carga_Horaria_Mensal) IN ('integer', 'null') AND Carga_Horaria_Mensal BETWEEN -32768 AND 32767),
    Salario_Hora CURRENCY CHECK (typeof(Salario_Hora) NOT IN ('text', 'blob')),
    Ativo YESNO NOT NULL DEFAULT 0 CHECK (typeof(Ativo) = 'integer' AND Ativo IN (0, 1))
);
CREATE INDEX Funcionarios_Cod_Empresa ON Funcionarios (Cod_Empresa);
CREATE INDEX Funcionarios_Cod_Jornada ON Funcionarios (Cod_Jornada);

-- Weekday n: 1 = Sunday .. 7 = Saturday.
CREATE TABLE Jornadas (
    Cod_Jornada LONG NOT NULL PRIMARY KEY CHECK (typeof(Cod_Jornada) IN ('integer', 'null') AND Cod_Jornada BETWEEN -2147483648 AND 2147483647),
    Descricao TEXT(20) COLLATE PTBR,
    Folga1 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga1) = 'integer' AND Folga1 IN (0, 1)),
    Folga2 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga2) = 'integer' AND Folga2 IN (0, 1)),
    Folga3 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga3) = 'integer' AND Folga3 IN (0, 1)),
    Folga4 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga4) = 'integer' AND Folga4 IN (0, 1)),
    Folga5 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga5) = 'integer' AND Folga5 IN (0, 1)),
    Folga6 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga6) = 'integer' AND Folga6 IN (0, 1)),
    Folga7 YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga7) = 'integer' AND Folga7 IN (0, 1)),
    JLE1_1 TEXT(5) COLLATE PTBR,
    JLE1_2 TEXT(5) COLLATE PTBR,
    JLE1_3 TEXT(5) COLLATE PTBR,
    JLE1_4 TEXT(5) COLLATE PTBR,
    JLE1_5 TEXT(5) COLLATE PTBR,
    JLE1_6 TEXT(5) COLLATE PTBR,
    JLE1_7 TEXT(5) COLLATE PTBR,
    JLS1_1 TEXT(5) COLLATE PTBR,
    JLS1_2 TEXT(5) COLLATE PTBR,
    JLS1_3 TEXT(5) COLLATE PTBR,
    JLS1_4 TEXT(5) COLLATE PTBR,
    JLS1_5 TEXT(5) COLLATE PTBR,
    JLS1_6 TEXT(5) COLLATE PTBR,
    JLS1_7 TEXT(5) COLLATE PTBR,
    JLE2_1 TEXT(5) COLLATE PTBR,
    JLE2_2 TEXT(5) COLLATE PTBR,
    JLE2_3 TEXT(5) COLLATE PTBR,
    JLE2_4 TEXT(5) COLLATE PTBR,
    JLE2_5 TEXT(5) COLLATE PTBR,
    JLE2_6 TEXT(5) COLLATE PTBR,
    JLE2_7 TEXT(5) COLLATE PTBR,
    JLS2_1 TEXT(5) COLLATE PTBR,
    JLS2_2 TEXT(5) COLLATE PTBR,
    JLS2_3 TEXT(5) COLLATE PTBR,
    JLS2_4 TEXT(5) COLLATE PTBR,
    JLS2_5 TEXT(5) COLLATE PTBR,
    JLS2_6 TEXT(5) COLLATE PTBR,
    JLS2_7 TEXT(5) COLLATE PTBR,
    CargaDiaria1 DOUBLE CHECK (typeof(CargaDiaria1) NOT IN ('text', 'blob')),
    CargaDiaria2 DOUBLE CHECK (typeof(CargaDiaria2) NOT IN ('text', 'blob')),
    CargaDiaria3 DOUBLE CHECK (typeof(CargaDiaria3) NOT IN ('text', 'blob')),
    CargaDiaria4 DOUBLE CHECK (typeof(CargaDiaria4) NOT IN ('text', 'blob')),
    CargaDiaria5 DOUBLE CHECK (typeof(CargaDiaria5) NOT IN ('text', 'blob')),
    CargaDiaria6 DOUBLE CHECK (typeof(CargaDiaria6) NOT IN ('text', 'blob')),
    CargaDiaria7 DOUBLE CHECK (typeof(CargaDiaria7) NOT IN ('text', 'blob')),
    CargaSemanal DOUBLE CHECK (typeof(CargaSemanal) NOT IN ('text', 'blob'))
);

-- Data is the text dd/mm/yyyy as typed, not a DATETIME.
CREATE TABLE Feriados (
    Cod_Feriado LONG NOT NULL PRIMARY KEY CHECK (typeof(Cod_Feriado) IN ('integer', 'null') AND Cod_Feriado BETWEEN -2147483648 AND 2147483647),
    Descricao TEXT(30) COLLATE PTBR,
    Data TEXT(10) COLLATE PTBR,
    Fixo YESNO NOT NULL DEFAULT 0 CHECK (typeof(Fixo) = 'integer' AND Fixo IN (0, 1)),
    Nacional YESNO NOT NULL DEFAULT 0 CHECK (typeof(Nacional) = 'integer' AND Nacional IN (0, 1)),
    Estadual YESNO NOT NULL DEFAULT 0 CHECK (typeof(Estadual) = 'integer' AND Estadual IN (0, 1)),
    Municipal YESNO NOT NULL DEFAULT 0 CHECK (typeof(Municipal) = 'integer' AND Municipal IN (0, 1)),
    Cod_UF LONG CHECK (typeof(Cod_UF) IN ('integer', 'null') AND Cod_UF BETWEEN -2147483648 AND 2147483647),
    UF TEXT(2) COLLATE PTBR,
    Cod_Municipio LONG CHECK (typeof(Cod_Municipio) IN ('integer', 'null') AND Cod_Municipio BETWEEN -2147483648 AND 2147483647),
    Municipio TEXT(60) COLLATE PTBR
);

CREATE TABLE Municipios (
    Cod_Municipio LONG NOT NULL PRIMARY KEY CHECK (typeof(Cod_Municipio) IN ('integer', 'null') AND Cod_Municipio BETWEEN -2147483648 AND 2147483647),
    UF TEXT(2) COLLATE PTBR,
    Descricao TEXT(60) COLLATE PTBR
);

-- One row per employee and day; no key but the rowid.
CREATE TABLE Banco_Horas (
    Cod_Empresa LONG CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Cod_Funcionario LONG CHECK (typeof(Cod_Funcionario) IN ('integer', 'null') AND Cod_Funcionario BETWEEN -2147483648 AND 2147483647),
    Data DATETIME CHECK (Data IS NULL OR (typeof(Data) = 'text' AND date(Data, '+0 days') IS Data)),
    Semana_Dia TEXT(3) COLLATE PTBR,
    Semana_Nr INTEGER CHECK (typeof(Semana_Nr) IN ('integer', 'null') AND Semana_Nr BETWEEN -32768 AND 32767),
    Folga YESNO NOT NULL DEFAULT 0 CHECK (typeof(Folga) = 'integer' AND Folga IN (0, 1)),
    Falta YESNO NOT NULL DEFAULT 0 CHECK (typeof(Falta) = 'integer' AND Falta IN (0, 1)),
    Abonado YESNO NOT NULL DEFAULT 0 CHECK (typeof(Abonado) = 'integer' AND Abonado IN (0, 1)),
    PP_Entrada TEXT(5) COLLATE PTBR,
    PP_Saida TEXT(5) COLLATE PTBR,
    SP_Entrada TEXT(5) COLLATE PTBR,
    SP_Saida TEXT(5) COLLATE PTBR,
    TP_Entrada TEXT(5) COLLATE PTBR,
    TP_Saida TEXT(5) COLLATE PTBR,
    Jornada_Diurna DOUBLE CHECK (typeof(Jornada_Diurna) NOT IN ('text', 'blob')),
    Jornada_Noturna DOUBLE CHECK (typeof(Jornada_Noturna) NOT IN ('text', 'blob')),
    Reducao_Ficta DOUBLE CHECK (typeof(Reducao_Ficta) NOT IN ('text', 'blob')),
    Adicional_Noturno DOUBLE CHECK (typeof(Adicional_Noturno) NOT IN ('text', 'blob')),
    Jornada_Realizada DOUBLE CHECK (typeof(Jornada_Realizada) NOT IN ('text', 'blob')),
    Jornada_Padrao DOUBLE CHECK (typeof(Jornada_Padrao) NOT IN ('text', 'blob')),
    Jornada_Diferenca DOUBLE CHECK (typeof(Jornada_Diferenca) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h DOUBLE CHECK (typeof(Adic_HE_Ate2h) NOT IN ('text', 'blob')),
    Adic_HE_Acima DOUBLE CHECK (typeof(Adic_HE_Acima) NOT IN ('text', 'blob')),
    Ajuste DOUBLE CHECK (typeof(Ajuste) NOT IN ('text', 'blob')),
    Saldo DOUBLE CHECK (typeof(Saldo) NOT IN ('text', 'blob'))
);
CREATE UNIQUE INDEX Banco_Horas_Funcionario_Data ON Banco_Horas (Cod_Funcionario, Data);
CREATE INDEX Banco_Horas_Cod_Empresa ON Banco_Horas (Cod_Empresa);

-- One row per employee and month; the measures of slots 0 to 7
-- (0 carry-over, 1-6 weeks, 7 month). No key but the rowid.
CREATE TABLE Acumulado (
    Cod_Empresa LONG CHECK (typeof(Cod_Empresa) IN ('integer', 'null') AND Cod_Empresa BETWEEN -2147483648 AND 2147483647),
    Cod_Funcionario LONG CHECK (typeof(Cod_Funcionario) IN ('integer', 'null') AND Cod_Funcionario BETWEEN -2147483648 AND 2147483647),
    Mes TEXT(2) COLLATE PTBR,
    Ano TEXT(4) COLLATE PTBR,
    Jornada_Diurna0 DOUBLE CHECK (typeof(Jornada_Diurna0) NOT IN ('text', 'blob')),
    Jornada_Diurna1 DOUBLE CHECK (typeof(Jornada_Diurna1) NOT IN ('text', 'blob')),
    Jornada_Diurna2 DOUBLE CHECK (typeof(Jornada_Diurna2) NOT IN ('text', 'blob')),
    Jornada_Diurna3 DOUBLE CHECK (typeof(Jornada_Diurna3) NOT IN ('text', 'blob')),
    Jornada_Diurna4 DOUBLE CHECK (typeof(Jornada_Diurna4) NOT IN ('text', 'blob')),
    Jornada_Diurna5 DOUBLE CHECK (typeof(Jornada_Diurna5) NOT IN ('text', 'blob')),
    Jornada_Diurna6 DOUBLE CHECK (typeof(Jornada_Diurna6) NOT IN ('text', 'blob')),
    Jornada_Diurna7 DOUBLE CHECK (typeof(Jornada_Diurna7) NOT IN ('text', 'blob')),
    Jornada_Noturna0 DOUBLE CHECK (typeof(Jornada_Noturna0) NOT IN ('text', 'blob')),
    Jornada_Noturna1 DOUBLE CHECK (typeof(Jornada_Noturna1) NOT IN ('text', 'blob')),
    Jornada_Noturna2 DOUBLE CHECK (typeof(Jornada_Noturna2) NOT IN ('text', 'blob')),
    Jornada_Noturna3 DOUBLE CHECK (typeof(Jornada_Noturna3) NOT IN ('text', 'blob')),
    Jornada_Noturna4 DOUBLE CHECK (typeof(Jornada_Noturna4) NOT IN ('text', 'blob')),
    Jornada_Noturna5 DOUBLE CHECK (typeof(Jornada_Noturna5) NOT IN ('text', 'blob')),
    Jornada_Noturna6 DOUBLE CHECK (typeof(Jornada_Noturna6) NOT IN ('text', 'blob')),
    Jornada_Noturna7 DOUBLE CHECK (typeof(Jornada_Noturna7) NOT IN ('text', 'blob')),
    Reducao_Ficta0 DOUBLE CHECK (typeof(Reducao_Ficta0) NOT IN ('text', 'blob')),
    Reducao_Ficta1 DOUBLE CHECK (typeof(Reducao_Ficta1) NOT IN ('text', 'blob')),
    Reducao_Ficta2 DOUBLE CHECK (typeof(Reducao_Ficta2) NOT IN ('text', 'blob')),
    Reducao_Ficta3 DOUBLE CHECK (typeof(Reducao_Ficta3) NOT IN ('text', 'blob')),
    Reducao_Ficta4 DOUBLE CHECK (typeof(Reducao_Ficta4) NOT IN ('text', 'blob')),
    Reducao_Ficta5 DOUBLE CHECK (typeof(Reducao_Ficta5) NOT IN ('text', 'blob')),
    Reducao_Ficta6 DOUBLE CHECK (typeof(Reducao_Ficta6) NOT IN ('text', 'blob')),
    Reducao_Ficta7 DOUBLE CHECK (typeof(Reducao_Ficta7) NOT IN ('text', 'blob')),
    Adicional_Noturno0 DOUBLE CHECK (typeof(Adicional_Noturno0) NOT IN ('text', 'blob')),
    Adicional_Noturno1 DOUBLE CHECK (typeof(Adicional_Noturno1) NOT IN ('text', 'blob')),
    Adicional_Noturno2 DOUBLE CHECK (typeof(Adicional_Noturno2) NOT IN ('text', 'blob')),
    Adicional_Noturno3 DOUBLE CHECK (typeof(Adicional_Noturno3) NOT IN ('text', 'blob')),
    Adicional_Noturno4 DOUBLE CHECK (typeof(Adicional_Noturno4) NOT IN ('text', 'blob')),
    Adicional_Noturno5 DOUBLE CHECK (typeof(Adicional_Noturno5) NOT IN ('text', 'blob')),
    Adicional_Noturno6 DOUBLE CHECK (typeof(Adicional_Noturno6) NOT IN ('text', 'blob')),
    Adicional_Noturno7 DOUBLE CHECK (typeof(Adicional_Noturno7) NOT IN ('text', 'blob')),
    Jornada_Realizada0 DOUBLE CHECK (typeof(Jornada_Realizada0) NOT IN ('text', 'blob')),
    Jornada_Realizada1 DOUBLE CHECK (typeof(Jornada_Realizada1) NOT IN ('text', 'blob')),
    Jornada_Realizada2 DOUBLE CHECK (typeof(Jornada_Realizada2) NOT IN ('text', 'blob')),
    Jornada_Realizada3 DOUBLE CHECK (typeof(Jornada_Realizada3) NOT IN ('text', 'blob')),
    Jornada_Realizada4 DOUBLE CHECK (typeof(Jornada_Realizada4) NOT IN ('text', 'blob')),
    Jornada_Realizada5 DOUBLE CHECK (typeof(Jornada_Realizada5) NOT IN ('text', 'blob')),
    Jornada_Realizada6 DOUBLE CHECK (typeof(Jornada_Realizada6) NOT IN ('text', 'blob')),
    Jornada_Realizada7 DOUBLE CHECK (typeof(Jornada_Realizada7) NOT IN ('text', 'blob')),
    Jornada_Padrao0 DOUBLE CHECK (typeof(Jornada_Padrao0) NOT IN ('text', 'blob')),
    Jornada_Padrao1 DOUBLE CHECK (typeof(Jornada_Padrao1) NOT IN ('text', 'blob')),
    Jornada_Padrao2 DOUBLE CHECK (typeof(Jornada_Padrao2) NOT IN ('text', 'blob')),
    Jornada_Padrao3 DOUBLE CHECK (typeof(Jornada_Padrao3) NOT IN ('text', 'blob')),
    Jornada_Padrao4 DOUBLE CHECK (typeof(Jornada_Padrao4) NOT IN ('text', 'blob')),
    Jornada_Padrao5 DOUBLE CHECK (typeof(Jornada_Padrao5) NOT IN ('text', 'blob')),
    Jornada_Padrao6 DOUBLE CHECK (typeof(Jornada_Padrao6) NOT IN ('text', 'blob')),
    Jornada_Padrao7 DOUBLE CHECK (typeof(Jornada_Padrao7) NOT IN ('text', 'blob')),
    Jornada_Diferenca0 DOUBLE CHECK (typeof(Jornada_Diferenca0) NOT IN ('text', 'blob')),
    Jornada_Diferenca1 DOUBLE CHECK (typeof(Jornada_Diferenca1) NOT IN ('text', 'blob')),
    Jornada_Diferenca2 DOUBLE CHECK (typeof(Jornada_Diferenca2) NOT IN ('text', 'blob')),
    Jornada_Diferenca3 DOUBLE CHECK (typeof(Jornada_Diferenca3) NOT IN ('text', 'blob')),
    Jornada_Diferenca4 DOUBLE CHECK (typeof(Jornada_Diferenca4) NOT IN ('text', 'blob')),
    Jornada_Diferenca5 DOUBLE CHECK (typeof(Jornada_Diferenca5) NOT IN ('text', 'blob')),
    Jornada_Diferenca6 DOUBLE CHECK (typeof(Jornada_Diferenca6) NOT IN ('text', 'blob')),
    Jornada_Diferenca7 DOUBLE CHECK (typeof(Jornada_Diferenca7) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h0 DOUBLE CHECK (typeof(Adic_HE_Ate2h0) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h1 DOUBLE CHECK (typeof(Adic_HE_Ate2h1) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h2 DOUBLE CHECK (typeof(Adic_HE_Ate2h2) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h3 DOUBLE CHECK (typeof(Adic_HE_Ate2h3) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h4 DOUBLE CHECK (typeof(Adic_HE_Ate2h4) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h5 DOUBLE CHECK (typeof(Adic_HE_Ate2h5) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h6 DOUBLE CHECK (typeof(Adic_HE_Ate2h6) NOT IN ('text', 'blob')),
    Adic_HE_Ate2h7 DOUBLE CHECK (typeof(Adic_HE_Ate2h7) NOT IN ('text', 'blob')),
    Adic_HE_Acima0 DOUBLE CHECK (typeof(Adic_HE_Acima0) NOT IN ('text', 'blob')),
    Adic_HE_Acima1 DOUBLE CHECK (typeof(Adic_HE_Acima1) NOT IN ('text', 'blob')),
    Adic_HE_Acima2 DOUBLE CHECK (typeof(Adic_HE_Acima2) NOT IN ('text', 'blob')),
    Adic_HE_Acima3 DOUBLE CHECK (typeof(Adic_HE_Acima3) NOT IN ('text', 'blob')),
    Adic_HE_Acima4 DOUBLE CHECK (typeof(Adic_HE_Acima4) NOT IN ('text', 'blob')),
    Adic_HE_Acima5 DOUBLE CHECK (typeof(Adic_HE_Acima5) NOT IN ('text', 'blob')),
    Adic_HE_Acima6 DOUBLE CHECK (typeof(Adic_HE_Acima6) NOT IN ('text', 'blob')),
    Adic_HE_Acima7 DOUBLE CHECK (typeof(Adic_HE_Acima7) NOT IN ('text', 'blob')),
    Ajuste0 DOUBLE CHECK (typeof(Ajuste0) NOT IN ('text', 'blob')),
    Ajuste1 DOUBLE CHECK (typeof(Ajuste1) NOT IN ('text', 'blob')),
    Ajuste2 DOUBLE CHECK (typeof(Ajuste2) NOT IN ('text', 'blob')),
    Ajuste3 DOUBLE CHECK (typeof(Ajuste3) NOT IN ('text', 'blob')),
    Ajuste4 DOUBLE CHECK (typeof(Ajuste4) NOT IN ('text', 'blob')),
    Ajuste5 DOUBLE CHECK (typeof(Ajuste5) NOT IN ('text', 'blob')),
    Ajuste6 DOUBLE CHECK (typeof(Ajuste6) NOT IN ('text', 'blob')),
    Ajuste7 DOUBLE CHECK (typeof(Ajuste7) NOT IN ('text', 'blob')),
    Saldo0 DOUBLE CHECK (typeof(Saldo0) NOT IN ('text', 'blob')),
    Saldo1 DOUBLE CHECK (typeof(Saldo1) NOT IN ('text', 'blob')),
    Saldo2 DOUBLE CHECK (typeof(Saldo2) NOT IN ('text', 'blob')),
    Saldo3 DOUBLE CHECK (typeof(Saldo3) NOT IN ('text', 'blob')),
    Saldo4 DOUBLE CHECK (typeof(Saldo4) NOT IN ('text', 'blob')),
    Saldo5 DOUBLE CHECK (typeof(Saldo5) NOT IN ('text', 'blob')),
    Saldo6 DOUBLE CHECK (typeof(Saldo6) NOT IN ('text', 'blob')),
    Saldo7 DOUBLE CHECK (typeof(Saldo7) NOT IN ('text', 'blob'))
);
CREATE UNIQUE INDEX Acumulado_Funcionario_Mes_Ano ON Acumulado (Cod_Funcionario, Mes, Ano);
CREATE INDEX Acumulado_Cod_Empresa ON Acumulado (Cod_Empresa);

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

-- One row, read by the online update.
CREATE TABLE Sistema (
    Cabecalho1 TEXT(100) COLLATE PTBR,
    Cabecalho2 TEXT(100) COLLATE PTBR,
    Rodape1 TEXT(100) COLLATE PTBR,
    Rodape2 TEXT(100) COLLATE PTBR
);
INSERT INTO Sistema (Cabecalho1, Cabecalho2, Rodape1, Rodape2) VALUES ('', '', '', '');
