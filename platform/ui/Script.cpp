/*
 * Keeps the reply queue and the log behind the dialogs' test mode as state of the whole program.
 * The queue functions append at the back and take removes from the front, so replies go out in the
 * order they were queued. What record logs, entry opens again by its index for changes.
 */
#include "platform/ui/Script.h"

#include <deque>

namespace ui::script {

namespace {
bool g_enabled = false;
std::deque<detail::Reply> g_queue;
QList<Shown> g_log;

void push(detail::Reply reply)
{
    g_queue.push_back(std::move(reply));
}
} // namespace

void setEnabled(bool on) { g_enabled = on; }
bool enabled() { return g_enabled; }

void queueAnswer(Answer answer) { push({detail::ReplyType::Button, answer, {}, {}}); }
// The same reply type as queueAnswer gives, told apart by Answer::None alone.
void queueEnter() { push({detail::ReplyType::Button, Answer::None, {}, {}}); }
void queueText(const QString& text) { push({detail::ReplyType::Text, Answer::OK, text, {}}); }
void queuePath(const QString& path) { push({detail::ReplyType::Path, Answer::OK, path, {}}); }
void queueModal(std::function<void(QWidget*)> action)
{
    push({detail::ReplyType::Modal, Answer::None, {}, std::move(action)});
}

int pending() { return int(g_queue.size()); }
const QList<Shown>& log() { return g_log; }

QStringList texts()
{
    QStringList out;
    for (const Shown& s : g_log)
        out << s.text;
    return out;
}

QList<Shown> unexpected()
{
    QList<Shown> out;
    for (const Shown& s : g_log)
        if (s.unexpected)
            out << s;
    return out;
}

void reset()
{
    g_queue.clear();
    g_log.clear();
}

namespace detail {

// A reply that does not fit stays in front and holds back those behind it: with a text queued
// before a button, a box that accepts only buttons gets false, and out is unchanged.
bool take(const std::function<bool(const Reply&)>& fits, Reply& out)
{
    if (g_queue.empty() || !fits(g_queue.front()))
        return false;
    out = std::move(g_queue.front());
    g_queue.pop_front();
    return true;
}

int record(const Shown& shown)
{
    g_log.append(shown);
    return int(g_log.size()) - 1;
}

// Keep the index rather than the reference, as a later record may move the entries.
Shown& entry(int index) { return g_log[index]; }

} // namespace detail

} // namespace ui::script
