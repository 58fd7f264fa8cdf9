#pragma once

#include <span>

// The main window's menu as a table: every menu, submenu, item and separator in menu order.
// An item runs its command; an item whose command is still nullptr stays visible but disabled
// until the subsystem that owns its screen fills it in here.

using MenuCommand = void (*)();

enum class MenuKind {
    Menu,      // a menu of the menu bar
    Submenu,   // a submenu of the menu above; the SubItem rows below belong to it
    Item,      // an item of the menu above
    SubItem,   // an item of the submenu above
    Separator, // a line in the menu above
};

struct MenuEntry {
    MenuKind kind;
    const char* name;     // object name of the item; a member of an indexed group as "mnuX_0"
    const char* caption;
    const char* shortcut; // "Ctrl+S", or ""
    const char* icon;     // key of the item's icon (MenuIcon), or ""
    bool hourglass;       // the hourglass pointer before the command runs
    bool needsCompany;    // usable only while a company is open
    MenuCommand command;
};

std::span<const MenuEntry> MainMenuTable();

// Commands of the shell's own items.
void ShowProgramSayaci();
void ShowHakkinda();
void StartHesapMakinesi();
void StartNotDefteri();
void ShowYaziciAyarlari();
void ShowYardim();

// First half of the company switch: closes every screen of the old company, then its database.
// False, with the database still open, when a screen refuses to close.
bool CloseActiveCompany();
