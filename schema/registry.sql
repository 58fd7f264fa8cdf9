-- Company registry (Firma.mdb): one row per company.
-- Text columns: COLLATE TURKISH, as in company.sql.
CREATE TABLE tblFirma (
  FirmaID TEXT(50) COLLATE TURKISH NOT NULL PRIMARY KEY,
  Adi TEXT(100) COLLATE TURKISH,
  Sifre TEXT(255) COLLATE TURKISH,
  Path TEXT(255) COLLATE TURKISH,
  Gizli YESNO DEFAULT 0
);
