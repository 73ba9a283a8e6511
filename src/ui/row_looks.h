#pragma once
// The product names and pictures of new rows, read on a thread of their own: a row whose file is
// on a slow or unreachable drive never holds the window, and closing does not wait for the file
// in hand, which is left to finish on its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    ~RowLooks();
    RowLooks(const RowLooks&) = delete;
    RowLooks& operator=(const RowLooks&) = delete;

    // Added to what still waits, in this order.
    void Look(std::vector<Request> requests);
    // The looks found since the last call.
    std::vector<Found> Take();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

// Runs on the lookup's thread before each file is looked at. Tests only; an empty function
// removes it.
void SetRowLookHook(std::function<void(const std::wstring& file)> hook);

}  // namespace vornetta
