-- Call log (Caller.mdb): one row per call, kept per day.
CREATE TABLE tblCaller (
  Tarih DATETIME,
  Saat TEXT(10),
  Telefon TEXT(20),
  Kodu TEXT(30),
  Adi TEXT(90),
  Grubu TEXT(50),
  Adresi TEXT(255)
);
CREATE INDEX ix_tblCaller_Tarih ON tblCaller (Tarih);

-- Stored queries; the caller-ID screen rewrites Genel before running it.
CREATE TABLE QueryDefs (
  Name TEXT PRIMARY KEY,
  SQL LONGTEXT
);
INSERT INTO QueryDefs (Name, SQL) VALUES ('Genel', 'SELECT * FROM tblCaller');
