-- Company registry (Firma.mdb): one row per company.
CREATE TABLE tblFirma (
  FirmaID TEXT(50) NOT NULL PRIMARY KEY,
  Adi TEXT(100),
  Sifre TEXT(255),
  Path TEXT(255),
  Gizli YESNO DEFAULT 0
);
