// MinGW defines IID_IXmlReader only where <initguid.h> comes before <xmllite.h>, which the
// header includes.
#include <initguid.h>

#include "win/xml_reader.h"

#include <shlwapi.h>

#include <cstring>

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

// A reader over the stream that refuses document types; these files never need one, and one
// that brings its own is not read.
ComPtr<IXmlReader> ReaderOver(const ComPtr<IStream>& stream)
{
    const auto create = XmlReaderFactory();
    if (!create || !stream) return {};
    IXmlReader* rawReader = nullptr;
    const HRESULT result = create(IID_IXmlReader, reinterpret_cast<void**>(&rawReader), nullptr);
    ComPtr<IXmlReader> reader(rawReader);
    if (FAILED(result) || !reader) return {};
    if (FAILED(reader.get()->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit)) ||
        FAILED(reader.get()->SetInput(stream.get())))
        return {};
    return reader;
}

}  // namespace

ComPtr<IXmlReader> OpenXmlFile(const std::wstring& path)
{
    IStream* rawStream = nullptr;
    const HRESULT result = SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE,
                                                  FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &rawStream);
    const ComPtr<IStream> stream(rawStream);
    return SUCCEEDED(result) ? ReaderOver(stream) : ComPtr<IXmlReader>();
}

ComPtr<IXmlReader> OpenXmlBytes(std::string_view bytes)
{
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!memory) return {};
    if (void* data = GlobalLock(memory)) {
        std::memcpy(data, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    IStream* rawStream = nullptr;
    // The stream frees the memory with its last release.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &rawStream))) {
        GlobalFree(memory);
        return {};
    }
    return ReaderOver(ComPtr<IStream>(rawStream));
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
