#pragma once
// The user's switch history set aside while a test runs and put back afterwards, so the test's
// switches and undos are all it holds; what the test's removals kept goes with the test's history.
// Tests that use it never run beside another that switches.

#include <windows.h>

#include <exception>
#include <string>

#include "win/history_file.h"
#include "win/removal_keep.h"

namespace vornetta::test {

class OwnHistory {
public:
    OwnHistory() : path_(UserHistoryFilePath()), kept_(path_ + L".kept")
    {
        MoveFileExW(path_.c_str(), kept_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ~OwnHistory()
    {
        try {
            ForgetRemovals(path_, ReadHistory(path_), {});
        } catch (const std::exception&) {
            // A history the test left unreadable keeps nothing to let go of.
        }
        DeleteFileW(path_.c_str());
        MoveFileExW(kept_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    OwnHistory(const OwnHistory&) = delete;
    OwnHistory& operator=(const OwnHistory&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    std::wstring kept_;
};

}  // namespace vornetta::test
