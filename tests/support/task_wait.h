// Runs a task to its end on the event loop and gives its value, also for values without a
// default constructor (Result<T>), which QCoro::waitFor cannot hold.
#pragma once

#include <QCoroTask>
#include <optional>
#include <utility>

template <typename T> T waitForValue(QCoro::Task<T> task)
{
    std::optional<T> out;
    QCoro::waitFor([](QCoro::Task<T> t, std::optional<T> *into) -> QCoro::Task<> {
        into->emplace(co_await std::move(t));
    }(std::move(task), &out));
    return std::move(*out);
}
