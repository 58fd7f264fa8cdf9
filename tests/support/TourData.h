/*
 * Fills a company database with a fixed, interlinked set of records by running literal INSERT
 * statements in order. The movement headers carry fixed HareketID values, which their lines
 * repeat, and both refer to the accounts and stock cards inserted before them. The function
 * expects a database whose movement tables do not yet hold these ids, and it reports plain success
 * or failure.
 */
#pragma once

// A small company's data for the screen tours: stock cards, accounts, a purchase and an official
// sale whose lines carry lot numbers and manufacture and expiry dates, a cash entry, a payment
// with a cheque, a bank account and a second warehouse, with names as long as dealers type them.

#include "platform/dao/Database.h"

#include <QStringList>

namespace tour {

// Returns true when all statements ran. The data leans on rows it does not insert: the movements
// name DepoID 1 and KasaID 1, and the warehouse added here gets no explicit id. The bank movement
// names BankaID 2, meaning the second bank inserted, so tblBanka has to start empty and number its
// rows from 1.
inline bool fillCompany(dao::Database& db)
{
    // Header totals follow from the lines, with 18 percent added where KDVDahil is 0. Movement 1:
    // 100 x 125000 = 12500000, plus 20 x 80000 x 1.18 = 1888000, makes 14388000. Movement 2: 3 x
    // 210000 = 630000, plus 2 x 132500 x 1.18 = 312700, makes 942700. Change a quantity or price
    // and its Tutar has to follow. Sale lines repeat the lot number and dates of the purchase line
    // for the same stock. Header dates are written year first, while ImalTarihi and Miadi are
    // day-first text.
    const QStringList statements{
        "INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Fiyat2, IlacGrubu, AktifMadde, "
        "Formulasyonu, Ambalaji, Silindi) VALUES ('8690001000017', 'ANADOLU TARIM İLAÇLARI SANAYİ', "
        "'GÜÇLÜ YAPRAK BİTİ İLACI 250 ML ŞİŞE', 'İNSEKTİSİT', 'ŞİŞE', 18, 1, 125000, 210000, 199000, 'İNSEKTİSİT', "
        "'IMIDACLOPRID 350 G/L', 'SC (SÜSPANSİYON KONSANTRE)', '250 ML', 0)",
        "INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Silindi) VALUES "
        "('8690001000024', 'EGE ZİRAİ', 'BAKIRLI FUNGİSİT 1 KG', 'FUNGİSİT', 'KUTU', 18, 0, 80000, 132500, 0)",
        "INSERT INTO tblCari (CariID, Adi, Yetkili, Grup, Adres, Telefon, Tipi, FiyatGrubu, Silindi) VALUES "
        "('C0001', 'ÇİFTÇİ MEHMET ALİ KARADENİZLİOĞLU', 'MEHMET ALİ KARADENİZLİOĞLU', 'ÇİFTÇİ', "
        "'YENİ MAHALLE ÇARŞI SOKAK NO 12 MERKEZ', '0 532 123 45 67', 'MÜŞTERİ', '1', 0)",
        "INSERT INTO tblCari (CariID, Adi, Yetkili, Tipi, FiyatGrubu, Silindi) VALUES "
        "('T0001', 'ANADOLU TARIM İLAÇLARI SANAYİ VE TİCARET A.Ş.', 'SATIŞ MÜDÜRÜ', 'TEDARİKÇİ', '1', 0)",
        // A name of 70 characters and a long address, with a debt for the balance lists.
        "INSERT INTO tblCari (CariID, Adi, Yetkili, Grup, Adres, Telefon, Tipi, FiyatGrubu, Silindi) VALUES "
        "('C0002', 'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC LTD ŞT', "
        "'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL', 'ÇİFTÇİ', 'HACIÖMERGİLLER MAHALLESİ ŞEHİT ÖĞRETMEN MUSTAFA ÇAĞLAYAN "
        "CADDESİ KARDELEN APARTMANI KAT 3 DAİRE 12 NO:154 SÖKE', '0 256 518 12 34', 'MÜŞTERİ', '1', 0)",
        "INSERT INTO tblDepo (Adi, Yetkili, Aciklama, DefaultDepo, Silindi) VALUES ('KÖY DEPOSU', 'HASAN USTA', "
        "'KÖY YOLU ÜZERİNDEKİ İKİNCİ DEPO', 0, 0)",
        "INSERT INTO tblBanka (Adi, Mudur, Yetkili, HesapNo, Pos, KesintiOrani, Gun, DefaultBanka, Silindi) VALUES "
        "('ZİRAAT BANKASI ÇARŞI ŞUBESİ', 'AYŞE YILMAZ', 'FATMA KAYA', 'TR12 0001 0012 3456 7890 1234 56', 1, 2.5, 30, 1, 0)",
        "INSERT INTO tblBanka (Adi, Mudur, Yetkili, HesapNo, Adres, Aciklama, Pos, DefaultBanka, Silindi) VALUES "
        "('TÜRKİYE CUMHURİYETİ ZİRAAT BANKASI ÖDEMİŞ ŞUBESİ', 'ABDÜLKADİR MEHMET ALİ KARADENİZLİOĞLU', "
        "'ZEYNEP GÜLSÜM ÇAKIROĞLU KARAKAYA', "
        "'TR98 0001 0098 7654 3210 9876 54', 'CUMHURİYET MAHALLESİ ATATÜRK CADDESİ NO 45 ÖDEMİŞ İZMİR', "
        "'TARIM KREDİSİ VE ÇEK TAHSİLATLARI BU HESAPTAN YAPILIR', 0, 0, 0)",
        "INSERT INTO tblBankalar (Adi) VALUES ('TÜRKİYE CUMHURİYETİ ZİRAAT BANKASI ÖDEMİŞ ŞUBESİ')",
        "INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi, HesapNo) VALUES "
        "('2026-02-13', 2, 2500000, 0, 0, 'ÇİFTÇİ MEHMET ALİ KARADENİZLİOĞLU BUĞDAY ÜRÜNÜ ÖDEMESİ HAVALE', 0, "
        "'TR98 0001 0098 7654 3210 9876 54')",
        "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, KasaID, Tarih, FaturaNo, Cikis, Tutar) VALUES "
        "(1, 'T0001', 1, 1, '2026-01-05', 'A-000123', 0, 14388000)",
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo, ImalTarihi, Miadi) VALUES "
        "(1, '8690001000017', 100, 125000, 18, 1, 'P-2026-01-0457', '15.11.2025', '15.11.2027')",
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo, ImalTarihi, Miadi) VALUES "
        "(1, '8690001000024', 20, 80000, 18, 0, 'EZ-251203-B', '03.12.2025', '03.12.2028')",
        "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, KasaID, Tarih, FaturaNo, Cikis, Tutar, Donum, Urun, Resmi) "
        "VALUES (2, 'C0001', 1, 1, '2026-02-10', 'S-000045', 1, 942700, '40', 'KIŞLIK BUĞDAY VE ARPA', 1)",
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, Zararli, SarjNo, ImalTarihi, Miadi) "
        "VALUES (2, '8690001000017', 3, 210000, 18, 1, 'YAPRAK BİTİ VE BEYAZ SİNEK', 'P-2026-01-0457', '15.11.2025', "
        "'15.11.2027')",
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, Zararli, SarjNo, ImalTarihi, Miadi) "
        "VALUES (2, '8690001000024', 2, 132500, 18, 0, 'KÜLLEME VE PAS HASTALIĞI', 'EZ-251203-B', '03.12.2025', "
        "'03.12.2028')",
        "INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, KasaID, Tarih, FaturaNo, Cikis, Tutar) VALUES "
        "(3, 'C0002', 1, 1, '2026-02-15', 'S-000046', 1, 196575000)",
        "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil, SarjNo, ImalTarihi, Miadi) VALUES "
        "(3, '8690001000017', 90, 2184167, 18, 1, 'P-2026-01-0457', '15.11.2025', '15.11.2027')",
        "INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Aciklama, Gelir, Gider) VALUES "
        "(1, '2026-02-11', 'DÜKKAN KİRASI', 'ŞUBAT AYI DÜKKAN KİRASI ÖDEMESİ', 0, 4500000)",
        "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, Aciklama, BelgeNo, KasaID, Cikis, Tipi) VALUES "
        "('2026-02-12', 'C0001', 300000, '2027-04-12', 'VADEDE', 'BUĞDAY ÜRÜNÜNDEN ÖDENECEK ÇEK', '1234567', 1, 0, 2)",
    };
    // Stops at the first statement that fails. No transaction is opened here, so rows inserted
    // before the failure are not taken back by this function; a caller that gets false has a
    // partly filled company.
    for (const QString& sql : statements)
        if (!db.execute(sql))
            return false;
    return true;
}

} // namespace tour
