/*
 * Turns a key or a button number into an icon from three fixed tables. A key is looked up row by
 * row, a number is an index into its table, and either way the row goes to iconOf, which makes the
 * icon on first request and keeps it for later ones. The desktop theme's icon is taken where the
 * row names one the theme has, else the badge painted by drawn. A key without a row ends as an
 * empty icon, not an error. QPixmap needs a running GUI application, so icons are asked for from
 * the GUI thread.
 */
#include "shell/mdlPictures.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

// The texts are UTF-8, except theme, which is read as Latin-1. An empty badge marks a row without
// a picture, even if it names a theme icon.
struct Picture {
    // Also the seed of the badge's colour, so renaming a key recolours its badge.
    const char* key;
    const char* badge; // letters of the drawn picture
    const char* theme; // icon name of the desktop theme, or nullptr
};

// ImgResim
const Picture kToolbarPictures[] = {
    {"Bul", "B", "edit-find"},           {"Yazdir", "Y", "document-print"},
    {"Yeni Kayit", "+", "document-new"}, {"Kaydet", "K", "document-save"},
    {"Islemler", "İ", nullptr},          {"Sil", "S", "edit-delete"},
    {"Kapat", "X", "window-close"},      {"Tum Kayitlar", "T", "view-list"},
    {"Tamam", "✓", "dialog-ok"},         {"Iptal", "İ", "dialog-cancel"},
    {"Cari Bul", "CB", nullptr},         {"Stok Bul", "SB", nullptr},
    {"Cari Hareket", "KH", nullptr},     {"Suz", "F", "view-filter"},
    {"Duzelt", "D", "document-edit"},    {"Detay", "Dt", nullptr},
    {"Sonraki", "›", "go-next"},         {"Onceki", "‹", "go-previous"},
    {"Seri Numarasi", "SN", nullptr},    {"Mal Hareket", "MH", nullptr},
    {"Rapor", "R", "x-office-document"}, {"Kasa Islemleri", "Kİ", nullptr},
    {"TumunuSec", "☑", "edit-select-all"}, {"SecimiKaldir", "☐", "edit-clear"},
    {"Sms Gonder", "SMS", "mail-send"},  {"Diger", "…", nullptr},
};

// ilsIcons
const Picture kMenuIcons[] = {
    {"YeniIlac", "Yİ", nullptr},    {"IlacDuzelt", "İD", nullptr},  {"K2", "HD", nullptr},
    {"K3", "R", nullptr},           {"K4", "R", nullptr},           {"K5", "R", nullptr},
    {"K7", "F", nullptr},           {"K8", "EF", nullptr},          {"K9", "SK", nullptr},
    {"K10", "ÖT", nullptr},         {"K11", "AM", nullptr},         {"K12", "CD", nullptr},
    {"K13", "M", nullptr},          {"K14", "CH", nullptr},         {"K15", "BK", nullptr},
    {"K16", "K", nullptr},          {"K17", "GG", nullptr},         {"K18", "Kİ", nullptr},
    {"K19", "KR", nullptr},         {"K20", "B", nullptr},          {"K21", "BH", nullptr},
    {"K22", "HF", nullptr},         {"K23", "BD", nullptr},         {"K24", "ÇS", nullptr},
    {"K25", "ÇS", nullptr},         {"K26", "ÇS", nullptr},         {"K27", "ÇS", nullptr},
    {"K28", "ÇS", nullptr},         {"K29", "ÇS", nullptr},         {"K30", "D", nullptr},
    {"K31", "DT", nullptr},         {"K32", "DD", nullptr},         {"K33", "Ş", nullptr},
    {"K34", "#", nullptr},          {"Kullanicilar", "C", "system-users"},
    {"Duzelt", "D", "document-edit"}, {"YenidenFiyatlandir", "YF", nullptr},
    {"Yedekle", "Y", "document-save-as"}, {"GeriYukle", "G", "document-revert"},
    {"HesapMakinesi", "=", "accessories-calculator"}, {"NotDefteri", "N", "accessories-text-editor"},
    {"Yazici", "P", "printer"},     {"Ayarlar", "A", "preferences-system"},
    {"FaturaAyar", "FA", nullptr},  {"AktifFirma", "AF", nullptr},  {"FirmaAktar", "YS", nullptr},
    {"Telesekreter", "T", "call-start"}, {"Sms", "SMS", "mail-send"},
    {"Yardim", "?", "help-contents"}, {"TALNIX", "V", "help-about"},
};

// imgToolBar, by number - 1
const Picture kMainToolbarPictures[] = {
    {"1", "Yİ", "document-new"}, {"2", "YC", "contact-new"}, {"3", "F", "x-office-spreadsheet"},
    {"4", "İD", "document-edit"}, {"5", "CD", "x-office-address-book"}, {"6", "CK", "document-properties"},
    {"7", "", nullptr}, {"8", "EF", "folder-documents"}, {"9", "DG", "document-send"},
    {"10", "V", "help-about"},
};

// The same key gives the same hue on every run: "10" is 49 * 31 + 48 = 1567, and 1567 % 360 = 127.
QColor badgeColour(const QString& key)
{
    // Unsigned, so that a long key wraps round instead of overflowing and the remainder stays
    // within 0 to 359.
    uint h = 0;
    for (QChar c : key)
        h = h * 31 + c.unicode();
    return QColor::fromHsv(int(h % 360), 140, 170);
}

QIcon drawn(const Picture& p)
{
    QPixmap pix(32, 32);
    // A new pixmap holds undefined pixels; the corners outside the rounded square stay
    // transparent.
    pix.fill(Qt::transparent);
    QPainter painter(&pix);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(badgeColour(QString::fromUtf8(p.key)));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f = painter.font();
    f.setBold(true);
    const QString text = QString::fromUtf8(p.badge);
    // Longer texts get smaller letters to fit the 32 pixels: "SMS" 10, "CB" 13, "B" 18.
    f.setPixelSize(text.size() > 2 ? 10 : text.size() > 1 ? 13 : 18);
    painter.setFont(f);
    // The square was drawn without a pen; text needs one.
    painter.setPen(Qt::white);
    painter.drawText(pix.rect(), Qt::AlignCenter, text);
    return QIcon(pix);
}

// Exact, case-sensitive match. The pointer is into a static table, so it stays valid and can serve
// as a cache key.
template <std::size_t N>
const Picture* find(const Picture (&list)[N], const QString& key)
{
    for (const Picture& p : list)
        if (key == QString::fromUtf8(p.key))
            return &p;
    return nullptr;
}

QIcon iconOf(const Picture* p)
{
    if (!p || !*p->badge)
        return {};
    // Keyed by row, not by text: "Duzelt" stands in two tables and has an entry for each.
    static QHash<const Picture*, QIcon> cache;
    auto it = cache.find(p);
    if (it == cache.end()) {
        const QIcon fallback = drawn(*p);
        it = cache.insert(p, p->theme ? QIcon::fromTheme(QString::fromLatin1(p->theme), fallback) : fallback);
    }
    return *it;
}

} // namespace

QIcon MainToolbarPicture(int number)
{
    // Numbers start at 1, indexes at 0. Number 7 passes this test but comes back empty through its
    // empty badge.
    if (number < 1 || number > int(std::size(kMainToolbarPictures)))
        return {};
    return iconOf(&kMainToolbarPictures[number - 1]);
}

bool HasToolbarPicture(const QString& key)
{
    return find(kToolbarPictures, key) != nullptr;
}

QIcon ToolbarPicture(const QString& key)
{
    return iconOf(find(kToolbarPictures, key));
}

QIcon MenuIcon(const QString& key)
{
    return iconOf(find(kMenuIcons, key));
}
