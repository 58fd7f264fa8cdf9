/*
 * Puts questions to the user through message, input, file and folder dialogs and runs windows
 * modally. Each of these first asks script::enabled(): if so, a waiting reply answers in place of
 * the user and what would have been shown is recorded; otherwise a Qt dialog or a local event loop
 * runs. Titles left empty fall back to the shared application title, and a step noted by
 * AfterCompleted is put before critical messages. Windows closed while modal loops run can be kept
 * in a list, which the outermost loop empties when it returns.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Script.h"
#include "platform/winapi/Keyboard.h"

#include "platform/data/Work.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace ui {

namespace {

QString g_appTitle = QStringLiteral("Velmora");

// Every label (those of the screens, message boxes, input and progress dialogs) shows its text as
// it stands: a label shows names, numbers and answers that come from outside, and Qt would take
// such a text for rich text when it looks like markup.
constexpr const char* RichCaption = "velmoraRichCaption";

class PlainTextLabels : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish reaches a label before it is first shown, so the format is settled before
        // anything is drawn. The property is read at that moment, which is how a rich caption set
        // earlier keeps its format. The event itself goes on to the label.
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched); label && !label->property(RichCaption).toBool())
                label->setTextFormat(Qt::PlainText);
        return false;
    }
};

void installPlainTextLabels()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new PlainTextLabels(app));
}

// Runs when the application object is constructed, so the filter is in place before any label can
// exist; as a child of the application it is deleted with it.
Q_COREAPP_STARTUP_FUNCTION(installPlainTextLabels)

} // namespace

// Keeps at most five lines of 80 characters. Seven short lines give the first five with "…" after
// the fifth; a single line of 100 characters gives its first 80 and "…". The mark stands once, at
// the very end, even when the line that was cut is an earlier one.
QString FewLines(const QString& outside)
{
    constexpr int MostLines = 5;
    constexpr int MostPerLine = 80;
    const QStringList lines = QString(outside).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    QStringList kept;
    bool cut = lines.size() > MostLines;
    for (const QString& line : lines.mid(0, MostLines)) {
        cut = cut || line.size() > MostPerLine;
        kept << line.left(MostPerLine);
    }
    QString text = kept.join(QLatin1Char('\n'));
    if (cut)
        text += QStringLiteral("…");
    return text;
}

// The property keeps the Polish filter from turning the label back to plain text. Nothing is
// escaped here, so a text from outside has to be escaped before it goes into the markup.
void setRichCaption(QLabel* label, const QString& markup)
{
    label->setProperty(RichCaption, true);
    label->setTextFormat(Qt::RichText);
    label->setText(markup);
}

namespace {

using script::Kind;
using script::Shown;
using script::detail::Reply;
using script::detail::ReplyType;

// The order matters beyond looks: MsgBox counts its default button along this list, so moving an
// answer changes which button Enter presses.
QList<Answer> answersOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    }
    return {Answer::OK};
}

QString captionOf(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QStringLiteral("Tamam");
    case Answer::Cancel: return QStringLiteral("İptal");
    case Answer::Yes: return QStringLiteral("&Evet");
    case Answer::No: return QStringLiteral("&Hayır");
    default: return {};
    }
}

QMessageBox::ButtonRole roleOf(Answer answer)
{
    switch (answer) {
    case Answer::Cancel: return QMessageBox::RejectRole;
    case Answer::Yes: return QMessageBox::YesRole;
    case Answer::No: return QMessageBox::NoRole;
    default: return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString titleOr(const QString& title)
{
    return title.isEmpty() ? appTitle() : title;
}

// "Jpg Dosyası (*.jpg)|*.jpg" -> "Jpg Dosyası (*.jpg)"; a description without its pattern gets it added.
QStringList nameFilters(const QString& filter)
{
    // The parts go in pairs, description then patterns, and a last part without a partner is
    // dropped. "Metin|*.txt;*.csv" has no "(*.txt;*.csv)" in its description, so it becomes "Metin
    // (*.txt *.csv)", with the spaces Qt expects between patterns.
    QStringList out;
    const QStringList parts = filter.split('|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(';', ' ');
        out << (parts[i].contains('(' + parts[i + 1] + ')') ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return out;
}

// The scripted reply to a file or folder dialog.
QString scriptedPath(Kind kind, const QString& title, const QString& filter)
{
    Shown shown{kind, title, title};
    shown.proposed = filter;
    Reply reply;
    // Only a path or a Cancel fits here. With no fitting reply the dialog is recorded as
    // unexpected and behaves as cancelled, and an empty path counts as Cancel too, so callers see
    // an empty string in all these cases.
    const bool found = script::detail::take(
        [](const Reply& r) {
            return r.type == ReplyType::Path || (r.type == ReplyType::Button && r.answer == Answer::Cancel);
        },
        reply);
    shown.unexpected = !found;
    shown.reply = found && reply.type == ReplyType::Path ? reply.text : QString();
    shown.answer = shown.reply.isEmpty() ? Answer::Cancel : Answer::OK;
    script::detail::record(shown);
    return shown.reply;
}

QString runFileDialog(QWidget* parent, const FileDialog& d, bool save)
{
    // A named object, so that it lives until the function returns and covers the whole run of the
    // dialog; an unnamed one would be gone at the end of this line.
    const winapi::CapsLockReleased typedPathsKeepTheirCase;
    const QString title = titleOr(d.title);
    if (script::enabled())
        return scriptedPath(save ? Kind::SaveFile : Kind::OpenFile, title, d.filter);
    QFileDialog dlg(parent, title, d.initialDir);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // GetSaveFileName puts the overwrite question itself, and only when confirmOverwrite asks for
    // it; Qt's own question would come on top of that.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!d.filter.isEmpty())
        dlg.setNameFilters(nameFilters(d.filter));
    dlg.setDefaultSuffix(d.defaultExt);
    if (!d.fileName.isEmpty())
        dlg.selectFile(d.fileName);
    dlg.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Kaydet") : QStringLiteral("Aç"));
    dlg.setLabelText(QFileDialog::Reject, captionOf(Answer::Cancel));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

// Quits a local event loop when the watched widget is hidden or destroyed.
int g_modalDepth = 0;

QList<QPointer<QWidget>>& closedInModalLoops()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

// Counts the running modal loops; the last one to return hands the windows closed meanwhile to
// the event loop for deletion.
struct ModalDepth {
    ModalDepth() { ++g_modalDepth; }
    // Only the outermost loop deletes. If window A runs modally and opens B, B's return takes the
    // depth from 2 to 1 and leaves the list alone; A's return takes it to 0. The list is emptied
    // before it is walked, entries already destroyed are null, and a window shown again is left
    // alive.
    ~ModalDepth()
    {
        if (--g_modalDepth > 0)
            return;
        const QList<QPointer<QWidget>> closed = std::exchange(closedInModalLoops(), {});
        for (const QPointer<QWidget>& w : closed)
            if (w && !w->isVisible())
                w->deleteLater();
    }
    ModalDepth(const ModalDepth&) = delete;
    ModalDepth& operator=(const ModalDepth&) = delete;
};

class CloseWatcher : public QObject {
public:
    // The loop must outlive the watcher, so callers declare the loop first. Destruction is watched
    // as well as hiding because the loop would otherwise have nothing left to end it.
    CloseWatcher(QWidget* w, QEventLoop* loop) : m_loop(loop)
    {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop* m_loop;
};

int resultOf(QWidget* w)
{
    auto dialog = qobject_cast<QDialog*>(w);
    return dialog ? dialog->result() : 0;
}

} // namespace

QString appTitle() { return g_appTitle; }
void setAppTitle(const QString& title) { g_appTitle = title; }

namespace {

QString& completedStep()
{
    static QString done;
    return done;
}

} // namespace

// Keeps the step noted before, so that these objects nest: an inner one replaces the text and its
// destructor brings the outer one back. They must therefore end in the reverse order of their
// creation, as local variables do.
AfterCompleted::AfterCompleted(const QString& done) : m_previous(std::exchange(completedStep(), done)) {}

AfterCompleted::~AfterCompleted()
{
    completedStep() = m_previous;
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton)
{
    const QString& done = completedStep();
    // A text that already begins with the completed step is not given it twice. Both texts go into
    // one arg() call, so a "%2" inside the first is not taken for a place to fill.
    const QString prompt = icon == Icon::Critical && !done.isEmpty() && !text.startsWith(done)
        ? QStringLiteral("%1, ancak ardından şu yapılamadı: %2").arg(done, text)
        : text;
    const QList<Answer> answers = answersOf(buttons);
    // Counted from 1 and held within the buttons there are: 3 with YesNo is cut to 2 and gives
    // index 1, No; 0 gives the first button.
    const int defaultIndex = qBound(1, defaultButton, int(answers.size())) - 1;

    if (script::enabled()) {
        Shown shown{Kind::MessageBox, titleOr(title), prompt, buttons, icon, defaultIndex + 1};
        Reply reply;
        // Answer::None in a reply means the default button. An answer that this box has no button
        // for does not fit.
        const bool found = script::detail::take(
            [&](const Reply& r) {
                return r.type == ReplyType::Button && (r.answer == Answer::None || answers.contains(r.answer));
            },
            reply);
        shown.unexpected = !found;
        shown.answer = found && reply.answer != Answer::None ? reply.answer : answers[defaultIndex];
        script::detail::record(shown);
        return shown.answer;
    }

    QMessageBox box(qtIcon(icon), titleOr(title), prompt);
    QList<QAbstractButton*> pushed;
    for (Answer a : answers)
        pushed << box.addButton(captionOf(a), roleOf(a));
    box.setDefaultButton(static_cast<QPushButton*>(pushed[defaultIndex]));
    // YesNo gets no escape button here: Qt then takes the only button with the NoRole, so Esc
    // answers No. That rests on roleOf.
    if (answers.contains(Answer::Cancel))
        box.setEscapeButton(pushed[answers.indexOf(Answer::Cancel)]);
    else if (answers.size() == 1)
        box.setEscapeButton(pushed.constFirst());
    box.exec();
    const int index = pushed.indexOf(box.clickedButton());
    return index >= 0 ? answers[index] : answers[defaultIndex];
}

// Cancel gives an empty string, so a caller cannot tell it from an emptied box by isEmpty(). In a
// script, OK or no fitting reply gives the proposed text.
QString InputBox(const QString& prompt, const QString& title, const QString& proposed, bool masked)
{
    if (script::enabled()) {
        Shown shown{Kind::InputBox, titleOr(title), prompt};
        shown.proposed = proposed;
        Reply reply;
        const bool found = script::detail::take(
            [](const Reply& r) {
                return r.type == ReplyType::Text
                    || (r.type == ReplyType::Button && (r.answer == Answer::OK || r.answer == Answer::Cancel));
            },
            reply);
        shown.unexpected = !found;
        shown.answer = found ? reply.answer : Answer::OK;
        if (found && reply.type == ReplyType::Text)
            shown.reply = reply.text;
        else if (shown.answer == Answer::OK)
            shown.reply = proposed;
        script::detail::record(shown);
        return shown.reply;
    }

    QInputDialog dlg;
    dlg.setWindowTitle(titleOr(title));
    dlg.setLabelText(prompt);
    dlg.setTextValue(proposed);
    if (masked)
        dlg.setTextEchoMode(QLineEdit::Password);
    dlg.setOkButtonText(captionOf(Answer::OK));
    dlg.setCancelButtonText(captionOf(Answer::Cancel));
    return dlg.exec() == QDialog::Accepted ? dlg.textValue() : QString();
}

QString GetOpenFileName(QWidget* parent, const FileDialog& dialog)
{
    return runFileDialog(parent, dialog, false);
}

QString GetSaveFileName(QWidget* parent, const FileDialog& dialog)
{
    // Answering No to the overwrite question opens the file dialog again; the loop ends with a
    // path to use or with an empty one on Cancel.
    for (;;) {
        const QString path = runFileDialog(parent, dialog, true);
        // exists() follows a link and is false when its target is gone, so links are asked about
        // separately.
        const QFileInfo chosen(path);
        if (path.isEmpty() || !dialog.confirmOverwrite || !(chosen.exists() || chosen.isSymLink()))
            return path;
        if (MsgBox(QDir::toNativeSeparators(path) + QStringLiteral(" isimli dosya zaten var. Üzerine kaydedeyim mi?"), Buttons::YesNo,
                   Icon::Question, titleOr(dialog.title), DefaultNo)
            == Answer::Yes)
            return path;
    }
}

QString GetFolder(QWidget* parent, const QString& title, const QString& startDir)
{
    const winapi::CapsLockReleased typedPathsKeepTheirCase;
    if (script::enabled())
        return scriptedPath(Kind::Folder, titleOr(title), {});
    QFileDialog dlg(parent, titleOr(title), startDir);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setLabelText(QFileDialog::Accept, captionOf(Answer::OK));
    dlg.setLabelText(QFileDialog::Reject, captionOf(Answer::Cancel));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

int ShowModal(QWidget* w)
{
    // The window may be destroyed while it is up, by its own code or by the scripted action, so
    // after that point it is reached only through this pointer.
    QPointer<QWidget> guard(w);
    if (script::enabled()) {
        Shown shown{Kind::Modal, w->windowTitle(), w->objectName()};
        // Recorded before the action runs, so that dialogs opened by the action come after this
        // window. Whether a reply was there is known only later, hence the index.
        const int index = script::detail::record(shown);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QCoreApplication::processEvents(); // activation, as a modal loop would deliver it
        Reply reply;
        if (script::detail::take([](const Reply& r) { return r.type == ReplyType::Modal; }, reply))
            reply.action(w);
        else
            script::detail::entry(index).unexpected = true;
        // A window that refuses to close while a work runs waits for it: its loop goes on, as a
        // modal loop would, until it closes itself (or a minute has passed).
        if (guard && guard->isVisible() && !guard->close() && guard && guard->isVisible() && data::Work::running()) {
            QEventLoop loop;
            CloseWatcher watcher(guard, &loop);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::DialogExec);
        }
        // Reached when the window refused to close with no work running, or the wait ran out.
        // Hiding does not ask the window, so the script can go on.
        if (guard && guard->isVisible())
            guard->hide();
        if (guard)
            guard->setWindowModality(Qt::NonModal);
        return guard ? resultOf(guard) : 0;
    }

    // Declared first, so it is destroyed last: the result has been read from the window by the
    // time closed windows are handed over for deletion.
    const ModalDepth depth;
    if (auto dialog = qobject_cast<QDialog*>(w))
        return dialog->exec();
    QEventLoop loop;
    CloseWatcher watcher(w, &loop);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->raise();
    w->activateWindow();
    // The window may have closed itself while being shown. The watcher's quit() then came before
    // exec() and has no effect on it, so entering the loop would wait for a hide that has already
    // happened.
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (guard)
        guard->setWindowModality(Qt::NonModal);
    return guard ? resultOf(guard) : 0;
}

// False means that no modal loop is counted and the window's deletion stays with the caller. True
// means it was taken over: Qt no longer deletes it on close, and the last loop does so if it is
// hidden by then.
bool DeleteAfterModalLoops(QWidget* w)
{
    if (g_modalDepth == 0)
        return false;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    closedInModalLoops().append(w);
    return true;
}

} // namespace ui
