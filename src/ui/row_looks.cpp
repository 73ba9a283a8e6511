#include "ui/row_looks.h"

#include "win/file_version.h"
#include "win/files.h"

namespace vornetta {
namespace {

RowLooks::Found LookAt(RowLooks::Request& request)
{
    RunFileLookHook(request.File);
    return {request, request.Name ? GetProductName(request.File) : std::wstring(),
            FindIcon(request.File, request.DefaultIcon)};
}

// The row keeps its kind's picture and its caption.
RowLooks::Found Unknown(RowLooks::Request& request)
{
    return {request, {}, {{}, {}, request.DefaultIcon}};
}

}  // namespace

RowLooks::RowLooks(std::function<void()> arrived) : queue_(&LookAt, &Unknown, std::move(arrived), false) {}

}  // namespace vornetta
