#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QWidget;
class Screen;

// The shared screen toolbar: a screen names its buttons by ToolBarKey in strToolBarKeys, the
// builder turns them into buttons and panels of the main status bar, and a click reaches the
// screen's Form_KeyDown as the key written on the button.
//
// A toolbar screen does three things:
//   constructor:    ToolBar = CreateScreenToolbar(this);  // put it under Label31 in the layout
//   LocalToolBar(): strToolBarKeys = {"Yeni Kayit", "separator", "Kaydet", "separator", "Kapat"};
//   Form_Activate(): ShowLocalToolbar(this, ToolBar);
// and, where it should, calls PrepareMainToolbar() in Form_Unload.
// Without a main window (screen tests) the buttons work alike; there are no panels and no caption.

// One row of ToolBarKeyTable.
struct ToolBarKeyInfo {
    const char* key;
    const char* caption; // caption, tooltip, description and status-bar panel text
    const char* tag;     // stands for the key code (TagToKeyCode)
};

// The 32 command keys.
std::span<const ToolBarKeyInfo> ToolBarKeyTable();
const ToolBarKeyInfo* FindToolBarKey(const QString& key);

// The key code a button's tag stands for: "1".."12" F1..F12, "ESC", "ENTER", "UP" PgUp, "DOWN" PgDn,
// compared exactly; nothing for any other text.
std::optional<int> TagToKeyCode(const QString& tag);

// The toolbar "ToolBar" of a screen: a click on a button calls the screen's Form_KeyDown with the
// key code of the button's tag (0 when it has none) and shift state 0.
QToolBar* CreateScreenToolbar(Screen* screen);

// The activation steps of a toolbar screen: its LocalToolBar, the toolbar built from
// strToolBarKeys, the normal pointer back.
void ShowLocalToolbar(Screen* screen, QToolBar* toolbar);

// Rebuilds the toolbar and the panels of the main status bar from strToolBarKeys.
void PrepareLocalToolbar(QToolBar* toolbar);

// Adds one button (and for a command key its panel), or a layout word's separator, gap or
// drop-down; a command key names its screen in the main window's caption. A key listed twice or
// without a picture is skipped after a message.
void AddToolbarButton(QToolBar* toolbar, const QString& key);

// The main window's PrepareMainToolbar, when there is a main window.
void PrepareMainToolbar();

// The drop-down menu of the "Diger" button, where the screen adds its entries; nullptr without one.
QMenu* DigerMenu(QToolBar* toolbar);

// Panels of a status bar, in order.
QList<QLabel*> Panels(const QStatusBar* bar);
QStringList PanelTexts(const QStatusBar* bar);
QLabel* AddPanel(QStatusBar* bar, const QString& key, const QString& text, bool spring);
void ClearPanels(QStatusBar* bar);

// Loaded screens that are children of the main window; 0 when frm is absent.
qint16 CountMdiChildren(const QWidget* frm);
// The screen is a child of the main window.
bool IsMdiChild(const QWidget* frm);

// Platform id of the running system as the printer set-up asks for it: 2, the NT family.
qint16 GetPlatformID();
