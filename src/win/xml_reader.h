#pragma once
// XmlLite over a file Windows wrote (a package manifest, a sign-in record): the reader and the
// attribute lookup the readers of those files share.

#include <windows.h>
#include <xmllite.h>

#include <string>
#include <string_view>

#include "win/unique_handle.h"

namespace vornetta {

// A reader over the file that refuses document types; empty when the file cannot be opened or
// the system has no XmlLite. The encoding is the file's own (a byte order mark or declaration).
ComPtr<IXmlReader> OpenXmlFile(const std::wstring& path);
// The same over bytes held in memory, which the reader keeps.
ComPtr<IXmlReader> OpenXmlBytes(std::string_view bytes);

// The value of the current element's attribute with this local name (any prefix); empty when it
// has none. The reader is left on the element.
std::wstring XmlAttribute(IXmlReader& reader, std::wstring_view localName);

}  // namespace vornetta
