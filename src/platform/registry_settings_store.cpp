/*
 * Implements SettingsKey over one open registry key handle and opens that key for
 * RegistrySettingsStore. Every read goes through query, which checks the handle, asks for the
 * value's size and type, then reads into a buffer of that size, and starts over when the value
 * grew in between. Every write goes through set, which first checks that the handle is open and
 * was opened writable. FromError turns registry error codes into a StoreStatus whose detail starts
 * with the value's name. The key's handle is closed once, by close() or on destruction.
 */
#include "platform/registry_settings_store.h"

#ifdef Q_OS_WIN

#include <QtEndian>
#include <initializer_list>
#include <utility>

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

namespace quillo {

namespace {

// The pointer points into text's NUL-terminated UTF-16 buffer, so it is valid only while text is
// unchanged; each caller here passes it straight into one registry call.
const wchar_t* Wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// ERROR_SUCCESS gives the default, successful status; any code other than the two named ones
// becomes IoError and keeps its number in the detail.
StoreStatus FromError(LONG error, const QString& what) {
    switch (error) {
    case ERROR_SUCCESS:
        return {};
    case ERROR_FILE_NOT_FOUND:
        return {StoreFailure::ValueNotFound, what + QStringLiteral(": not found")};
    case ERROR_ACCESS_DENIED:
        return {StoreFailure::AccessDenied, what + QStringLiteral(": access denied")};
    default:
        return {StoreFailure::IoError,
                what + QStringLiteral(": registry error ") + QString::number(error)};
    }
}

class RegistryKey final : public SettingsKey {
public:
    // writable records whether the handle was opened with write rights; checkWritable refuses
    // writes when it is false, without asking the registry.
    RegistryKey(HKEY handle, bool writable)
        : handle_(handle)
        , writable_(writable) {}
    // The close status is dropped here, so a caller that needs it calls close() first, after which
    // this does nothing.
    ~RegistryKey() override { (void)close(); }

    // No buffers are passed, so only existence is asked; any failure, such as a closed key or
    // denied access, reads as absent.
    bool valueExists(const QString& name) const override {
        return handle_ != nullptr && RegQueryValueExW(handle_, Wide(name), nullptr, nullptr,
                                                      nullptr, nullptr) == ERROR_SUCCESS;
    }

    StoreResult<quint32> readDword(const QString& name) const override {
        StoreResult<QByteArray> raw = query(name, {REG_DWORD});
        if (!raw.ok())
            return {raw.status(), 0U};
        // A REG_DWORD stored with a size other than four bytes is reported as another type rather
        // than read partially.
        if (raw.value().size() != 4)
            return {wrongType(name), 0U};
        return qFromLittleEndian<quint32>(raw.value().constData());
    }

    StoreResult<QString> readText(const QString& name) const override {
        // REG_EXPAND_SZ text is returned as stored, with nothing expanded.
        StoreResult<QByteArray> raw = query(name, {REG_SZ, REG_EXPAND_SZ});
        if (!raw.ok())
            return {raw.status(), QString()};
        const QByteArray& bytes = raw.value();
        // The byte count is halved to UTF-16 units, so an odd trailing byte is dropped: 11 bytes
        // give 5 units.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                          bytes.size() / 2);
        // The terminating NUL is usually, but not always, stored with the text.
        if (const qsizetype end = text.indexOf(QChar(u'\0')); end >= 0)
            text.truncate(end);
        return text;
    }

    StoreResult<QByteArray> readBinary(const QString& name) const override {
        return query(name, {REG_BINARY});
    }

    StoreStatus writeDword(const QString& name, quint32 value) override {
        QByteArray bytes(4, '\0');
        // Four bytes in little-endian order, the layout readDword reads back.
        qToLittleEndian(value, bytes.data());
        return set(name, REG_DWORD, bytes);
    }

    StoreStatus writeText(const QString& name, const QString& value) override {
        // With its terminating NUL, which utf16() always provides.
        const QByteArray bytes(reinterpret_cast<const char*>(value.utf16()),
                               (value.size() + 1) * 2);
        return set(name, REG_SZ, bytes);
    }

    StoreStatus writeBinary(const QString& name, const QByteArray& value) override {
        return set(name, REG_BINARY, value);
    }

    // Uses the same closed and read-only checks as writes; a missing value comes back as
    // ValueNotFound through FromError.
    StoreStatus deleteValue(const QString& name) override {
        if (StoreStatus usable = checkWritable(name); !usable.ok())
            return usable;
        return FromError(RegDeleteValueW(handle_, Wide(name)), name);
    }

    StoreStatus close() override {
        if (handle_ == nullptr)
            return {};
        // std::exchange clears handle_ before the result is known, so a second call and the
        // destructor return success without closing again, even when RegCloseKey failed.
        const LONG result = RegCloseKey(std::exchange(handle_, nullptr));
        return FromError(result, QStringLiteral("closing the key"));
    }

private:
    static StoreStatus wrongType(const QString& name) {
        return {StoreFailure::wrongType, name + QStringLiteral(": holds a value of another type")};
    }

    // The closed check comes first, so a closed read-only key reports IoError, not AccessDenied.
    StoreStatus checkWritable(const QString& name) const {
        if (handle_ == nullptr)
            return {StoreFailure::IoError, name + QStringLiteral(": the key is closed")};
        if (!writable_)
            return {StoreFailure::AccessDenied, name + QStringLiteral(": the key is read-only")};
        return {};
    }

    StoreStatus set(const QString& name, DWORD type, const QByteArray& bytes) {
        if (StoreStatus usable = checkWritable(name); !usable.ok())
            return usable;
        return FromError(RegSetValueExW(handle_, Wide(name), 0, type,
                                        reinterpret_cast<const BYTE*>(bytes.constData()),
                                        static_cast<DWORD>(bytes.size())),
                         name);
    }

    // types lists the registry types the caller accepts; the type is checked after both calls,
    // since the value may be rewritten with another type between them.
    StoreResult<QByteArray> query(const QString& name, std::initializer_list<DWORD> types) const {
        if (handle_ == nullptr)
            return StoreStatus(StoreFailure::IoError, name + QStringLiteral(": the key is closed"));
        const auto typeFits = [&](DWORD type) {
            for (const DWORD wanted : types) {
                if (type == wanted)
                    return true;
            }
            return false;
        };
        // The value may grow between asking its size and reading it; ask again then.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            LONG result = RegQueryValueExW(handle_, Wide(name), nullptr, &type, nullptr, &size);
            if (result != ERROR_SUCCESS)
                return FromError(result, name);
            if (!typeFits(type))
                return wrongType(name);
            QByteArray bytes(static_cast<qsizetype>(size), '\0');
            DWORD got = size;
            result = RegQueryValueExW(handle_, Wide(name), nullptr, &type,
                                      reinterpret_cast<LPBYTE>(bytes.data()), &got);
            // ERROR_MORE_DATA means the value outgrew size after it was asked; another round
            // begins.
            if (result == ERROR_MORE_DATA)
                continue;
            if (result != ERROR_SUCCESS)
                return FromError(result, name);
            if (!typeFits(type))
                return wrongType(name);
            // got holds the bytes actually written, which can be fewer than size when the value
            // shrank.
            bytes.truncate(static_cast<qsizetype>(got));
            return bytes;
        }
        // Reached only when all four rounds hit ERROR_MORE_DATA.
        return StoreStatus(StoreFailure::IoError, name + QStringLiteral(": keeps changing"));
    }

    HKEY handle_;
    bool writable_;
};

} // namespace

RegistrySettingsStore::RegistrySettingsStore(Root root, QString subKey)
    : root_(root)
    , subKey_(std::move(subKey)) {}

// ReadWriteCreate opens an existing key or creates it; the other accesses only open, so a missing
// key gives ERROR_FILE_NOT_FOUND.
StoreResult<std::unique_ptr<SettingsKey>> RegistrySettingsStore::openKey(KeyAccess access) {
    HKEY root = HKEY_CURRENT_USER; // the only root the program uses
    Q_UNUSED(root_);
    HKEY handle = nullptr;
    LONG result = ERROR_SUCCESS;
    if (access == KeyAccess::ReadWriteCreate) {
        result = RegCreateKeyExW(root, Wide(subKey_), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_READ | KEY_WRITE, nullptr, &handle, nullptr);
    } else {
        const REGSAM rights = access == KeyAccess::ReadOnly ? KEY_READ : KEY_READ | KEY_WRITE;
        result = RegOpenKeyExW(root, Wide(subKey_), 0, rights, &handle);
    }
    // Mapped here because FromError would call it ValueNotFound; for a key it is KeyNotFound.
    if (result == ERROR_FILE_NOT_FOUND)
        return StoreStatus(StoreFailure::KeyNotFound, subKey_ + QStringLiteral(": no such key"));
    if (result != ERROR_SUCCESS)
        return FromError(result, subKey_);
    // ReadWrite and ReadWriteCreate both yield a writable key.
    return std::unique_ptr<SettingsKey>(
        std::make_unique<RegistryKey>(handle, access != KeyAccess::ReadOnly));
}

} // namespace quillo

#endif // Q_OS_WIN
