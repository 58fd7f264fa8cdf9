-- Empty company database (Bos.mdb).
-- Money columns hold ten-thousandths as integers, dates ISO text, Yes/No 0 or 1.
-- Text columns compare and sort the Turkish way, case-insensitively (COLLATE TURKISH, registered by
-- platform/dao on every connection); the meta tables at the end keep plain text. Another SQLite
-- tool can read the rows, but must register a TURKISH collation before it compares or sorts a
-- text column, writes a key or indexed one, or runs VACUUM or an integrity check.

-- Own company: exactly one row.
CREATE TABLE tblSirketim (
  SirketAdi TEXT(100) COLLATE TURKISH,
  Yetkili TEXT(50) COLLATE TURKISH,
  IzinTarihi DATETIME,
  BelgeNo TEXT(50) COLLATE TURKISH,
  VergiDairesi TEXT(50) COLLATE TURKISH,
  VergiNo TEXT(25) COLLATE TURKISH,
  Telefon1 TEXT(20) COLLATE TURKISH,
  Telefon2 TEXT(20) COLLATE TURKISH,
  Cep TEXT(20) COLLATE TURKISH,
  Fax TEXT(20) COLLATE TURKISH,
  Adres TEXT(255) COLLATE TURKISH,
  Il TEXT(50) COLLATE TURKISH,
  Ilce TEXT(50) COLLATE TURKISH,
  Web TEXT(100) COLLATE TURKISH,
  Mail TEXT(100) COLLATE TURKISH
);

CREATE TABLE tblStok (
  StokID TEXT(20) COLLATE TURKISH NOT NULL PRIMARY KEY,
  Firma TEXT(50) COLLATE TURKISH,
  Adi TEXT(90) COLLATE TURKISH,
  Grup TEXT(50) COLLATE TURKISH,
  Birimi TEXT(20) COLLATE TURKISH,
  Kdv DOUBLE,
  KdvDahil YESNO DEFAULT 0,
  Alis CURRENCY,
  Fiyat1 CURRENCY,
  Fiyat2 CURRENCY,
  Fiyat3 CURRENCY,
  Fiyat4 CURRENCY,
  Reyon TEXT(50) COLLATE TURKISH,
  Minimum DOUBLE,
  Standart DOUBLE,
  IlacGrubu TEXT(50) COLLATE TURKISH,
  AktifMadde TEXT(150) COLLATE TURKISH,
  RuhsatTarihi TEXT(15) COLLATE TURKISH,
  RuhsatNo TEXT(15) COLLATE TURKISH,
  Formulasyonu TEXT(50) COLLATE TURKISH,
  Ambalaji TEXT(50) COLLATE TURKISH,
  Aciklama TEXT(255) COLLATE TURKISH,
  MaddeMiktari TEXT(10) COLLATE TURKISH,
  Silindi YESNO DEFAULT 0
);
CREATE INDEX ix_tblStok_Adi ON tblStok (Adi, Silindi);
-- The criteria lists of the stock screens: each value once, in order, without reading the cards.
CREATE INDEX ix_tblStok_Firma ON tblStok (Firma);
CREATE INDEX ix_tblStok_Grup ON tblStok (Grup);
CREATE INDEX ix_tblStok_Reyon ON tblStok (Reyon);
CREATE INDEX ix_tblStok_IlacGrubu ON tblStok (IlacGrubu);
CREATE INDEX ix_tblStok_AktifMadde ON tblStok (AktifMadde);

CREATE TABLE tblDepo (
  DepoID INTEGER PRIMARY KEY AUTOINCREMENT,
  Adi TEXT(50) COLLATE TURKISH,
  Yetkili TEXT(50) COLLATE TURKISH,
  Adres TEXT(255) COLLATE TURKISH,
  Aciklama TEXT(255) COLLATE TURKISH,
  Arac YESNO DEFAULT 0,
  DefaultDepo YESNO DEFAULT 0,
  Silindi YESNO DEFAULT 0
);

CREATE TABLE tblDepoIslem (
  IslemID INTEGER PRIMARY KEY AUTOINCREMENT,
  Tarih DATETIME,
  KaynakDepoID INTEGER,
  HedefDepoID INTEGER,
  StokID TEXT(20) COLLATE TURKISH,
  Miktar CURRENCY,
  Aciklama TEXT(250) COLLATE TURKISH
);
CREATE INDEX ix_tblDepoIslem_StokID ON tblDepoIslem (StokID);
CREATE INDEX ix_tblDepoIslem_Tarih ON tblDepoIslem (Tarih);

CREATE TABLE tblCari (
  CariID TEXT(30) COLLATE TURKISH NOT NULL PRIMARY KEY,
  Adi TEXT(90) COLLATE TURKISH,
  Yetkili TEXT(50) COLLATE TURKISH,
  Grup TEXT(50) COLLATE TURKISH,
  Grup2 TEXT(50) COLLATE TURKISH,
  Donem TEXT(50) COLLATE TURKISH,
  Vade DATETIME,
  Adres TEXT(255) COLLATE TURKISH,
  Semt TEXT(50) COLLATE TURKISH,
  Telefon TEXT(20) COLLATE TURKISH,
  Mobil TEXT(20) COLLATE TURKISH,
  Fax TEXT(20) COLLATE TURKISH,
  VergiDairesi TEXT(20) COLLATE TURKISH,
  VergiNo TEXT(20) COLLATE TURKISH,
  TarlaMiktari TEXT(20) COLLATE TURKISH,
  UrunAdi TEXT(50) COLLATE TURKISH,
  FiyatGrubu TEXT(1) COLLATE TURKISH,
  Tipi TEXT(20) COLLATE TURKISH,
  MaxBakiye CURRENCY,
  GunlukFaiz DOUBLE,
  AylikFaiz DOUBLE,
  Aciklama TEXT(255) COLLATE TURKISH,
  AciklamaGoster YESNO DEFAULT 0,
  Silindi YESNO DEFAULT 0,
  BelgeNo TEXT(20) COLLATE TURKISH,
  BelgeTarihi TEXT(10) COLLATE TURKISH,
  PersonelID TEXT(30) COLLATE TURKISH
);
CREATE INDEX ix_tblCari_Adi ON tblCari (Adi);

CREATE TABLE tblPersonel (
  CariID TEXT(30) COLLATE TURKISH NOT NULL PRIMARY KEY,
  Gorevi TEXT(50) COLLATE TURKISH,
  Maasi CURRENCY,
  Pirimi DOUBLE,
  GirisTarihi DATETIME,
  CikisTarihi DATETIME,
  Aciklama TEXT(20) COLLATE TURKISH
);

-- Work table of the balance engine; the salary row writes 0 as its Borc.
CREATE TABLE tblCariDefter2 (
  mCariID TEXT(30) COLLATE TURKISH,
  mTarih DATETIME,
  Borc CURRENCY,
  Alacak CURRENCY
);

-- Report work table shared by the ledgers and reports.
CREATE TABLE tblCariDefter (
  mCariID TEXT(30) COLLATE TURKISH,
  mTarih DATETIME,
  mHesapAdi TEXT(255) COLLATE TURKISH,
  mIslem TEXT(255) COLLATE TURKISH,
  mAdet DOUBLE,
  Kdvsiz CURRENCY,
  mIskonto DOUBLE,
  KDV DOUBLE,
  Borc CURRENCY,
  Alacak CURRENCY,
  mAciklama TEXT(255) COLLATE TURKISH,
  mTipi TEXT(50) COLLATE TURKISH,
  mIslemTipi SMALLINT,
  mIslemKodu INTEGER,
  Vade DATETIME,
  Sno INTEGER,
  VadeFarki CURRENCY
);

-- Print positions of the pre-printed invoice: exactly one row.
CREATE TABLE tblFaturaAyar (
  Kagit TEXT(20) COLLATE TURKISH,
  TarihSat SMALLINT,
  TarihSut SMALLINT,
  firmasat SMALLINT,
  firmasut SMALLINT,
  adressat SMALLINT,
  adressut SMALLINT,
  vdairesat SMALLINT,
  vdairesut SMALLINT,
  vnosat SMALLINT,
  vnosut SMALLINT,
  IrsaliyeTarihiV YESNO DEFAULT 0,
  IrsaliyeTarihiSat SMALLINT,
  IrsaliyeTarihiSut SMALLINT,
  IrsaliyeSaatV YESNO DEFAULT 0,
  IrsaliyeSaatSat SMALLINT,
  IrsaliyeSaatSut SMALLINT,
  CinsiSat SMALLINT,
  CinsiSut SMALLINT,
  MiktarSut SMALLINT,
  fiyatsut SMALLINT,
  tutarsut SMALLINT,
  BrutSat SMALLINT,
  BrutSut SMALLINT,
  iskontoSat SMALLINT,
  iskontoSut SMALLINT,
  KdvSat SMALLINT,
  KdvSut SMALLINT,
  ToplamSat SMALLINT,
  ToplamSut SMALLINT,
  YaziSat SMALLINT,
  YaziSut SMALLINT,
  AciklamaV YESNO DEFAULT 0,
  AciklamaSat SMALLINT,
  AciklamaSut SMALLINT
);

-- Goods documents: the program numbers HareketID (highest + 1).
CREATE TABLE tblMalHareketUst (
  HareketID INTEGER NOT NULL PRIMARY KEY,
  CariID TEXT(30) COLLATE TURKISH,
  DepoID INTEGER DEFAULT 0,
  KasaID INTEGER DEFAULT 0,
  PersonelID TEXT(30) COLLATE TURKISH,
  Tarih DATETIME,
  FaturaNo TEXT(15) COLLATE TURKISH,
  IrsaliyeTarihi DATETIME,
  IrsaliyeNo TEXT(15) COLLATE TURKISH,
  IskontoOrani DOUBLE,
  Iskonto CURRENCY,
  Vade DATETIME,
  Referans TEXT(200) COLLATE TURKISH,
  Aciklama TEXT(200) COLLATE TURKISH,
  Cikis YESNO DEFAULT 0,
  OdemeTipi TEXT(20) COLLATE TURKISH,
  Donum TEXT(30) COLLATE TURKISH,
  Urun TEXT(30) COLLATE TURKISH,
  Pesinat CURRENCY DEFAULT 0,
  Resmi YESNO DEFAULT 0,
  Tutar CURRENCY,
  Taksitli YESNO DEFAULT 0,
  -- tblCariHareket.HareketID of the document's down-payment movement, 0 when it has none
  PesinatID INTEGER DEFAULT 0
);
-- The account indexes cover what an account's balance reads of its rows, a document's lines together.
CREATE INDEX ix_tblMalHareketUst_CariID ON tblMalHareketUst (CariID, HareketID, Tarih, Vade, Cikis, IskontoOrani);
CREATE INDEX ix_tblMalHareketUst_Tarih ON tblMalHareketUst (Tarih);
CREATE INDEX ix_tblMalHareketUst_DepoID ON tblMalHareketUst (DepoID);
CREATE INDEX ix_tblMalHareketUst_FaturaNo ON tblMalHareketUst (FaturaNo);
-- A document's direction by its number, for the stock quantity sums per item: far fewer pages than
-- the table's rows (the finder names it, as the planner prefers the row look-up).
CREATE INDEX ix_tblMalHareketUst_Cikis ON tblMalHareketUst (HareketID, Cikis);
-- The stock ledger sorted by type (sales first) or by note walks the documents in that order.
CREATE INDEX ix_tblMalHareketUst_Tipi ON tblMalHareketUst (Cikis DESC);
CREATE INDEX ix_tblMalHareketUst_Aciklama ON tblMalHareketUst (Aciklama);

CREATE TABLE tblMalHareketAlt (
  HareketAltID INTEGER PRIMARY KEY AUTOINCREMENT,
  HareketID INTEGER,
  StokID TEXT(20) COLLATE TURKISH,
  Adet DOUBLE,
  FiyatSeviyesi SMALLINT,
  Fiyat CURRENCY,
  Kdv DOUBLE,
  KDVDahil YESNO DEFAULT 0,
  Zararli TEXT(50) COLLATE TURKISH,
  ImalTarihi TEXT(10) COLLATE TURKISH,
  Miadi TEXT(10) COLLATE TURKISH,
  SarjNo TEXT(50) COLLATE TURKISH,
  SeriNo TEXT(50) COLLATE TURKISH
);
CREATE INDEX ix_tblMalHareketAlt_HareketID ON tblMalHareketAlt (HareketID, Adet, Fiyat, Kdv, KDVDahil);
CREATE INDEX ix_tblMalHareketAlt_StokID_SarjNo ON tblMalHareketAlt (StokID, SarjNo);
-- Covers the stock quantity sums per item (finder, quantity per warehouse) without reading the lines.
CREATE INDEX ix_tblMalHareketAlt_StokID_Adet ON tblMalHareketAlt (StokID, HareketID, Adet);
-- The lines that the clean-up at login may have to mend: a missing pest, batch or serial number, or
-- a manufacture or expiry date that is not a day written as dd.mm.yyyy. Login reads only these; the
-- index holds the columns of its condition, so that it is read (and checked) without the lines.
CREATE INDEX ix_tblMalHareketAlt_Eksik ON tblMalHareketAlt (Zararli, ImalTarihi, Miadi, SarjNo, SeriNo) WHERE Zararli IS NULL OR Zararli = ''
  OR SarjNo IS NULL OR SarjNo = '' OR SeriNo IS NULL OR SeriNo = ''
  OR ImalTarihi IS NULL OR NOT (ImalTarihi GLOB '[0-3][0-9].[01][0-9].[0-9][0-9][0-9][0-9]' AND substr(ImalTarihi, 7, 4) <> '0000'
    AND date(substr(ImalTarihi, 7, 4) || '-' || substr(ImalTarihi, 4, 2) || '-' || substr(ImalTarihi, 1, 2), '+0 days')
      IS substr(ImalTarihi, 7, 4) || '-' || substr(ImalTarihi, 4, 2) || '-' || substr(ImalTarihi, 1, 2))
  OR Miadi IS NULL OR NOT (Miadi GLOB '[0-3][0-9].[01][0-9].[0-9][0-9][0-9][0-9]' AND substr(Miadi, 7, 4) <> '0000'
    AND date(substr(Miadi, 7, 4) || '-' || substr(Miadi, 4, 2) || '-' || substr(Miadi, 1, 2), '+0 days')
      IS substr(Miadi, 7, 4) || '-' || substr(Miadi, 4, 2) || '-' || substr(Miadi, 1, 2));

CREATE TABLE tblStoksuzHareketUst (
  HareketID INTEGER NOT NULL PRIMARY KEY,
  CariID TEXT(30) COLLATE TURKISH,
  KasaID INTEGER DEFAULT 0,
  Tarih DATETIME,
  Vade DATETIME,
  Referans TEXT(200) COLLATE TURKISH,
  Aciklama TEXT(200) COLLATE TURKISH,
  Cikis YESNO DEFAULT 0,
  OdemeTipi TEXT(20) COLLATE TURKISH,
  Tutar CURRENCY,
  Pesinat CURRENCY DEFAULT 0
);
CREATE INDEX ix_tblStoksuzHareketUst_CariID ON tblStoksuzHareketUst (CariID, HareketID, Tarih, Vade, Cikis);
CREATE INDEX ix_tblStoksuzHareketUst_Tarih ON tblStoksuzHareketUst (Tarih);

CREATE TABLE tblStoksuzHareketAlt (
  HareketID INTEGER,
  Adi TEXT(100) COLLATE TURKISH,
  Adet DOUBLE,
  Fiyat CURRENCY
);
CREATE INDEX ix_tblStoksuzHareketAlt_HareketID ON tblStoksuzHareketAlt (HareketID, Adet, Fiyat);
CREATE INDEX ix_tblStoksuzHareketAlt_Adi ON tblStoksuzHareketAlt (Adi);

-- Money movements: unset numbers hold 0, unset Yes/No hold no.
CREATE TABLE tblCariHareket (
  HareketID INTEGER PRIMARY KEY AUTOINCREMENT,
  Tarih DATETIME,
  CariID TEXT(30) COLLATE TURKISH,
  Miktar CURRENCY DEFAULT 0,
  Iskonto CURRENCY DEFAULT 0,
  Vade DATETIME,
  Durumu TEXT(30) COLLATE TURKISH,
  TahsilatTarihi DATETIME,
  Aciklama TEXT(200) COLLATE TURKISH,
  BelgeNo TEXT(200) COLLATE TURKISH,
  BankalarID INTEGER DEFAULT 0,
  KasaID INTEGER DEFAULT 0,
  Cikis YESNO DEFAULT 0,
  Tipi SMALLINT DEFAULT 0,
  Kasasiz YESNO DEFAULT 0,
  VadeFarki YESNO DEFAULT 0,
  Maas YESNO DEFAULT 0,
  PosID INTEGER DEFAULT 0
);
CREATE INDEX ix_tblCariHareket_CariID ON tblCariHareket (CariID, Tarih, Cikis, Miktar, Iskonto, Tipi, Durumu);
CREATE INDEX ix_tblCariHareket_Tarih ON tblCariHareket (Tarih);
CREATE INDEX ix_tblCariHareket_TahsilatTarihi ON tblCariHareket (TahsilatTarihi);
CREATE INDEX ix_tblCariHareket_PosID ON tblCariHareket (PosID);
-- The bank ledger's card instalments and collected cheques, read from the index alone.
CREATE INDEX ix_tblCariHareket_Tipi ON tblCariHareket (Tipi, TahsilatTarihi, PosID, Durumu, Kasasiz);

CREATE TABLE tblPos (
  PosID INTEGER PRIMARY KEY AUTOINCREMENT,
  Tarih DATETIME,
  CariID TEXT(30) COLLATE TURKISH,
  Tutar CURRENCY,
  KartNo TEXT(30) COLLATE TURKISH,
  HesapTarihi DATETIME,
  BankaID INTEGER,
  KesintiMiktari CURRENCY,
  TaksitAdedi DOUBLE,
  Aciklama TEXT(200) COLLATE TURKISH
);
CREATE INDEX ix_tblPos_CariID ON tblPos (CariID);

CREATE TABLE tblBanka (
  BankaID INTEGER PRIMARY KEY AUTOINCREMENT,
  Adi TEXT(50) COLLATE TURKISH,
  Mudur TEXT(90) COLLATE TURKISH,
  Yetkili TEXT(50) COLLATE TURKISH,
  HesapNo TEXT(50) COLLATE TURKISH,
  Adres TEXT(255) COLLATE TURKISH,
  Telefon TEXT(20) COLLATE TURKISH,
  Fax TEXT(20) COLLATE TURKISH,
  Aciklama TEXT(255) COLLATE TURKISH,
  Pos YESNO DEFAULT 0,
  KesintiOrani DOUBLE,
  Gun SMALLINT,
  DefaultPos YESNO DEFAULT 0,
  DefaultBanka YESNO DEFAULT 0,
  Silindi YESNO DEFAULT 0
);

CREATE TABLE tblBankalar (
  BankalarID INTEGER PRIMARY KEY AUTOINCREMENT,
  Adi TEXT(50) COLLATE TURKISH
);

CREATE TABLE tblKasa (
  KasaID INTEGER PRIMARY KEY AUTOINCREMENT,
  Adi TEXT(50) COLLATE TURKISH,
  Yetkili TEXT(50) COLLATE TURKISH,
  Aciklama TEXT(255) COLLATE TURKISH,
  DefaultKasa YESNO DEFAULT 0,
  Silindi YESNO DEFAULT 0
);

CREATE TABLE tblKasaIslem (
  KasaIslemID INTEGER PRIMARY KEY AUTOINCREMENT,
  KasaID INTEGER DEFAULT 0,
  Tarih DATETIME,
  Islem TEXT(50) COLLATE TURKISH,
  Aciklama TEXT(255) COLLATE TURKISH,
  Gelir CURRENCY DEFAULT 0,
  Gider CURRENCY DEFAULT 0,
  Maliyet YESNO DEFAULT 0
);
CREATE INDEX ix_tblKasaIslem_KasaID ON tblKasaIslem (KasaID, Tarih);
CREATE INDEX ix_tblKasaIslem_Tarih ON tblKasaIslem (Tarih);

-- Bank movements; KasaID is the source account for account-to-account transfers.
CREATE TABLE tblBankaHareket (
  HareketID INTEGER PRIMARY KEY AUTOINCREMENT,
  Tarih DATETIME,
  BankaID INTEGER,
  Yatan CURRENCY,
  Cekilen CURRENCY,
  Masraf CURRENCY,
  Aciklama TEXT(200) COLLATE TURKISH,
  Tipi SMALLINT,
  HesapNo TEXT(50) COLLATE TURKISH,
  CariID TEXT(30) COLLATE TURKISH,
  KasaID INTEGER
);
CREATE INDEX ix_tblBankaHareket_BankaID ON tblBankaHareket (BankaID);
CREATE INDEX ix_tblBankaHareket_Tarih ON tblBankaHareket (Tarih);
CREATE INDEX ix_tblBankaHareket_CariID ON tblBankaHareket (CariID, Tipi, Tarih, Yatan, Cekilen);
CREATE INDEX ix_tblBankaHareket_Tipi ON tblBankaHareket (Tipi, Tarih);

-- Customers known to the caller-ID screen; filled from outside.
CREATE TABLE tblMusteri (
  MusteriID TEXT(30) COLLATE TURKISH,
  FirmaAdi TEXT(90) COLLATE TURKISH,
  grup TEXT(50) COLLATE TURKISH,
  Adres TEXT(255) COLLATE TURKISH,
  Telefon TEXT(20) COLLATE TURKISH
);

-- Meta tables. Their names must not begin with "tbl": the year-end transfer empties those.
CREATE TABLE QueryDefs (
  Name TEXT PRIMARY KEY,
  SQL LONGTEXT
);

CREATE TABLE FieldProps (
  TableName TEXT,
  FieldName TEXT,
  Caption TEXT,
  DecimalPlaces INTEGER,
  PRIMARY KEY (TableName, FieldName)
);

-- Seed rows.
INSERT INTO tblSirketim DEFAULT VALUES;

INSERT INTO tblDepo (DepoID, Adi, DefaultDepo) VALUES (1, 'MERKEZ DEPO', 1);

INSERT INTO tblKasa (KasaID, Adi, DefaultKasa) VALUES (1, 'MERKEZ KASA', 1);

-- Account "1" is the walk-in cash customer: a goods document on it is paid in cash at once. It comes
-- with every new company so that the dealer's own first account gets the code "2".
INSERT INTO tblCari (CariID, Adi, Tipi, FiyatGrubu, Aciklama, AciklamaGoster, Silindi)
  VALUES ('1', 'PEŞİN SATIŞ', 'MÜŞTERİ', '1', 'PEŞİN SATIŞ HESABI: SATIŞI NAKİT ÖDENİR', 1, 0);

-- Listed in Turkish alphabetical order: the document dialogs show them in table order.
INSERT INTO tblBankalar (Adi) VALUES
  ('AKBANK'),
  ('ALBARAKA TÜRK'),
  ('ALTERNATİFBANK'),
  ('ANADOLUBANK'),
  ('DENİZBANK'),
  ('DİĞER'),
  ('FİBABANKA'),
  ('FİNANSBANK'),
  ('GARANTİ BANKASI'),
  ('HALK BANKASI'),
  ('HSBC BANK'),
  ('ING BANK'),
  ('İŞ BANKASI'),
  ('KUVEYT TÜRK'),
  ('ODEABANK'),
  ('ŞEKERBANK'),
  ('TÜRK EKONOMİ BANKASI'),
  ('TÜRKİYE FİNANS'),
  ('VAKIFBANK'),
  ('YAPI KREDİ BANKASI'),
  ('ZİRAAT BANKASI');

-- An A4 pre-printed invoice: customer block top left, date block top right,
-- up to 26 lines from row 19, totals from row 47.
INSERT INTO tblFaturaAyar (
  Kagit, TarihSat, TarihSut, firmasat, firmasut, adressat, adressut,
  vdairesat, vdairesut, vnosat, vnosut,
  IrsaliyeTarihiV, IrsaliyeTarihiSat, IrsaliyeTarihiSut,
  IrsaliyeSaatV, IrsaliyeSaatSat, IrsaliyeSaatSut,
  CinsiSat, CinsiSut, MiktarSut, fiyatsut, tutarsut,
  BrutSat, BrutSut, iskontoSat, iskontoSut, KdvSat, KdvSut, ToplamSat, ToplamSut,
  YaziSat, YaziSut, AciklamaV, AciklamaSat, AciklamaSut)
VALUES (
  'Tam Kağıt', 8, 70, 8, 5, 10, 5,
  13, 5, 14, 5,
  1, 10, 70,
  1, 11, 70,
  19, 3, 38, 50, 67,
  47, 50, 48, 50, 49, 50, 50, 50,
  52, 5, 1, 54, 5);

-- Stored queries.
INSERT INTO QueryDefs (Name, SQL) VALUES ('Genel', 'SELECT * FROM tblStok');

-- Cash ledger: every movement that CalcKasaBalance counts, dated and sided the same way; one sorted
-- compound, so its first rows come merged from the date indexes without sorting every row. +h.Tipi
-- keeps the kinds' OR from the Tipi index: the money movements are read from their TahsilatTarihi
-- index in date order; the bank transfers of a cash box come from the (Tipi, Tarih) index.
INSERT INTO QueryDefs (Name, SQL) VALUES ('KasaDefteri', '
SELECT h.KasaID AS mKasaID, h.TahsilatTarihi AS mTarih,
  CASE strftime(''%w'', h.TahsilatTarihi)
    WHEN ''0'' THEN ''PAZAR'' WHEN ''1'' THEN ''PAZARTESİ'' WHEN ''2'' THEN ''SALI''
    WHEN ''3'' THEN ''ÇARŞAMBA'' WHEN ''4'' THEN ''PERŞEMBE'' WHEN ''5'' THEN ''CUMA''
    WHEN ''6'' THEN ''CUMARTESİ'' END AS Gun,
  CASE h.Tipi WHEN 0 THEN ''NAKİT'' WHEN 1 THEN ''ÇEK'' ELSE ''SENET'' END
    || CASE WHEN h.Cikis THEN '' ÖDEME'' ELSE '' TAHSİLAT'' END
    || IFNULL('' - '' || c.Adi, '''') AS mIslem,
  h.Aciklama AS mAciklama,
  CASE WHEN h.Cikis THEN h.Miktar ELSE 0 END AS mOdeme,
  CASE WHEN h.Cikis THEN 0 ELSE h.Miktar END AS mTahsilat,
  0 AS mTipi, h.HareketID AS mHareketID
FROM tblCariHareket AS h LEFT JOIN tblCari AS c ON c.CariID = h.CariID
WHERE h.Kasasiz = 0 AND h.TahsilatTarihi IS NOT NULL
  AND (+h.Tipi = 0 OR (+h.Tipi IN (1, 2) AND h.Durumu = ''TAHSİL EDİLDİ''))
UNION ALL
SELECT i.KasaID, i.Tarih,
  CASE strftime(''%w'', i.Tarih)
    WHEN ''0'' THEN ''PAZAR'' WHEN ''1'' THEN ''PAZARTESİ'' WHEN ''2'' THEN ''SALI''
    WHEN ''3'' THEN ''ÇARŞAMBA'' WHEN ''4'' THEN ''PERŞEMBE'' WHEN ''5'' THEN ''CUMA''
    WHEN ''6'' THEN ''CUMARTESİ'' END,
  i.Islem, i.Aciklama, i.Gider, i.Gelir, 1, i.KasaIslemID
FROM tblKasaIslem AS i
WHERE i.Tarih IS NOT NULL
UNION ALL
SELECT b.KasaID, b.Tarih,
  CASE strftime(''%w'', b.Tarih)
    WHEN ''0'' THEN ''PAZAR'' WHEN ''1'' THEN ''PAZARTESİ'' WHEN ''2'' THEN ''SALI''
    WHEN ''3'' THEN ''ÇARŞAMBA'' WHEN ''4'' THEN ''PERŞEMBE'' WHEN ''5'' THEN ''CUMA''
    WHEN ''6'' THEN ''CUMARTESİ'' END,
  CASE WHEN b.Yatan > 0 THEN ''BANKAYA YATAN'' ELSE ''BANKADAN ÇEKİLEN'' END
    || IFNULL('' - '' || n.Adi, ''''),
  b.Aciklama, b.Yatan, b.Cekilen, 2, b.HareketID
FROM tblBankaHareket AS b LEFT JOIN tblBanka AS n ON n.BankaID = b.BankaID
WHERE b.Tipi = 3 AND b.Tarih IS NOT NULL
ORDER BY 2, 8, 9');

-- Earlier movements of one account, with the debit and credit of the account ledger:
-- goods lines (1), money movements (2), bank transfers (3), stockless lines (8).
INSERT INTO QueryDefs (Name, SQL) VALUES ('tblMalHareketCariDefter', '
SELECT m.mTarih, m.mIslem, m.mAdet, m.Borc, m.Alacak, m.mIslemTipi, m.mIslemKodu
FROM (
  SELECT g.Tarih AS mTarih, g.mIslem, g.Adet AS mAdet,
    CASE WHEN g.Cikis THEN g.Tutar ELSE 0 END AS Borc,
    CASE WHEN g.Cikis THEN 0 ELSE g.Tutar END AS Alacak,
    1 AS mIslemTipi, g.HareketID AS mIslemKodu
  FROM (
    SELECT u.Tarih, u.Cikis, u.HareketID, a.Adet,
      IFNULL(s.Adi, a.StokID)
        || CASE WHEN IFNULL(u.Aciklama, '''') <> '''' THEN '' - '' || u.Aciklama ELSE '''' END AS mIslem,
      CAST(ROUND(
        CASE WHEN a.KDVDahil THEN a.Fiyat / (1 + IFNULL(a.Kdv, 0) / 100.0) ELSE a.Fiyat END
        * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0
        * (1 + IFNULL(a.Kdv, 0) / 100.0) * a.Adet) AS INTEGER) AS Tutar
    FROM tblMalHareketUst AS u
      INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID
      LEFT JOIN tblStok AS s ON s.StokID = a.StokID
    WHERE u.CariID = :pCariID
  ) AS g
  UNION ALL
  SELECT h.Tarih,
    CASE h.Tipi WHEN 0 THEN ''NAKİT'' WHEN 1 THEN ''ÇEK'' WHEN 2 THEN ''SENET'' ELSE ''KREDİ KARTI'' END
      || CASE WHEN IFNULL(h.Aciklama, '''') <> '''' THEN '' ('' || h.Aciklama || '')'' ELSE '''' END,
    NULL,
    CASE WHEN h.Cikis THEN h.Tutar ELSE 0 END,
    CASE WHEN h.Cikis THEN 0 ELSE h.Tutar END,
    2, h.HareketID
  FROM (
    SELECT Tarih, Tipi, Aciklama, Cikis, HareketID, IFNULL(Miktar, 0) + IFNULL(Iskonto, 0) AS Tutar
    FROM tblCariHareket
    WHERE CariID = :pCariID
      AND NOT (Tipi IN (1, 2) AND IFNULL(Durumu, '''') = ''KARŞILIKSIZ EVRAK'')
  ) AS h
  UNION ALL
  SELECT b.Tarih,
    ''BANKA HAVALESİ '' || CASE WHEN IFNULL(b.Aciklama, '''') <> '''' THEN '' ('' || b.Aciklama || '')'' ELSE '''' END,
    NULL, b.Yatan, b.Cekilen, 3, b.HareketID
  FROM tblBankaHareket AS b
  WHERE b.Tipi = 2 AND b.CariID = :pCariID
  UNION ALL
  SELECT t.Tarih, t.Adi, t.Adet,
    CASE WHEN t.Cikis THEN t.Tutar ELSE 0 END,
    CASE WHEN t.Cikis THEN 0 ELSE t.Tutar END,
    8, t.HareketID
  FROM (
    SELECT u.Tarih, u.Cikis, u.HareketID, a.Adi, a.Adet, CAST(ROUND(a.Adet * a.Fiyat) AS INTEGER) AS Tutar
    FROM tblStoksuzHareketUst AS u
      INNER JOIN tblStoksuzHareketAlt AS a ON a.HareketID = u.HareketID
    WHERE u.CariID = :pCariID
  ) AS t
) AS m
ORDER BY m.mTarih, m.mIslemTipi, m.mIslemKodu');

-- Totals over the same rows; each sum is empty when the account has no movement.
INSERT INTO QueryDefs (Name, SQL)
SELECT 'tblMalHareketCariDefterToplam',
  'SELECT SUM(d.Borc) AS Borc, SUM(d.Alacak) AS Alacak, SUM(d.mAdet) AS Adet FROM (' || QueryDefs.SQL || '
) AS d'
FROM QueryDefs WHERE Name = 'tblMalHareketCariDefter';

-- Captions (the finders title their columns with them) and display decimal places.
INSERT INTO FieldProps (TableName, FieldName, Caption, DecimalPlaces) VALUES
  ('tblStok', 'StokID', 'BARKODU', NULL),
  ('tblStok', 'Firma', 'ÜRETİCİ FİRMA', NULL),
  ('tblStok', 'Adi', 'İLAÇ ADI', NULL),
  ('tblStok', 'Grup', 'TİPİ', NULL),
  ('tblStok', 'Birimi', 'BİRİMİ', NULL),
  ('tblStok', 'Kdv', 'KDV %', NULL),
  ('tblStok', 'KdvDahil', 'KDV DAHİL', NULL),
  ('tblStok', 'Alis', 'ALIŞ FİYATI', NULL),
  ('tblStok', 'Fiyat1', 'SATIŞ FİYATI 1', NULL),
  ('tblStok', 'Fiyat2', 'SATIŞ FİYATI 2', NULL),
  ('tblStok', 'Fiyat3', 'SATIŞ FİYATI 3', NULL),
  ('tblStok', 'Fiyat4', 'SATIŞ FİYATI 4', NULL),
  ('tblStok', 'Reyon', 'REYONU', NULL),
  ('tblStok', 'Minimum', 'MİNİMUM MİK.', NULL),
  ('tblStok', 'Standart', 'OPT MİK.', NULL),
  ('tblStok', 'IlacGrubu', 'İLAÇ GRUBU', NULL),
  ('tblStok', 'AktifMadde', 'AKTİF MADDESİ', NULL),
  ('tblStok', 'RuhsatTarihi', 'RUHSAT TARİHİ', NULL),
  ('tblStok', 'RuhsatNo', 'RUH. NO', NULL),
  ('tblStok', 'Formulasyonu', 'FORMÜLASYONU', NULL),
  ('tblStok', 'Ambalaji', 'AMBALAJLARI', NULL),
  ('tblStok', 'Aciklama', 'İLAÇ AÇIKLAMA', NULL),
  ('tblStok', 'MaddeMiktari', 'AKTİF MAD MİK.', NULL),
  ('tblStok', 'Silindi', 'SİLİNDİ', NULL),

  ('tblCari', 'CariID', 'CARİ HES. KODU', NULL),
  ('tblCari', 'Adi', 'CARİ HES. ADI', NULL),
  ('tblCari', 'Yetkili', 'YETKİLİ KİŞİ', NULL),
  ('tblCari', 'Grup', 'HESAP GRUBU', NULL),
  ('tblCari', 'Grup2', 'HESAP 2. GRUBU', NULL),
  ('tblCari', 'Donem', 'HESAP DÖNEMİ', NULL),
  ('tblCari', 'Vade', 'VADESİ', NULL),
  ('tblCari', 'Adres', 'ADRES', NULL),
  ('tblCari', 'Semt', 'SEMT', NULL),
  ('tblCari', 'Telefon', 'TELEFON', NULL),
  ('tblCari', 'Mobil', 'MOBİL', NULL),
  ('tblCari', 'Fax', 'FAX', NULL),
  ('tblCari', 'VergiDairesi', 'VERGİ DAİRESİ', NULL),
  ('tblCari', 'VergiNo', 'VERGİ NO', NULL),
  ('tblCari', 'TarlaMiktari', 'TARLA MİKTARI', NULL),
  ('tblCari', 'UrunAdi', 'ÜRÜNÜ', NULL),
  ('tblCari', 'FiyatGrubu', 'FİY NO', NULL),
  ('tblCari', 'Tipi', 'HESAP TİPİ', NULL),
  ('tblCari', 'MaxBakiye', 'BAKİYE LİMİTİ', NULL),
  ('tblCari', 'GunlukFaiz', 'GÜNLÜK FAİZ%', NULL),
  ('tblCari', 'AylikFaiz', 'AYLIK FAİZ%', NULL),
  ('tblCari', 'Aciklama', 'AÇIKLAMA', NULL),
  ('tblCari', 'AciklamaGoster', 'AÇIKLAMA GÖSTER', NULL),
  ('tblCari', 'Silindi', 'SİLİNDİ', NULL),
  ('tblCari', 'BelgeNo', 'BELGE NO', NULL),
  ('tblCari', 'BelgeTarihi', 'BELGE TARİHİ', NULL),
  ('tblCari', 'PersonelID', 'PERSONEL KODU', NULL),

  ('tblDepo', 'DepoID', 'DEPO NO', NULL),
  ('tblDepo', 'Adi', 'DEPO ADI', NULL),
  ('tblDepo', 'Yetkili', 'YETKİLİ KİŞİ', NULL),
  ('tblDepo', 'Adres', 'ADRESİ', NULL),
  ('tblDepo', 'Aciklama', 'AÇIKLAMA', NULL),
  ('tblDepo', 'Arac', 'ARAÇ', NULL),
  ('tblDepo', 'DefaultDepo', 'VARSAYILAN DEPO', NULL),
  ('tblDepo', 'Silindi', 'SİLİNDİ', NULL),

  ('tblKasa', 'KasaID', 'KASA NO', NULL),
  ('tblKasa', 'Adi', 'KASA ADI', NULL),
  ('tblKasa', 'Yetkili', 'YETKİLİ KİŞİ', NULL),
  ('tblKasa', 'Aciklama', 'AÇIKLAMA', NULL),
  ('tblKasa', 'DefaultKasa', 'VARSAYILAN KASA HESABI', NULL),
  ('tblKasa', 'Silindi', 'SİLİNDİ', NULL),

  ('tblBanka', 'BankaID', 'BANKA NO', NULL),
  ('tblBanka', 'Adi', 'BANKA ADI', NULL),
  ('tblBanka', 'Mudur', 'MÜDÜRÜ', NULL),
  ('tblBanka', 'Yetkili', 'YETKİLİ KİŞİ', NULL),
  ('tblBanka', 'HesapNo', 'HESAP NUMARASI', NULL),
  ('tblBanka', 'Adres', 'ADRES', NULL),
  ('tblBanka', 'Telefon', 'TELEFON', NULL),
  ('tblBanka', 'Fax', 'FAX', NULL),
  ('tblBanka', 'Aciklama', 'AÇIKLAMA', NULL),
  ('tblBanka', 'Pos', 'POS CİHAZI HESABI', NULL),
  ('tblBanka', 'KesintiOrani', 'KESİNTİ ORANI', NULL),
  ('tblBanka', 'Gun', 'HESABA GEÇİŞ GÜNÜ', NULL),
  ('tblBanka', 'DefaultPos', 'VARSAYILAN POS', NULL),
  ('tblBanka', 'DefaultBanka', 'VARSAYILAN BANKA HESABI', NULL),
  ('tblBanka', 'Silindi', 'SİLİNDİ', NULL),

  -- 255: automatic; the login sets 3 when amounts have three decimals.
  ('tblMalHareketAlt', 'Fiyat', NULL, 255);

-- The stock reports read their rows in the order they print them, so that the first page comes
-- before the last row is read. The cards by name, ties by code or by the order they were entered:
CREATE INDEX ix_tblStok_Adi_StokID ON tblStok (Adi, StokID);
CREATE INDEX ix_tblStok_Adi_Kayit ON tblStok (Adi);
-- The cards by group and name, and each card's lines by serial number as the on-hand report shows
-- it ("0" as nothing), then as stored (in Turkish order, then byte by byte, so that a serial number
-- written in two cases shows as the first of them in byte order), with what it sums, for the
-- on-hand report. The cards' index holds only the cards with a name, so that only a statement
-- that asks for those (the report) reads the cards through it:
CREATE INDEX ix_tblStok_Grup_Adi ON tblStok (Grup, Adi) WHERE Adi <> '';
CREATE INDEX ix_tblMalHareketAlt_SeriNo ON tblMalHareketAlt (StokID, (CASE WHEN SeriNo = '0' THEN '' ELSE SeriNo END) COLLATE TURKISH,
  SeriNo, SeriNo COLLATE BINARY, HareketID, Adet);
-- The lines by their expiry date, for an expiry written as a day dd.mm.yyyy (the form the program
-- writes; the date as yyyy-mm-dd, as DateValue gives it), NULL for any other text; then by item and
-- the expiry as written, so that the lines of one item and expiry come together.
CREATE INDEX ix_tblMalHareketAlt_Miadi ON tblMalHareketAlt ((CASE WHEN Miadi GLOB '[0-3][0-9].[01][0-9].[1-9][0-9][0-9][0-9]'
  AND date(substr(Miadi, 7, 4) || '-' || substr(Miadi, 4, 2) || '-' || substr(Miadi, 1, 2), '+0 days') IS substr(Miadi, 7, 4) || '-' || substr(Miadi, 4, 2) || '-' || substr(Miadi, 1, 2)
  THEN substr(Miadi, 7, 4) || '-' || substr(Miadi, 4, 2) || '-' || substr(Miadi, 1, 2) END), StokID, Miadi);
-- Account reports read in their printed order: each account's goods documents by date, and the
-- due items by due date.
CREATE INDEX ix_tblMalHareketUst_CariTarih ON tblMalHareketUst (CariID, Tarih);
CREATE INDEX ix_tblMalHareketUst_Vade ON tblMalHareketUst (Vade);
CREATE INDEX ix_tblStoksuzHareketUst_Vade ON tblStoksuzHareketUst (Vade);
CREATE INDEX ix_tblCariHareket_Vade ON tblCariHareket (Vade);
-- Each document's lines by their VAT rate as the old documents' list groups them, so that the list
-- by date reads its groups in order.
CREATE INDEX ix_tblMalHareketAlt_HareketID_Kdv ON tblMalHareketAlt (HareketID, ((100 + IFNULL(Kdv, 0)) / 100.0));

-- Figures the database keeps beside the goods lines, right through every write by the triggers
-- below (so that the year-end and the balances need not read every line); a line counts once its
-- document's header is there. Each document's lines and their total, as the balances sum it:
CREATE TABLE tblMalHareketToplam (
  HareketID INTEGER NOT NULL PRIMARY KEY,
  Satir INTEGER NOT NULL DEFAULT 0,
  Toplam INTEGER NOT NULL DEFAULT 0
);
-- Each stock card and batch over all its lines: how many, the quantity on hand in millionths (so
-- that every sum is exact however it is reached), and the purchase lines' prices and their number.
CREATE TABLE tblStokPartiToplam (
  StokID TEXT(20) COLLATE TURKISH,
  SarjNo TEXT(50) COLLATE TURKISH,
  Satir INTEGER NOT NULL DEFAULT 0,
  Miktar INTEGER NOT NULL DEFAULT 0,
  AlisToplam INTEGER NOT NULL DEFAULT 0,
  AlisSayisi INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_tblStokPartiToplam ON tblStokPartiToplam (StokID, SarjNo);
CREATE INDEX ix_tblStokPartiToplam_Bos ON tblStokPartiToplam (Satir) WHERE Satir = 0;
-- A line's figures are added and taken away, a header's are made again from its lines; a write
-- that changes nothing they count (a batch written in another case, say) leaves them.
CREATE TRIGGER trMalHareketAlt_Ekle AFTER INSERT ON tblMalHareketAlt BEGIN
  INSERT INTO tblStokPartiToplam (StokID, SarjNo) SELECT DISTINCT a.StokID, a.SarjNo FROM (SELECT NEW.StokID AS StokID, NEW.SarjNo AS SarjNo, NEW.Adet AS Adet, NEW.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = NEW.HareketID) AS a
    WHERE NOT EXISTS (SELECT 1 FROM tblStokPartiToplam AS k WHERE k.StokID IS a.StokID AND k.SarjNo IS a.SarjNo);
  UPDATE tblStokPartiToplam SET Satir = Satir + d.n, Miktar = Miktar + d.m, AlisToplam = AlisToplam + d.t, AlisSayisi = AlisSayisi + d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT NEW.StokID AS StokID, NEW.SarjNo AS SarjNo, NEW.Adet AS Adet, NEW.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = NEW.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) SELECT u.HareketID, 0, 0 FROM tblMalHareketUst AS u
    WHERE u.HareketID = NEW.HareketID AND NOT EXISTS (SELECT 1 FROM tblMalHareketToplam WHERE HareketID = NEW.HareketID);
  UPDATE tblMalHareketToplam SET Satir = Satir + 1, Toplam = Toplam + (SELECT CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER)
    FROM tblMalHareketUst AS u, (SELECT NEW.Fiyat AS Fiyat, NEW.Kdv AS Kdv, NEW.KDVDahil AS KDVDahil, NEW.Adet AS Adet) AS a WHERE u.HareketID = NEW.HareketID) WHERE HareketID = NEW.HareketID;
END;
CREATE TRIGGER trMalHareketAlt_Sil AFTER DELETE ON tblMalHareketAlt BEGIN
  UPDATE tblStokPartiToplam SET Satir = Satir - d.n, Miktar = Miktar - d.m, AlisToplam = AlisToplam - d.t, AlisSayisi = AlisSayisi - d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT OLD.StokID AS StokID, OLD.SarjNo AS SarjNo, OLD.Adet AS Adet, OLD.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = OLD.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblStokPartiToplam WHERE Satir = 0;
  UPDATE tblMalHareketToplam SET Satir = Satir - 1, Toplam = Toplam - (SELECT CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER)
    FROM tblMalHareketUst AS u, (SELECT OLD.Fiyat AS Fiyat, OLD.Kdv AS Kdv, OLD.KDVDahil AS KDVDahil, OLD.Adet AS Adet) AS a WHERE u.HareketID = OLD.HareketID) WHERE HareketID = OLD.HareketID;
  DELETE FROM tblMalHareketToplam WHERE HareketID = OLD.HareketID AND Satir = 0;
END;
CREATE TRIGGER trMalHareketAlt_Degistir AFTER UPDATE OF HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo ON tblMalHareketAlt
  WHEN OLD.HareketID IS NOT NEW.HareketID OR OLD.StokID IS NOT NEW.StokID OR OLD.SarjNo IS NOT NEW.SarjNo OR OLD.Adet IS NOT NEW.Adet
    OR OLD.Fiyat IS NOT NEW.Fiyat OR OLD.Kdv IS NOT NEW.Kdv OR OLD.KDVDahil IS NOT NEW.KDVDahil BEGIN
  UPDATE tblStokPartiToplam SET Satir = Satir - d.n, Miktar = Miktar - d.m, AlisToplam = AlisToplam - d.t, AlisSayisi = AlisSayisi - d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT OLD.StokID AS StokID, OLD.SarjNo AS SarjNo, OLD.Adet AS Adet, OLD.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = OLD.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblStokPartiToplam WHERE Satir = 0;
  UPDATE tblMalHareketToplam SET Satir = Satir - 1, Toplam = Toplam - (SELECT CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER)
    FROM tblMalHareketUst AS u, (SELECT OLD.Fiyat AS Fiyat, OLD.Kdv AS Kdv, OLD.KDVDahil AS KDVDahil, OLD.Adet AS Adet) AS a WHERE u.HareketID = OLD.HareketID) WHERE HareketID = OLD.HareketID;
  DELETE FROM tblMalHareketToplam WHERE HareketID = OLD.HareketID AND Satir = 0;
  INSERT INTO tblStokPartiToplam (StokID, SarjNo) SELECT DISTINCT a.StokID, a.SarjNo FROM (SELECT NEW.StokID AS StokID, NEW.SarjNo AS SarjNo, NEW.Adet AS Adet, NEW.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = NEW.HareketID) AS a
    WHERE NOT EXISTS (SELECT 1 FROM tblStokPartiToplam AS k WHERE k.StokID IS a.StokID AND k.SarjNo IS a.SarjNo);
  UPDATE tblStokPartiToplam SET Satir = Satir + d.n, Miktar = Miktar + d.m, AlisToplam = AlisToplam + d.t, AlisSayisi = AlisSayisi + d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT NEW.StokID AS StokID, NEW.SarjNo AS SarjNo, NEW.Adet AS Adet, NEW.Fiyat AS Fiyat, u.Cikis AS c FROM tblMalHareketUst AS u WHERE u.HareketID = NEW.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) SELECT u.HareketID, 0, 0 FROM tblMalHareketUst AS u
    WHERE u.HareketID = NEW.HareketID AND NOT EXISTS (SELECT 1 FROM tblMalHareketToplam WHERE HareketID = NEW.HareketID);
  UPDATE tblMalHareketToplam SET Satir = Satir + 1, Toplam = Toplam + (SELECT CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER)
    FROM tblMalHareketUst AS u, (SELECT NEW.Fiyat AS Fiyat, NEW.Kdv AS Kdv, NEW.KDVDahil AS KDVDahil, NEW.Adet AS Adet) AS a WHERE u.HareketID = NEW.HareketID) WHERE HareketID = NEW.HareketID;
END;
CREATE TRIGGER trMalHareketUst_Ekle AFTER INSERT ON tblMalHareketUst BEGIN
  INSERT INTO tblStokPartiToplam (StokID, SarjNo) SELECT DISTINCT a.StokID, a.SarjNo FROM (SELECT StokID, SarjNo, Adet, Fiyat, NEW.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = NEW.HareketID) AS a
    WHERE NOT EXISTS (SELECT 1 FROM tblStokPartiToplam AS k WHERE k.StokID IS a.StokID AND k.SarjNo IS a.SarjNo);
  UPDATE tblStokPartiToplam SET Satir = Satir + d.n, Miktar = Miktar + d.m, AlisToplam = AlisToplam + d.t, AlisSayisi = AlisSayisi + d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT StokID, SarjNo, Adet, Fiyat, NEW.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = NEW.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblMalHareketToplam WHERE HareketID = NEW.HareketID;
  INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) SELECT u.HareketID, COUNT(*), SUM(CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER))
    FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE u.HareketID = NEW.HareketID GROUP BY u.HareketID;
END;
CREATE TRIGGER trMalHareketUst_Sil AFTER DELETE ON tblMalHareketUst BEGIN
  UPDATE tblStokPartiToplam SET Satir = Satir - d.n, Miktar = Miktar - d.m, AlisToplam = AlisToplam - d.t, AlisSayisi = AlisSayisi - d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT StokID, SarjNo, Adet, Fiyat, OLD.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = OLD.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblStokPartiToplam WHERE Satir = 0;
  DELETE FROM tblMalHareketToplam WHERE HareketID = OLD.HareketID;
END;
CREATE TRIGGER trMalHareketUst_Degistir AFTER UPDATE OF HareketID, Cikis, IskontoOrani ON tblMalHareketUst
  WHEN OLD.HareketID IS NOT NEW.HareketID OR OLD.Cikis IS NOT NEW.Cikis OR OLD.IskontoOrani IS NOT NEW.IskontoOrani BEGIN
  UPDATE tblStokPartiToplam SET Satir = Satir - d.n, Miktar = Miktar - d.m, AlisToplam = AlisToplam - d.t, AlisSayisi = AlisSayisi - d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT StokID, SarjNo, Adet, Fiyat, OLD.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = OLD.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblStokPartiToplam WHERE Satir = 0;
  INSERT INTO tblStokPartiToplam (StokID, SarjNo) SELECT DISTINCT a.StokID, a.SarjNo FROM (SELECT StokID, SarjNo, Adet, Fiyat, NEW.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = NEW.HareketID) AS a
    WHERE NOT EXISTS (SELECT 1 FROM tblStokPartiToplam AS k WHERE k.StokID IS a.StokID AND k.SarjNo IS a.SarjNo);
  UPDATE tblStokPartiToplam SET Satir = Satir + d.n, Miktar = Miktar + d.m, AlisToplam = AlisToplam + d.t, AlisSayisi = AlisSayisi + d.s
    FROM (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, COUNT(*) AS n, SUM(CAST(ROUND((CASE WHEN a.c THEN -IFNULL(a.Adet, 0) ELSE IFNULL(a.Adet, 0) END) * 1000000.0) AS INTEGER)) AS m,
      IFNULL(SUM(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END), 0) AS t, COUNT(CASE WHEN NOT IFNULL(a.c, 0) THEN a.Fiyat END) AS s
      FROM (SELECT StokID, SarjNo, Adet, Fiyat, NEW.Cikis AS c FROM tblMalHareketAlt WHERE HareketID = NEW.HareketID) AS a GROUP BY a.StokID, a.SarjNo) AS d
    WHERE tblStokPartiToplam.StokID IS d.StokID AND tblStokPartiToplam.SarjNo IS d.SarjNo;
  DELETE FROM tblMalHareketToplam WHERE HareketID = OLD.HareketID;
  INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) SELECT u.HareketID, COUNT(*), SUM(CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER))
    FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE u.HareketID = OLD.HareketID GROUP BY u.HareketID;
  DELETE FROM tblMalHareketToplam WHERE HareketID = NEW.HareketID;
  INSERT INTO tblMalHareketToplam (HareketID, Satir, Toplam) SELECT u.HareketID, COUNT(*), SUM(CAST(ROUND(IFNULL(a.Fiyat, 0) * 1.0 / (CASE WHEN IFNULL(a.KDVDahil, 0) THEN 1 + IFNULL(a.Kdv, 0) / 100.0 ELSE 1 END) * (100 - IFNULL(u.IskontoOrani, 0)) / 100.0 * (1 + IFNULL(a.Kdv, 0) / 100.0) * IFNULL(a.Adet, 0)) AS INTEGER))
    FROM tblMalHareketUst AS u INNER JOIN tblMalHareketAlt AS a ON a.HareketID = u.HareketID WHERE u.HareketID = NEW.HareketID GROUP BY u.HareketID;
END;
-- The transfer report: the warehouses by name, each one's transfers out by date (and number).
CREATE INDEX ix_tblDepo_Adi ON tblDepo (Adi);
CREATE INDEX ix_tblDepoIslem_Kaynak ON tblDepoIslem (KaynakDepoID, Tarih);

-- Schema version of the company file; the login brings files of earlier versions up to it.
PRAGMA user_version = 11;
