/*
 * Installs a fixed-day clock and clears it on destruction, so instances do not nest.
 */
#include "fixedtoday.h"

#include <core/clock.h>

namespace fixture {

FixedToday::FixedToday(QDate day)
{
    core::setClock([day] { return day; });
}

FixedToday::~FixedToday()
{
    core::setClock({});
}

} // namespace fixture
