#include "ui/row_looks.h"

#include "win/file_version.h"

namespace vornetta {
namespace {

RowLooks::Found LookAt(RowLooks::Request& request)
{
    RunFileLookHook(request.File);
    return {request, request.Name ? GetProductName(request.File) : std::wstring(),
            FindIcon(request.File, request.DefaultIcon)};
}

}  // namespace

RowLooks::RowLooks(std::function<void()> arrived) : queue_(&LookAt, std::move(arrived), false) {}

}  // namespace vornetta
