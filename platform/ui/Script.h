#pragma once

#include "platform/ui/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Test mode of the dialogs: nothing blocks. Each box, dialog or modal show takes the next queued
// reply; one that finds no fitting reply is recorded as unexpected and answered with its default
// (a message box its default button, an input box its proposed text, a file dialog a cancel,
// a modal show an immediate close). Every shown text is logged.
namespace ui::script {

enum class Kind { MessageBox, InputBox, OpenFile, SaveFile, Folder, Modal };

struct Shown {
    Kind kind = Kind::MessageBox;
    QString title;
    QString text;     // the prompt; a file dialog its title; a modal show the widget's object name
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    int defaultButton = 1;
    QString proposed; // the input box's proposed text, the file dialog's filter
    Answer answer = Answer::None;
    QString reply;    // the text, file or folder given back
    bool unexpected = false;
};

void setEnabled(bool on);
bool enabled();

// Replies, consumed in order.
void queueAnswer(Answer answer);         // message box button; Cancel or OK also answers an input box or file dialog
void queueEnter();                       // message box: its default button, as Enter chooses it
void queueText(const QString& text);     // input box: OK with this text
void queuePath(const QString& path);     // file or folder dialog: this path ("" cancels)
void queueModal(std::function<void(QWidget*)> action); // modal show: runs while the widget is shown

int pending();                  // replies not consumed yet
const QList<Shown>& log();
QStringList texts();            // the text of every logged entry, in order
QList<Shown> unexpected();
void reset();                   // forgets the queue and the log

namespace detail {
enum class ReplyType { Button, Text, Path, Modal };
struct Reply {
    ReplyType type = ReplyType::Button;
    Answer answer = Answer::None;
    QString text;
    std::function<void(QWidget*)> action;
};
// Takes the next reply when it fits the box being shown.
bool take(const std::function<bool(const Reply&)>& fits, Reply& out);
// Appends an entry; returns its index, valid until the next reset().
int record(const Shown& shown);
Shown& entry(int index);
} // namespace detail

} // namespace ui::script
