#pragma once

#include <QDeadlineTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace print {

// Runs work on a thread of its own and waits for it while the window goes on painting and
// answering; meanwhile the program takes no input, as under a modal window. The work gets a
// flag that is set once the wait has given up, and should end soon after it or after the
// deadline. Returns whether the work ended in time; an exception it threw is thrown here.
bool waitBounded(std::function<void(const std::atomic_bool& abandoned)> work,
                 QDeadlineTimer deadline);

// The same with a result, which is dropped if the work does not end in time.
template <typename Result>
std::optional<Result> waitBounded(std::function<Result(const std::atomic_bool& abandoned)> work,
                                  QDeadlineTimer deadline)
{
    // Shared with the work, which may outlive this call.
    auto result = std::make_shared<std::optional<Result>>();
    const bool ended =
        waitBounded([work = std::move(work),
                     result](const std::atomic_bool& abandoned) { *result = work(abandoned); },
                    deadline);
    return ended ? *result : std::nullopt;
}

} // namespace print
