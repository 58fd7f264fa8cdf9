-- Call log (Caller.mdb): one row per call, kept per day.
-- Text columns: COLLATE TURKISH, as in company.sql.
CREATE TABLE tblCaller (
  Tarih DATETIME,
  Saat TEXT(10) COLLATE TURKISH,
  Telefon TEXT(20) COLLATE TURKISH,
  Kodu TEXT(30) COLLATE TURKISH,
  Adi TEXT(90) COLLATE TURKISH,
  Grubu TEXT(50) COLLATE TURKISH,
  Adresi TEXT(255) COLLATE TURKISH
);
CREATE INDEX ix_tblCaller_Tarih ON tblCaller (Tarih);

-- Stored queries; the caller-ID screen rewrites Genel before running it.
CREATE TABLE QueryDefs (
  Name TEXT PRIMARY KEY,
  SQL LONGTEXT
);
INSERT INTO QueryDefs (Name, SQL) VALUES ('Genel', 'SELECT * FROM tblCaller');
