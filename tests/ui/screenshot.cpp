/*
 * Copies a window's pixels from the screen into a GDI bitmap, then encodes that bitmap as a PNG
 * through the Windows Imaging Component. The output folder is worked out from the running
 * program's own path, so the working directory doesn't matter. This header comes before wincodec.h
 * so that GUIDs declared there with DEFINE_GUID are defined here too.
 */
#include <initguid.h>

#include "screenshot.h"

#include <wincodec.h>

#include "win/unique_handle.h"

namespace vornetta::testing_support {

std::wstring ScreenshotFolder()
{
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // build/windows/tests/program.exe -> build/screenshots
    for (int up = 0; up < 3; ++up) folder = folder.substr(0, folder.find_last_of(L'\\'));
    folder += L"\\screenshots";
    // Makes one level only; a folder that already exists makes the call fail, which changes
    // nothing here.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SaveScreenshot(HWND window, const std::wstring& fileName)
{
    // RDW_UPDATENOW paints before the call returns, so the copy below doesn't pick up stale
    // pixels.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const UniqueBitmap bitmap(CreateCompatibleBitmap(screen, width, height));
    const HGDIOBJ previous = SelectObject(memory, bitmap.get());
    // The source is the screen, not the window, so anything lying over the window is copied too.
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // The bitmap must leave the device context before WIC reads it below.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    {
        // The enclosing block releases every COM object before CoUninitialize runs.
        ComPtr<IWICImagingFactory> factory;
        IWICImagingFactory* rawFactory = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(&rawFactory))))
            factory.reset(rawFactory);
        IWICBitmap* rawBitmap = nullptr;
        IWICStream* rawStream = nullptr;
        IWICBitmapEncoder* rawEncoder = nullptr;
        IWICBitmapFrameEncode* rawFrame = nullptr;
        const std::wstring path = ScreenshotFolder() + L"\\" + fileName;
        // Alpha is ignored because GDI drawing doesn't maintain it.
        if (factory && SUCCEEDED(factory.get()->CreateBitmapFromHBITMAP(bitmap.get(), nullptr, WICBitmapIgnoreAlpha, &rawBitmap))) {
            const ComPtr<IWICBitmap> source(rawBitmap);
            if (SUCCEEDED(factory.get()->CreateStream(&rawStream))) {
                const ComPtr<IWICStream> stream(rawStream);
                if (SUCCEEDED(stream.get()->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
                    SUCCEEDED(factory.get()->CreateEncoder(GUID_ContainerFormatPng, nullptr, &rawEncoder))) {
                    const ComPtr<IWICBitmapEncoder> encoder(rawEncoder);
                    if (SUCCEEDED(encoder.get()->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
                        SUCCEEDED(encoder.get()->CreateNewFrame(&rawFrame, nullptr))) {
                        const ComPtr<IWICBitmapFrameEncode> frame(rawFrame);
                        // The frame is committed before its encoder; the first failure skips the
                        // rest and leaves saved false.
                        saved = SUCCEEDED(frame.get()->Initialize(nullptr)) &&
                                SUCCEEDED(frame.get()->WriteSource(source.get(), nullptr)) &&
                                SUCCEEDED(frame.get()->Commit()) && SUCCEEDED(encoder.get()->Commit());
                    }
                }
            }
        }
    }
    // S_FALSE, for COM already initialized on this thread, counts as success and needs this
    // balancing call too.
    if (SUCCEEDED(com)) CoUninitialize();
    return saved;
}

}  // namespace vornetta::testing_support
