#pragma once

#include <QDate>

#include <functional>

namespace core {

// Where the program reads today's date: the system clock's local date, unless replaced (a
// test sets a fixed day to check the date line and the age on it).
using Clock = std::function<QDate()>;

QDate today();

// Replaces the clock; an empty clock puts the system clock back.
void setClock(Clock clock);

} // namespace core
