// A value or the reason it could not be made: factories and builders return this
// instead of a half-built value or an exception.
#pragma once

#include <QString>
#include <utility>
#include <variant>

template <typename T>
class Result
{
public:
    Result(T value) : _v(std::move(value)) {}
    static Result failure(QString error) { return Result(Error{std::move(error)}); }

    bool ok() const { return std::holds_alternative<T>(_v); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(_v); }
    T &&value() && { return std::get<T>(std::move(_v)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }

    // The reason; empty when ok.
    QString error() const { return ok() ? QString() : std::get<Error>(_v).text; }

private:
    struct Error
    {
        QString text;
    };
    explicit Result(Error e) : _v(std::move(e)) {}
    std::variant<T, Error> _v;
};
