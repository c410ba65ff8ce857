// The IDropTarget behind both drop targets, and reading the dropped data.

#include "desktop/win32/drop_target.h"

#include <shellapi.h>

#include <utility>

#include "platform/win32/win32_text.h"

namespace zp {

namespace {

// Receives files or text dropped through OLE and hands them to a callback as one text.
// register_drop_target creates a drop_target for a window; DragEnter decides from the offered
// formats whether the drag is acceptable, DragOver repeats that answer, and Drop reads the data
// and calls the callback. The reading functions return nothing when a format is missing, which
// lets dropped_text fall through from Unicode to OEM to ANSI.
FORMATETC format_of(CLIPFORMAT format) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

bool offers(IDataObject* data, CLIPFORMAT format) {
    FORMATETC wanted = format_of(format);
    // Only asks whether the format is available; no data is transferred until the drop.
    return data && data->QueryGetData(&wanted) == S_OK;
}

// The bytes of one HGLOBAL format of the data object, or nothing.
std::optional<std::string> global_bytes(IDataObject* data, CLIPFORMAT format) {
    if (!data) return std::nullopt;
    FORMATETC wanted = format_of(format);
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) return std::nullopt;
    std::optional<std::string> bytes;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        if (const void* memory = GlobalLock(medium.hGlobal)) {
            // GlobalSize gives the size of the memory block, which may be larger than what the
            // source asked for, so bytes after the text's terminating zero can be included.
            bytes.emplace(static_cast<const char*>(memory), GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
        }
    }
    // Due after every successful GetData, also when the medium is not the expected kind; bytes
    // already holds its own copy.
    ReleaseStgMedium(&medium);
    return bytes;
}

text decode_code_page(UINT code_page, std::string_view bytes) {
    // Cuts at the first zero, which drops any slack of the memory block; without a zero, find
    // gives npos and the whole view stays.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (bytes.empty()) return text();
    const int count = static_cast<int>(bytes.size());
    // The first call only measures and the second converts. With an explicit length no terminator
    // is added, so the size is exactly that of the text.
    const int size = MultiByteToWideChar(code_page, 0, bytes.data(), count, nullptr, 0);
    if (size <= 0) return text();
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), count, out.data(), size);
    return from_wide(out);
}

// Reference-counted and deletes itself in Release, so it must be created with new.
class drop_target final : public IDropTarget {
public:
    drop_target(drop_kind kind, std::function<void(text)> dropped) : kind_(kind), dropped_(std::move(dropped)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // Decided once and remembered, because DragOver is not given the data object.
        accepted_ = kind_ == drop_kind::file_list
                        ? offers(data, CF_HDROP)
                        : offers(data, CF_UNICODETEXT) || offers(data, CF_OEMTEXT) || offers(data, CF_TEXT);
        return answer(effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return answer(effect); }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        accepted_ = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        // On entry the effect holds what the source allows, so it must be read before it is
        // overwritten with DROPEFFECT_NONE below.
        const bool copy = accepted_ && effect && (*effect & DROPEFFECT_COPY);
        accepted_ = false;
        if (effect) *effect = DROPEFFECT_NONE;
        if (!copy) return S_OK;
        std::optional<text> content = kind_ == drop_kind::file_list ? dropped_files(data) : dropped_text(data);
        // The format was offered but could not be read: the source is told that nothing was taken,
        // and the callback is not called.
        if (!content) return S_OK;
        *effect = DROPEFFECT_COPY;
        dropped_(std::move(*content));
        return S_OK;
    }

private:
    HRESULT answer(DWORD* effect) const {
        if (!effect) return E_INVALIDARG;
        *effect = accepted_ && (*effect & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }

    // The count starts at one for the creator, which register_drop_target gives back.
    ULONG references_ = 1;
    drop_kind kind_;
    std::function<void(text)> dropped_;
    bool accepted_ = false;
};

}  // namespace

std::optional<text> dropped_files(IDataObject* data) {
    if (!data) return std::nullopt;
    FORMATETC wanted = format_of(CF_HDROP);
    STGMEDIUM medium{};
    if (data->GetData(&wanted, &medium) != S_OK) return std::nullopt;
    std::optional<text> paths;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        HDROP drop = static_cast<HDROP>(medium.hGlobal);
        paths.emplace();
        // This index asks for the number of files instead of a name.
        const UINT files = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT k = 0; k < files; ++k) {
            const UINT size = DragQueryFileW(drop, k, nullptr, 0);
            // The reported length leaves out the terminating zero, so the buffer has one more; the
            // copied count leaves it out again.
            std::wstring path(size + 1, L'\0');
            const UINT copied = DragQueryFileW(drop, k, path.data(), size + 1);
            // A Windows file name cannot contain LF, so the joined paths can be split again
            // without doubt.
            if (k > 0) paths->push_back(u'\n');
            paths->append(from_wide(path.data(), copied));
        }
    }
    ReleaseStgMedium(&medium);
    return paths;
}

std::optional<text> dropped_text(IDataObject* data) {
    if (std::optional<std::string> units = global_bytes(data, CF_UNICODETEXT))
        return text_from_bytes(*units, static_cast<long long>(units->size() / 2), text_encoding::utf16);
    if (std::optional<std::string> oem = global_bytes(data, CF_OEMTEXT)) return decode_code_page(CP_OEMCP, *oem);
    if (std::optional<std::string> ansi = global_bytes(data, CF_TEXT))
        return text_from_bytes(*ansi, static_cast<long long>(ansi->size()), text_encoding::ansi);
    return std::nullopt;
}

bool register_drop_target(HWND window, drop_kind kind, std::function<void(text)> dropped) {
    auto* target = new drop_target(kind, std::move(dropped));
    const bool registered = RegisterDragDrop(window, target) == S_OK;
    // A successful registration holds its own reference, so the count goes 1, 2, 1 and OLE keeps
    // the object until it is revoked. If registration fails, this release brings the count to 0
    // and deletes the object.
    target->Release();
    return registered;
}

}  // namespace zp
