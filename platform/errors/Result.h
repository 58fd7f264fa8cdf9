#pragma once

#include <QString>

#include <utility>

// How an engine procedure that can fail reports it: it gives a Result, the value or the failure's
// text (a Turkish sentence, the technical text in brackets where there is one). The database
// layer's own calls keep their bool and lastError(); the procedures above them turn that into a
// Result.
namespace failure {

// The text of a failure whose cause was not given, so that no failure reaches the dealer blank.
QString unexplained();

// How a procedure ended: done (with its value), failed, or cut short before its end, asked to
// stop (Esc, İptal) or giving way to other work (a list's read). What is shown to the dealer is
// told by this, never by the failure's text.
enum class Ended { done, failed, stopped, gaveWay };

// A failure on its way into any Result: return failure::Failed{db.lastError()}; A failure always
// carries its text: Failed{} does not compile, and an empty text is taken as unexplained(). how
// says whether it failed or was cut short (never done).
struct Failed {
    explicit Failed(QString text, Ended how = Ended::failed)
        : error(text.isEmpty() ? unexplained() : std::move(text)), ended(how == Ended::done ? Ended::failed : how)
    {
    }
    QString error;
    Ended ended;
};

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failed failed) : m_ended(failed.ended), m_error(std::move(failed.error)) {}

    bool ok() const { return m_ended == Ended::done; }
    Ended ended() const { return m_ended; }
    // The value; T's default when the procedure failed.
    const T& value() const& { return m_value; }
    // The value moved out, where a copy would cost: std::move(result).value()
    T value() && { return std::move(m_value); }
    // The failure's text; "" when the procedure succeeded.
    const QString& error() const { return m_error; }

private:
    T m_value{};
    Ended m_ended = Ended::done;
    QString m_error;
};

// A procedure with nothing to give but whether it succeeded: return {}; or return failure::Failed{...};
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failed failed) : m_ended(failed.ended), m_error(std::move(failed.error)) {}

    bool ok() const { return m_ended == Ended::done; }
    Ended ended() const { return m_ended; }
    const QString& error() const { return m_error; }

private:
    Ended m_ended = Ended::done;
    QString m_error;
};

} // namespace failure
