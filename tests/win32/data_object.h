// A minimal IDataObject for the tests: offers HGLOBAL copies of the formats
// it was built with, as a drag source would.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zp::testing {

// Keeps byte strings under clipboard formats and answers GetData by copying the matching string
// into a fresh HGLOBAL. GetData and QueryGetData both decide through find, so they agree on what
// is offered; enumeration, SetData and the advise calls report that they are not supported. A
// format must be offered before the object is queried for it. The free functions below build byte
// strings that can be passed to offer.
class test_data_object final : public IDataObject {
public:
    void offer(CLIPFORMAT format, std::string bytes) { formats_.emplace_back(format, std::move(bytes)); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the test's stack

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
        const std::string* bytes = find(wanted);
        if (!bytes) return DV_E_FORMATETC;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
        if (!memory) return E_OUTOFMEMORY;
        bytes->copy(static_cast<char*>(GlobalLock(memory)), bytes->size());
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object, ReleaseStgMedium frees the handle itself, so the block belongs
        // to the caller from here on.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override { return find(wanted) ? S_OK : DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    const std::string* find(const FORMATETC* wanted) const {
        // tymed is a bit mask: a request naming other media beside HGLOBAL still matches. Aspect
        // and index are not compared.
        if (!wanted || !(wanted->tymed & TYMED_HGLOBAL)) return nullptr;
        // The first entry wins when a format was offered twice.
        for (const auto& [format, bytes] : formats_)
            if (format == wanted->cfFormat) return &bytes;
        return nullptr;
    }

    // Starts at one for the test that owns the object, so balanced AddRef and Release calls never
    // reach zero.
    ULONG references_ = 1;
    std::vector<std::pair<CLIPFORMAT, std::string>> formats_;
};

// The bytes of a CF_HDROP block listing the paths (wide names).
inline std::string hdrop_bytes(const std::vector<std::wstring>& paths) {
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const std::wstring& path : paths)
        bytes.append(reinterpret_cast<const char*>(path.c_str()), (path.size() + 1) * sizeof(wchar_t));
    // One more wide null ends the list. For the single path C:\a that is the header, 10 bytes of
    // path with its own null, and these 2.
    bytes.append(2, '\0');
    return bytes;
}

inline std::string utf16_bytes(std::wstring_view units) {
    std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(wchar_t));
    // The view need not be terminated, so the wide null is added here: two units give 6 bytes.
    bytes.append(2, '\0');
    return bytes;
}

}  // namespace zp::testing
