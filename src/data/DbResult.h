#pragma once

#include <QString>
#include <utility>

// A database failure: a number (after the Jet engine's where one fits) and a Russian description.
struct DbError {
    int number = 0;
    QString description;
};

// What a database call gives back: its value, or the error that stopped it. Nothing is left
// pending in the database, so a caller never has to clear an earlier failure first.
template <typename T> class [[nodiscard]] DbResult {
public:
    DbResult(T value) : m_value(std::move(value)) {}
    DbResult(DbError error) : m_error(std::move(error)) {}

    bool ok() const { return m_error.number == 0; }
    explicit operator bool() const { return ok(); }
    // The value; a default one after a failure.
    const T& value() const& { return m_value; }
    T& value() & { return m_value; }
    T value() && { return std::move(m_value); }
    T valueOr(T fallback) const { return ok() ? m_value : std::move(fallback); }
    const DbError& error() const { return m_error; }

private:
    T m_value{};
    DbError m_error;
};

template <> class [[nodiscard]] DbResult<void> {
public:
    DbResult() = default;
    DbResult(DbError error) : m_error(std::move(error)) {}

    bool ok() const { return m_error.number == 0; }
    explicit operator bool() const { return ok(); }
    const DbError& error() const { return m_error; }

private:
    DbError m_error;
};
