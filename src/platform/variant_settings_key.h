#pragma once
// Shared rules of the keys that keep their values as QVariants (the in-memory store and the
// settings file): the type of each value is the QVariant's type, a read checks it, and the
// access mode and the closed state are checked in one place.
//
//   32-bit integer  QMetaType::UInt
//   text            QMetaType::QString
//   binary          QMetaType::QByteArray
//   anything else   a value that cannot be read (it reads as the wrong type and is kept)
//
// Threads and ownership: as SettingsKey.

#include <QVariant>

#include "platform/settings_store.h"

namespace quillo {

class VariantSettingsKey : public SettingsKey {
public:
    bool valueExists(const QString& name) const override;
    StoreResult<quint32> readDword(const QString& name) const override;
    StoreResult<QString> readText(const QString& name) const override;
    StoreResult<QByteArray> readBinary(const QString& name) const override;
    StoreStatus writeDword(const QString& name, quint32 value) override;
    StoreStatus writeText(const QString& name, const QString& value) override;
    StoreStatus writeBinary(const QString& name, const QByteArray& value) override;
    StoreStatus deleteValue(const QString& name) override;
    StoreStatus close() override;

protected:
    explicit VariantSettingsKey(bool writable)
        : writable_(writable) {}

    // The value named name in any spelling; an invalid QVariant when there is none.
    virtual StoreResult<QVariant> fetch(const QString& name) const = 0;
    // Replaces the value of any spelling of name, or adds it under this spelling.
    virtual StoreStatus put(const QString& name, const QVariant& value) = 0;
    // Removes the value of any spelling of name; it is known to exist.
    virtual StoreStatus remove(const QString& name) = 0;
    // Called once by close(): release the backing store, report whether pending writes landed.
    virtual StoreStatus finish() = 0;

private:
    StoreResult<QVariant> fetchTyped(const QString& name, int typeId) const;
    StoreStatus checkWritable(const QString& name) const;

    bool writable_;
    bool closed_ = false;
};

} // namespace quillo
