#pragma once

#include <QDate>

namespace fixture {

// Today is the given day while this lives; the system clock again afterwards.
class FixedToday final
{
public:
    explicit FixedToday(QDate day);
    ~FixedToday();
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;
};

} // namespace fixture
