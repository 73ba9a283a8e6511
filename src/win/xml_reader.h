#pragma once
// XmlLite over a file Windows wrote (a package manifest, a sign-in record): the reader and the
// attribute lookup the readers of those files share. A damaged file is read to an error, never
// without end: the reader is given the text from memory and is not trusted to stop by itself.

#include <windows.h>
#include <xmllite.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "win/unique_handle.h"

namespace vornetta {

class XmlText;

class XmlReader {
public:
    XmlReader();
    XmlReader(XmlReader&&) noexcept;
    XmlReader& operator=(XmlReader&&) noexcept;
    ~XmlReader();

    // Empty when the file could not be read or the system has no XmlLite.
    explicit operator bool() const { return static_cast<bool>(reader_); }
    IXmlReader& operator*() const { return *reader_.get(); }
    IXmlReader* operator->() const { return reader_.get(); }

    // The next node as IXmlReader::Read gives it: S_OK, S_FALSE at the end of the document, an
    // error for a document that is not whole. A reader that goes on asking for text past the end
    // (Wine's does, in a document cut inside text, CDATA or a comment), or reads more nodes than
    // the text has characters, is stopped with MX_E_INPUTEND.
    HRESULT Read(XmlNodeType& type);

private:
    friend XmlReader OpenXmlBytes(std::string bytes);

    ComPtr<XmlText> text_;
    ComPtr<IXmlReader> reader_;
    std::size_t readsLeft_ = 0;
};

// A reader over the file that refuses document types. The encoding is the file's own (a byte
// order mark or declaration).
XmlReader OpenXmlFile(const std::wstring& path);
// The same over bytes held in memory.
XmlReader OpenXmlBytes(std::string bytes);

// The value of the current element's attribute with this local name (any prefix); empty when it
// has none. The reader is left on the element.
std::wstring XmlAttribute(IXmlReader& reader, std::wstring_view localName);

}  // namespace vornetta
