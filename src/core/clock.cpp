/*
 * Answers today's date from one process-wide clock, a function-local static that stays empty until
 * setClock() fills it.
 */
#include "clock.h"

#include <utility>

namespace core {

namespace {

Clock& current()
{
    static Clock clock;
    return clock;
}

} // namespace

QDate today()
{
    return current() ? current()() : QDate::currentDate();
}

void setClock(Clock clock)
{
    current() = std::move(clock);
}

} // namespace core
