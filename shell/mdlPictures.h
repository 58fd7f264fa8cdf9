#pragma once

#include <QIcon>
#include <QString>

// The main window's image lists: pictures from the desktop's icon theme where it has a fitting one,
// otherwise a small drawn badge. Which keys exist is fixed here; a key outside a list has no picture.

// imgToolBar: the main toolbar's pictures by number, 1 to 10 (7 is not used).
QIcon MainToolbarPicture(int number);

// ImgResim: pictures of the screens' toolbar buttons, by ToolBarKey.
bool HasToolbarPicture(const QString& key);
QIcon ToolbarPicture(const QString& key);

// ilsIcons: menu icons, by icon key.
QIcon MenuIcon(const QString& key);
