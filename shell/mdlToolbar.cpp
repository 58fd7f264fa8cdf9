/*
 * Builds a screen's toolbar from a list of keys and turns clicks on it into key presses. The
 * screen fills the shared list strToolBarKeys, PrepareLocalToolbar replaces the old buttons and
 * status panels with new ones from it, and each command button carries its tag as action data. On
 * a click the handler made in CreateScreenToolbar translates that tag and passes the code to the
 * screen's SendKey. As the list is shared, it must be filled just before the toolbar is built. The
 * main window is optional: panels and caption are left out without it.
 */
#include "shell/mdlToolbar.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LeastSizes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlPictures.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <array>

namespace {

// The caption shows the shortcut and the tag triggers it, so the two change together. Tags repeat:
// "Bul" and "Fatura Kes" both send F6, and the screen decides what that means. The array size must
// match the rows, as missing rows would hold null pointers.
constexpr std::array<ToolBarKeyInfo, 32> kKeys{{
    {"Bul", "BUL-F6", "6"},
    {"Yazdir", "YAZDIR-F9", "9"},
    {"Yeni Kayit", "YENİ KAYIT-F3", "3"},
    {"Kaydet", "KAYDET-F5", "5"},
    {"Islemler", "İŞLEMLER-F8", "8"},
    {"Sil", "SİL-F4", "4"},
    {"Kapat", "KAPAT-ESC", "ESC"},
    {"Tum Kayitlar", "TÜMÜ-F10", "10"},
    {"Tamam", "TAMAM-ENTER", "ENTER"},
    {"Iptal", "İPTAL-F9", "9"},
    {"Cari Bul", "CARİ BUL-F1", "1"},
    {"Stok Bul", "STOK BUL-F2", "2"},
    {"Ekstre", "EKSTRE-F9", "9"},
    {"Cari Hareket", "KASA HARKT-F8", "8"},
    {"Fatura Kes", "FATURA KES-F6", "6"},
    {"Irsaliye Kes", "İRSALİYE KES-F6", "6"},
    {"Suz", "SÜZ-F7", "7"},
    {"Duzelt", "DÜZELT-F5", "5"},
    {"Cek Senet", "ÇEK-SENET-F10", "10"},
    {"Depo Listesi", "DEPO BUL-F3", "3"},
    {"Detay", "DETAY-F12", "12"},
    {"Odeme Listesi", "ÖDEMELER-F11", "11"},
    {"Tahsilat Listesi", "TAHSİLATLAR-F11", "11"},
    {"Sonraki", "SONRAKİ-PgDown", "DOWN"},
    {"Onceki", "ÖNCEKİ-PgUp", "UP"},
    {"Seri Numarasi", "SERİ NO-F7", "7"},
    {"Mal Hareket", "MAL HARKT-F5", "5"},
    {"Rapor", "RAPOR-F9", "9"},
    {"Kasa Islemleri", "KASA İŞLEMLERİ-F1", "1"},
    {"TumunuSec", "SEÇ-F11", "11"},
    {"SecimiKaldir", "TEMİZLE-F12", "12"},
    {"Sms Gonder", "SMS YOLLA-F10", "10"},
}};

// Marks the labels made by AddPanel, so that ClearPanels leaves other labels of the status bar
// alone.
const char* const kPanelProperty = "statusPanel";
const char* const kDiger = "Diger";
// Whole-number division: 94 pixels.
constexpr int PlaceholderWidth = 1420 / 15; // twips to pixels

// The nearest screen, counting from w itself up through its parents; nullptr when there is none.
Screen* owningScreen(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto s = qobject_cast<Screen*>(w))
            return s;
    return nullptr;
}

bool hasButton(const QToolBar* toolbar, const QString& key)
{
    for (const QAction* a : toolbar->actions())
        if (!a->isSeparator() && a->objectName() == key)
            return true;
    return false;
}

void setBarFont(QStatusBar* bar)
{
    QFont f = bar->font();
    f.setFamily(QStringLiteral("Times New Roman"));
    f.setBold(true);
    bar->setFont(f);
}

// The pointer is reset here because ShowLocalToolbar resets it only after the whole toolbar is
// built.
void refuse(const QString& message)
{
    ui::NormalPointer();
    ui::MsgBox(message, ui::Buttons::OK);
}

void addDiger(QToolBar* toolbar)
{
    auto action = new QAction(ToolbarPicture(kDiger), QStringLiteral("Diğer İşl."), toolbar);
    action->setObjectName(kDiger);
    action->setToolTip(QStringLiteral("Diğer İşlemler"));
    // An action does not own its menu; the toolbar does, as parent.
    action->setMenu(new QMenu(toolbar));
    toolbar->addAction(action);
    // The button widget exists only once the action is in the toolbar. Its arrow opens the menu,
    // while a click on the button itself sends key code 0, as the action has no tag.
    if (auto button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

} // namespace

std::span<const ToolBarKeyInfo> ToolBarKeyTable()
{
    return kKeys;
}

const ToolBarKeyInfo* FindToolBarKey(const QString& key)
{
    for (const ToolBarKeyInfo& k : kKeys)
        if (key == QString::fromUtf8(k.key))
            return &k;
    return nullptr;
}

std::optional<int> TagToKeyCode(const QString& tag)
{
    static const QHash<QString, int> codes = [] {
        QHash<QString, int> h{{"ESC", KeyEscape}, {"ENTER", KeyEnter}, {"UP", KeyPageUp}, {"DOWN", KeyPageDown}};
        // Relies on the codes of F1 to F12 being consecutive: "6" becomes KeyF1 + 5.
        for (int n = 1; n <= 12; ++n)
            h.insert(QString::number(n), KeyF1 + n - 1);
        return h;
    }();
    const auto it = codes.find(tag);
    if (it == codes.end())
        return std::nullopt;
    return *it;
}

QToolBar* CreateScreenToolbar(Screen* screen)
{
    auto toolbar = new QToolBar(screen);
    toolbar->setObjectName(QStringLiteral("ToolBar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setMovable(false);
    // With the screen as context object, the connection ends when the screen is destroyed.
    QObject::connect(toolbar, &QToolBar::actionTriggered, screen, [screen, toolbar](QAction* action) {
        if (!toolbar->actions().contains(action)) // an entry of the "Diger" drop-down: the screen's own
            return;
        screen->SendKey(TagToKeyCode(action->data().toString()).value_or(0), 0);
    });
    return toolbar;
}

void ShowLocalToolbar(Screen* screen, QToolBar* toolbar)
{
    // Must come first: it fills the list that the next call reads.
    screen->LocalToolBar();
    PrepareLocalToolbar(toolbar);
    ui::NormalPointer();
}

void PrepareLocalToolbar(QToolBar* toolbar)
{
    // The old buttons may be in the middle of their own click: deleted later.
    for (QAction* a : toolbar->actions()) {
        // The loop runs over a copy of the action list, so removing while looping is fine.
        toolbar->removeAction(a);
        if (a->parent() == toolbar)
            a->deleteLater();
    }
    if (FrmAnaMenu* main = FrmAnaMenu::existing())
        ClearPanels(main->Bar);
    // A copy, so the loop keeps its keys even if the shared list is assigned meanwhile.
    const QStringList keys = strToolBarKeys;
    for (const QString& key : keys)
        AddToolbarButton(toolbar, key);
    // Every button on show, none in the overflow menu: the screen is at least as wide as its toolbar.
    toolbar->setMinimumWidth(toolbar->sizeHint().width());
    if (Screen* screen = owningScreen(toolbar))
        ui::GrowToLeastSizes(screen);
}

// The layout words are handled before the duplicate test, so they may repeat in one toolbar.
// "Kaydet" passes all tests and becomes a button "KAYDET-F5" with tag "5", plus a panel of the
// same text.
void AddToolbarButton(QToolBar* toolbar, const QString& key)
{
    FrmAnaMenu* main = FrmAnaMenu::existing();
    if (main)
        setBarFont(main->Bar);

    if (key == QLatin1String("separator")) {
        toolbar->addSeparator();
        return;
    }
    if (key == QLatin1String("placeholder")) {
        auto gap = new QWidget(toolbar);
        gap->setFixedWidth(PlaceholderWidth);
        toolbar->addWidget(gap)->setObjectName(key);
        return;
    }
    if (hasButton(toolbar, key)) {
        refuse(QStringLiteral("Araç çubuğunda \"%1\" düğmesi zaten var.").arg(key));
        return;
    }
    if (key == QLatin1String(kDiger)) {
        addDiger(toolbar);
        return;
    }
    // These two are allowed without a picture. They have no row in kKeys either, so caption and
    // tag stay empty and a click sends 0.
    const bool pictureless = key == QLatin1String("Ileri") || key == QLatin1String("Geri");
    if (!pictureless && !HasToolbarPicture(key)) {
        refuse(QStringLiteral("\"%1\" düğmesinin resmi bulunamadı.").arg(key));
        return;
    }

    QString caption;
    QString tag;
    if (const ToolBarKeyInfo* info = FindToolBarKey(key)) {
        caption = QString::fromUtf8(info->caption);
        tag = QString::fromLatin1(info->tag);
    }
    auto action = new QAction(pictureless ? QIcon() : ToolbarPicture(key), caption, toolbar);
    // The name by which hasButton recognises a key listed twice.
    action->setObjectName(key);
    action->setToolTip(caption);
    action->setStatusTip(caption);
    action->setData(tag);
    toolbar->addAction(action);

    if (!main)
        return;
    AddPanel(main->Bar, caption, caption, true);
    main->Bar->update();

    Screen* screen = owningScreen(toolbar);
    if (screen && screen->Label31)
        main->setWindowTitle(QStringLiteral("Velmora - [") + screen->Label31->text() + QStringLiteral("]"));
}

void PrepareMainToolbar()
{
    if (FrmAnaMenu* main = FrmAnaMenu::existing())
        main->PrepareMainToolbar();
}

// Each rebuild makes a new menu, so a screen has to ask again and refill it after
// PrepareLocalToolbar.
QMenu* DigerMenu(QToolBar* toolbar)
{
    for (QAction* a : toolbar->actions())
        if (a->objectName() == QLatin1String(kDiger))
            return a->menu();
    return nullptr;
}

QList<QLabel*> Panels(const QStatusBar* bar)
{
    QList<QLabel*> out;
    for (QLabel* l : bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->property(kPanelProperty).toBool())
            out << l;
    return out;
}

QStringList PanelTexts(const QStatusBar* bar)
{
    QStringList out;
    for (const QLabel* l : Panels(bar))
        out << l->text();
    return out;
}

QLabel* AddPanel(QStatusBar* bar, const QString& key, const QString& text, bool spring)
{
    auto panel = new QLabel(text, bar);
    panel->setObjectName(key);
    panel->setProperty(kPanelProperty, true);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setMinimumWidth(7); // 100 twips
    // Spring panels share the free width equally; the others keep their own size.
    bar->addWidget(panel, spring ? 1 : 0);
    return panel;
}

void ClearPanels(QStatusBar* bar)
{
    for (QLabel* l : Panels(bar)) {
        // removeWidget only takes the label out of the bar, so it is deleted separately.
        bar->removeWidget(l);
        delete l;
    }
}

bool IsMdiChild(const QWidget* frm)
{
    if (!frm)
        return false;
    // QMdiArea wraps a child in a QMdiSubWindow, so the screen's direct parent is tested, and then
    // that it belongs to the main window's own area.
    auto sub = qobject_cast<const QMdiSubWindow*>(frm->parentWidget());
    const FrmAnaMenu* main = FrmAnaMenu::existing();
    return main && sub && sub->mdiArea() == main->mdiArea();
}

// frm serves only as a null test; the count covers all loaded screens, whichever one is passed.
qint16 CountMdiChildren(const QWidget* frm)
{
    if (!frm)
        return 0;
    qint16 n = 0;
    for (const Screen* s : Screens::all())
        if (s->isLoaded() && IsMdiChild(s))
            ++n;
    return n;
}

qint16 GetPlatformID()
{
    return 2;
}
