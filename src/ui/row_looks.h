#pragma once
// The product names and pictures of new rows, read on a thread of their own: a row whose file is
// on a slow or unreachable drive never holds the window, and closing does not wait for it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/background_queue.h"
#include "win/icon_cache.h"

namespace vornetta {

class RowLooks {
public:
    struct Request {
        std::wstring File;
        bool Name = true;  // the file's product name too, not only its picture
        std::int32_t DefaultIcon = 1;
    };
    struct Found {
        Request Asked;
        std::wstring ProductName;  // empty for none
        FoundIcon Icon;
    };

    // `arrived` runs on the lookup's thread whenever looks are ready to be taken.
    explicit RowLooks(std::function<void()> arrived);

    // Added to what still waits, in this order.
    void Look(std::vector<Request> requests) { queue_.Append(std::move(requests)); }
    // The looks found since the last call.
    std::vector<Found> Take() { return queue_.Take(); }

private:
    BackgroundQueue<Request, Found> queue_;
};

}  // namespace vornetta
