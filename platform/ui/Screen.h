#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <typeindex>

class QAbstractButton;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;

// Where a screen lives: inside the main window's MDI area or as a window of its own.
enum class ScreenKind { MdiChild, TopLevel };

// Base of every screen. Gives what all screens share: one instance per class (Screens), loading
// on first use, key preview into Form_KeyDown with Windows key codes, the header Label31, the
// focus colour of the field being edited, a frame on the current cell of the grid or list that has
// the focus, the screen's default (Enter) and cancel (Esc) buttons,
// its own Alt mnemonics ahead of the main menu's, date boxes that take typed dates, and a Tab
// and Enter order that the screen declares (the rest follows the layout).
class Screen : public QWidget {
    Q_OBJECT

public:
    explicit Screen(ScreenKind kind = ScreenKind::MdiChild);
    ~Screen() override;

    ScreenKind kind() const { return m_kind; }
    bool isLoaded() const { return m_loaded; }

    // Runs Form_Load once; a child of the main window then shows itself, as such screens do.
    void Load();
    // Loads when needed, shows and activates; a screen already open comes to the front.
    void Show();
    // Loads when needed and shows as a modal window; returns when it has closed.
    int ShowModal();
    // Closes the screen unless its Form_QueryUnload refuses; true when it closed.
    bool Unload();

    // Key preview: every key pressed on the screen or any of its controls comes here first, as a
    // Windows key code (KeyCommand, KeyCode) and shift state (ShiftMask, CtrlMask, AltMask).
    // Setting KeyCode to 0 swallows the key; otherwise the control gets it.
    virtual void Form_KeyDown(int& KeyCode, int Shift);
    // Then the typed character, as its Unicode value: 0 swallows it, another value replaces it.
    virtual void Form_KeyPress(int& KeyAscii);
    // Runs Form_KeyDown for a key that was not typed (a toolbar button, another screen), after
    // the default and cancel buttons as for a typed key; gives back the key code it left, 0 when
    // the screen consumed the key.
    int SendKey(int KeyCode, int Shift = 0);

    // Puts the screen's toolbar keys into strToolBarKeys; toolbar screens override it.
    virtual void LocalToolBar() {}

    // Whether Alt with this key presses or focuses one of the screen's own controls.
    bool hasMnemonic(const QKeyEvent& event) const;

    QLabel* Label31; // header band with the screen's title; hide it on screens without one

    // The fields in the order Tab and Enter take them, from the first.
    QList<QWidget*> fieldOrder() const;

protected:
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_QueryUnload(bool& Cancel) { Q_UNUSED(Cancel) }
    virtual void Form_Unload() {}

    // Moves the focus to the next control, as the Tab key does.
    void SendTab();
    // The text of the key press whose Form_KeyDown is running; "" for a key sent with SendKey.
    QString keyText() const { return m_keyText; }

    // Enter presses the default button and Esc the cancel button wherever the focus is on the
    // screen; neither key then reaches Form_KeyDown. Enter on another push button presses that one.
    void setDefaultButton(QAbstractButton* button);
    void setCancelButton(QAbstractButton* button);
    // Enter on this button presses it where Tab or the screen gave it the focus, also on a screen
    // without a default button; where Enter itself moved on to it, Enter moves on again.
    void setEnterPresses(QAbstractButton* button);
    // Tab and Enter take these fields first, in this order (the order a dealer fills the form);
    // the fields not named follow as they are laid out.
    void setFieldOrder(const QList<QWidget*>& fields);

    // The field that has the focus is painted in the focus colour; a screen may switch it off.
    bool focusColouring = true;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ensureLoaded();
    void orderFieldsAsLaidOut();
    void activated();
    void watch(QObject* object);
    bool previewKey(QObject* receiver, QKeyEvent* event);
    bool pressDefaultOrCancel(int code);
    QList<QWidget*> mnemonicTargets(const QKeyEvent& event) const;
    bool runMnemonic(const QKeyEvent& event);
    void focusFirstField();
    void paintFocus(QObject* object, bool focused, Qt::FocusReason reason);
    void noteFocus(QObject* object, Qt::FocusReason reason);
    void regainFocus();
    bool moveOnWithEnter(QObject* receiver);
    bool leaveOptionGroup(QWidget* w, const QKeyEvent& event);
    bool runMainMenuShortcut(const QKeyEvent& event);
    QMdiSubWindow* subWindow() const;
    void captionWhenMaximised(QMdiSubWindow* sub);

    ScreenKind m_kind;
    bool m_loaded = false;
    bool m_closed = false;
    const QEvent* m_lastKey = nullptr; // the key press being handled, so that it is seen once
    QString m_keyText;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
    QList<QPointer<QWidget>> m_fieldOrder;
    QPointer<QWidget> m_painted;   // the field that wears the focus colour
    QPointer<QWidget> m_lastFocus; // the control that had the focus last
    QPointer<QWidget> m_dealerFocus; // the control the dealer or the screen gave the focus last
    bool m_sendingTab = false;       // SendTab is moving the focus on
};

// The registry of open screens: one instance per screen class.
class Screens {
public:
    // The screen's one instance, created when there is none (not loaded yet).
    template <class T>
    static T* get()
    {
        if (Screen* s = lookup(typeid(T)))
            return static_cast<T*>(s);
        T* s = new T();
        add(typeid(T), s);
        return s;
    }

    // The open instance, or nullptr.
    template <class T>
    static T* find()
    {
        return static_cast<T*>(lookup(typeid(T)));
    }

    static QList<Screen*> all();

    // The main window's MDI area; without one, children of the main window show on their own.
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();

    // Destroys every screen without asking them (tests, program end).
    static void destroyAll();

private:
    friend class Screen;
    static Screen* lookup(std::type_index type);
    static void add(std::type_index type, Screen* screen);
    static void remove(Screen* screen);
};

// While it lives, the screens open when it was made start no work: the timers inside them (a
// list's delayed fill, a grid's work after its paint) do not fire. The program's end holds them so
// while it closes the company, whose file they would otherwise read.
class ScreensAtRest : public QObject {
public:
    ScreensAtRest();
    ~ScreensAtRest() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<Screen>> m_open;
};
