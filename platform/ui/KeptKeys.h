#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class QWidget;

namespace ui {

// Every key typed from the moment a window opens, for that window: a key that reaches another
// window of the program before this one has the focus, or one typed while this one cannot take it
// yet (ready() false: its opening or a list it reads is not done), is kept, and the kept keys go to
// it in the order they were typed once it can take them (take()). Lives as long as the window.
class KeptKeys : public QObject {
public:
    KeptKeys(QWidget* window, std::function<bool()> ready);
    ~KeptKeys() override;

    // Gives the window the keys kept, as far as it is ready for them: the window calls it whenever
    // it may have become ready.
    void take();
    bool holding() const { return !m_kept.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool operator==(const Key&) const = default;
    };
    void keep(const Key& key);

    QPointer<QWidget> m_window;
    std::function<bool()> m_ready;
    std::deque<Key> m_kept;
    bool m_otherWindows = true; // keys of other windows are this one's until it is active
    bool m_giving = false;
    bool m_pending = false;     // a key kept at its shortcut check, whose press may follow
    Key m_pendingKey;
};

} // namespace ui
