#pragma once
// A lock that every program of the user takes alike, elevated or not: a named mutex of the
// session whose permissions let the user in. A mutex made with the default permissions of an
// elevated program keeps the user's other programs out.

#include <windows.h>

#include <string_view>

#include "win/unique_handle.h"

namespace vornetta {

class UserLock {
public:
    // Waits at most timeoutMs for the lock of this name. An owner that ended without letting go
    // leaves it abandoned, which still grants it.
    UserLock(std::wstring_view name, DWORD timeoutMs);
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    // False when another program held it longer than the wait, or it could not be opened.
    [[nodiscard]] bool Held() const noexcept { return held_; }

private:
    UniqueFileHandle mutex_;  // closed like a file
    bool held_ = false;
};

}  // namespace vornetta
