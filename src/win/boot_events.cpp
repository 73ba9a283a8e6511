/*
 * Queries the Windows event log for its newest start-up events, renders each to XML and picks the
 * start time and durations out of it. ReadBootDurations drives the work: it asks a source, by
 * default QueryBootEvents, for rendered texts and hands each to ReadBootEvent. The source is a
 * parameter, so the parsing runs as well on texts that come from elsewhere. Errors travel as Win32
 * codes beside the results, and events gathered before an error are kept.
 */
#include "win/boot_events.h"

#include <winevt.h>

#include <algorithm>

#include "core/startup_impact.h"
#include "core/text.h"
#include "core/text_lines.h"
#include "win/unique_handle.h"
#include "win/xml_reader.h"

namespace vornetta {
namespace {

using UniqueEvent = UniqueHandle<ClosedBy<EVT_HANDLE, &EvtClose>>;

constexpr wchar_t kChannel[] = L"Microsoft-Windows-Diagnostics-Performance/Operational";
constexpr std::size_t kNewest = 10;
// Far above the few kilobytes an event 100 renders to.
constexpr std::size_t kMaxEventChars = 64 * 1024;
// How long a read of the log may wait for the service that keeps it.
constexpr DWORD kWaitMs = 5000;

// The error of a call that failed; one that set none (Wine's EvtQuery is a stub that gives no
// handle and says nothing) is one the system does not support.
DWORD LastError()
{
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_NOT_SUPPORTED;
}

// Asks for the size first, then renders into a buffer of that size. The xml argument changes only
// on success.
DWORD Render(EVT_HANDLE event, std::wstring& xml)
{
    DWORD used = 0, properties = 0;
    if (EvtRender(nullptr, event, EvtRenderEventXml, 0, nullptr, &used, &properties)) return ERROR_INVALID_DATA;
    if (const DWORD error = LastError(); error != ERROR_INSUFFICIENT_BUFFER) return error;
    if (used > kMaxEventChars * sizeof(wchar_t)) return ERROR_INVALID_DATA;
    // The size is in bytes, the string in characters: 4098 bytes give 2049 characters, and one
    // more keeps a terminator in place.
    std::wstring text(used / sizeof(wchar_t) + 1, L'\0');
    if (!EvtRender(nullptr, event, EvtRenderEventXml, static_cast<DWORD>(text.size() * sizeof(wchar_t)), text.data(),
                   &used, &properties))
        return LastError();
    text.resize(wcsnlen(text.c_str(), text.size()));
    xml = std::move(text);
    return ERROR_SUCCESS;
}

}  // namespace

// The count covers what the vector already holds, since the loop compares it with the vector's
// size.
DWORD QueryBootEvents(std::size_t count, std::vector<std::wstring>& events)
{
    const UniqueEvent query(EvtQuery(nullptr, kChannel, L"*[System[(EventID=100)]]",
                                     EvtQueryChannelPath | EvtQueryReverseDirection));
    if (!query) return LastError();
    while (events.size() < count) {
        EVT_HANDLE batch[kNewest]{};
        DWORD returned = 0;
        // Bounded by the batch array too: a count of 25 on an empty vector asks for 10, 10 and
        // then 5 when the batches come full.
        const DWORD asked = static_cast<DWORD>(std::min(count - events.size(), kNewest));
        if (!EvtNext(query.get(), asked, batch, kWaitMs, 0, &returned)) {
            const DWORD error = LastError();
            return error == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : error;
        }
        DWORD failed = ERROR_SUCCESS;
        // Goes through the whole batch even after a failure, because each handle must be closed;
        // only the rendering stops.
        for (DWORD i = 0; i < returned; ++i) {
            const UniqueEvent event(batch[i]);
            std::wstring xml;
            if (failed == ERROR_SUCCESS) failed = Render(event.get(), xml);
            if (failed == ERROR_SUCCESS) events.push_back(std::move(xml));
        }
        if (failed != ERROR_SUCCESS) return failed;
        if (returned == 0) break;
    }
    return ERROR_SUCCESS;
}

// Walks the XML with one pointer to the string that the current element fills, null for elements
// that don't matter.
std::optional<SignInDuration> ReadBootEvent(const std::wstring& xml)
{
    XmlReader reader = OpenXmlBytes(EncodeUtf8(xml));
    if (!reader) return std::nullopt;
    std::wstring eventId, bootStart, bootTime, mainPath, postBoot;
    std::wstring* value = nullptr;  // the text being read, of an element that matters
    XmlNodeType type{};
    while (reader.Read(type) == S_OK) {
        if (type == XmlNodeType_EndElement) {
            value = nullptr;
        } else if (type == XmlNodeType_Text && value) {
            const wchar_t* text = nullptr;
            UINT length = 0;
            // Appended, not assigned: a comment inside the element splits its text into several
            // nodes.
            if (SUCCEEDED(reader->GetValue(&text, &length))) value->append(text, length);
        } else if (type == XmlNodeType_Element) {
            const wchar_t* name = nullptr;
            UINT length = 0;
            if (FAILED(reader->GetLocalName(&name, &length))) return std::nullopt;
            const std::wstring_view element(name, length);
            value = nullptr;
            if (element == L"EventID") {
                value = &eventId;
            } else if (element == L"Data") {
                const std::wstring field = XmlAttribute(*reader, L"Name");
                value = field == L"BootStartTime" ? &bootStart
                        : field == L"BootTime"    ? &bootTime
                        : field == L"MainPathBootTime" ? &mainPath
                        : field == L"BootPostBootTime" ? &postBoot
                                                       : nullptr;
            }
            // An empty element brings no end element, so the pointer would stay set and take text
            // that follows.
            if (reader->IsEmptyElement()) value = nullptr;
        }
    }
    const auto start = ParseSystemTime(EncodeUtf8(std::wstring(Trim(bootStart))));
    const auto boot = RecordNumber(bootTime);
    // The two partial durations may be absent and then count as 0.
    if (RecordNumber(eventId) != 100u || !start || !boot) return std::nullopt;
    return SignInDuration{*start, *boot, RecordNumber(mainPath).value_or(0), RecordNumber(postBoot).value_or(0)};
}

BootDurations ReadBootDurations(const BootEventSource& source)
{
    std::vector<std::wstring> events;
    BootDurations read;
    read.Error = source(kNewest, events);
    // Texts that give no duration are skipped, so fewer than ten may come back without an error.
    for (const auto& xml : events)
        if (auto duration = ReadBootEvent(xml)) read.Durations.push_back(*duration);
    return read;
}

}  // namespace vornetta
