// MinGW defines IID_IXmlReader only where <initguid.h> comes before <xmllite.h>, which the
// header includes.
#include <initguid.h>

#include "win/xml_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>
#include <utility>

#include "win/files.h"
#include "win/win32_error.h"

namespace vornetta {
namespace {

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite has no MinGW import library; it is taken from the system folder only.
CreateXmlReaderFunction XmlReaderFactory()
{
    static const CreateXmlReaderFunction create = [] {
        const HMODULE module = LoadLibraryExW(L"xmllite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return module ? reinterpret_cast<CreateXmlReaderFunction>(
                            reinterpret_cast<void*>(GetProcAddress(module, "CreateXmlReader")))
                      : nullptr;
    }();
    return create;
}

// A file whose text is larger is not read: far above what a manifest or a sign-in record holds.
constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;
// How often the reader may ask for text past the end before it is refused: once tells a reader
// that it reached the end; Wine's asks up to some 16 times at the end of a whole document.
constexpr std::size_t kReadsPastEnd = 256;
// What a read answers once the text proves cut short: XmlLite's own "unexpected end of input".
constexpr HRESULT kInputEnd = static_cast<HRESULT>(MX_E_INPUTEND);

// Whether one-byte text ends with its root's end tag, bar trailing blanks. A document cut short
// (a crash, a full disk) does not, and is not given to the reader: at some cuts Wine's XmlLite
// spins within one Read, or stops the process on an assertion, where no bound of ours can help.
bool EndsWithItsRoot(std::string_view text)
{
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos && at + 1 < text.size() &&
           (text[at + 1] == '?' || text[at + 1] == '!'))
        ++at;
    if (at == std::string_view::npos || at + 1 >= text.size()) return false;
    const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string_view::npos) return false;
    const std::string end = "</" + std::string(text.substr(at + 1, nameEnd - at - 1)) + ">";
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return last != std::string_view::npos && text.substr(0, last + 1).ends_with(end);
}

}  // namespace

// A document's text as the reader reads it, from memory. Text of one-byte characters is handed on
// in pieces that end after a '>', as far as the reader asks: Wine's XmlLite misses the end of a
// CDATA section ("]]>") split between two reads. A read past the end answers no bytes, as the end
// of a stream does, until the reader has asked too often; then every read fails.
class XmlText final : public ISequentialStream {
public:
    explicit XmlText(std::string bytes)
        : bytes_(std::move(bytes)),
          // UTF-16 (a zero byte in its first character, or a byte order mark) is handed on as it comes.
          pieces_(bytes_.size() < 2 || (bytes_[0] != '\0' && bytes_[1] != '\0' && !bytes_.starts_with("\xFF\xFE") &&
                                        !bytes_.starts_with("\xFE\xFF")))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        if (iid != IID_IUnknown && iid != IID_ISequentialStream) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<ISequentialStream*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override
    {
        std::size_t count = std::min<std::size_t>(size, bytes_.size() - at_);
        if (pieces_ && at_ + count < bytes_.size()) {
            const std::size_t close = std::string_view(bytes_).substr(at_, count).rfind('>');
            if (close != std::string_view::npos) count = close + 1;
        }
        if (read) *read = static_cast<ULONG>(count);
        if (count == 0 && size > 0 && ++readsPastEnd_ > kReadsPastEnd) return kInputEnd;
        std::memcpy(buffer, bytes_.data() + at_, count);
        at_ += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

    std::size_t Size() const { return bytes_.size(); }
    // The reader asked past the end more often than a reader that stops does.
    bool Overrun() const { return readsPastEnd_ > kReadsPastEnd; }

private:
    std::atomic<ULONG> references_{1};
    const std::string bytes_;
    const bool pieces_;
    std::size_t at_ = 0;
    std::size_t readsPastEnd_ = 0;
};

XmlReader::XmlReader() = default;
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;
XmlReader::~XmlReader() = default;

HRESULT XmlReader::Read(XmlNodeType& type)
{
    if (readsLeft_ == 0) return kInputEnd;
    --readsLeft_;
    const HRESULT result = reader_.get()->Read(&type);
    return text_.get()->Overrun() ? kInputEnd : result;
}

XmlReader OpenXmlFile(const std::wstring& path)
{
    try {
        return OpenXmlBytes(ReadFileBytes(path, kMaxFileBytes));
    } catch (const Win32Error&) {
        return {};
    }
}

XmlReader OpenXmlBytes(std::string bytes)
{
    const auto create = XmlReaderFactory();
    if (!create) return {};
    XmlReader opened;
    const bool oneByte = bytes.size() < 2 || (bytes[0] != '\0' && bytes[1] != '\0' && !bytes.starts_with("\xFF\xFE") &&
                                               !bytes.starts_with("\xFE\xFF"));
    // A damaged document is read as no text at all, which the reader answers with an error.
    if (oneByte && !EndsWithItsRoot(bytes)) bytes.clear();
    opened.text_.reset(new XmlText(std::move(bytes)));
    // Every node takes at least one character of the text, or one more read of it (Wine's gives
    // text in pieces where a read ended); the last read answers the end.
    opened.readsLeft_ = 2 * opened.text_.get()->Size() + 1;
    IXmlReader* rawReader = nullptr;
    const HRESULT result = create(IID_IXmlReader, reinterpret_cast<void**>(&rawReader), nullptr);
    opened.reader_.reset(rawReader);
    // These files never need a document type, and one that brings its own is not read.
    if (FAILED(result) || !opened.reader_ ||
        FAILED(opened.reader_.get()->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(opened.reader_.get()->SetInput(opened.text_.get())))
        return {};
    return opened;
}

std::wstring XmlAttribute(IXmlReader& reader, std::wstring_view localName)
{
    std::wstring found;
    for (HRESULT more = reader.MoveToFirstAttribute(); more == S_OK; more = reader.MoveToNextAttribute()) {
        const wchar_t* name = nullptr;
        UINT nameLength = 0;
        if (FAILED(reader.GetLocalName(&name, &nameLength)) || std::wstring_view(name, nameLength) != localName)
            continue;
        const wchar_t* value = nullptr;
        UINT valueLength = 0;
        if (SUCCEEDED(reader.GetValue(&value, &valueLength))) found.assign(value, valueLength);
        break;
    }
    reader.MoveToElement();
    return found;
}

}  // namespace vornetta
