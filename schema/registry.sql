-- Company registry (Firma.mdb): one row per company.
-- Text columns: COLLATE TURKISH, as in company.sql; the folder path and the password hash compare
-- byte for byte.
CREATE TABLE tblFirma (
  FirmaID TEXT(50) COLLATE TURKISH NOT NULL PRIMARY KEY,
  Adi TEXT(100) COLLATE TURKISH,
  Sifre TEXT(255) COLLATE BINARY,
  Path TEXT(255) COLLATE BINARY,
  Gizli YESNO DEFAULT 0
);
