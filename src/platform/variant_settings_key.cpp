/*
 * Implements SettingsKey's typed reads and writes over four hooks a backend supplies: fetch, put,
 * remove and finish. Every public call first checks the closed flag, and writes and deletes also
 * check the access mode. Reads then compare the stored QVariant's type with the one asked for, so
 * a backend only stores and returns QVariants.
 */
#include "platform/variant_settings_key.h"

namespace quillo {

namespace {

StoreStatus ClosedKey(const QString& name) {
    return {StoreFailure::IoError, name + QStringLiteral(": the key is closed")};
}

} // namespace

bool VariantSettingsKey::valueExists(const QString& name) const {
    // A closed key or a failed fetch reads as false. A value of the wrong type still counts as
    // existing.
    if (closed_)
        return false;
    StoreResult<QVariant> found = fetch(name);
    return found.ok() && found.value().isValid();
}

// The checks run in a fixed order: closed, fetch failure, missing (invalid QVariant), then type.
// Example: a text value read by readDword gets wrongType, not ValueNotFound.
StoreResult<QVariant> VariantSettingsKey::fetchTyped(const QString& name, int typeId) const {
    if (closed_)
        return ClosedKey(name);
    StoreResult<QVariant> found = fetch(name);
    if (!found.ok())
        return found;
    if (!found.value().isValid())
        return StoreStatus(StoreFailure::ValueNotFound, name + QStringLiteral(": no such value"));
    if (found.value().typeId() != typeId)
        return StoreStatus(StoreFailure::wrongType,
                           name + QStringLiteral(": holds a value of another type"));
    return found;
}

StoreResult<quint32> VariantSettingsKey::readDword(const QString& name) const {
    StoreResult<QVariant> found = fetchTyped(name, QMetaType::UInt);
    // On failure the status comes with 0 (empty for text and binary), so a caller ignoring it
    // reads that.
    if (!found.ok())
        return {found.status(), 0U};
    return found.value().toUInt();
}

StoreResult<QString> VariantSettingsKey::readText(const QString& name) const {
    StoreResult<QVariant> found = fetchTyped(name, QMetaType::QString);
    if (!found.ok())
        return {found.status(), QString()};
    return found.value().toString();
}

StoreResult<QByteArray> VariantSettingsKey::readBinary(const QString& name) const {
    StoreResult<QVariant> found = fetchTyped(name, QMetaType::QByteArray);
    if (!found.ok())
        return {found.status(), QByteArray()};
    return found.value().toByteArray();
}

StoreStatus VariantSettingsKey::checkWritable(const QString& name) const {
    if (closed_)
        return ClosedKey(name);
    // Closed is checked first, so a closed read-only key reports closed, not AccessDenied.
    if (!writable_)
        return {StoreFailure::AccessDenied, name + QStringLiteral(": the key is open read-only")};
    return {};
}

StoreStatus VariantSettingsKey::writeDword(const QString& name, quint32 value) {
    StoreStatus status = checkWritable(name);
    // fromValue stores the quint32 as QMetaType::UInt, the type readDword asks for.
    return status.ok() ? put(name, QVariant::fromValue(value)) : status;
}

StoreStatus VariantSettingsKey::writeText(const QString& name, const QString& value) {
    StoreStatus status = checkWritable(name);
    return status.ok() ? put(name, QVariant(value)) : status;
}

StoreStatus VariantSettingsKey::writeBinary(const QString& name, const QByteArray& value) {
    StoreStatus status = checkWritable(name);
    return status.ok() ? put(name, QVariant(value)) : status;
}

StoreStatus VariantSettingsKey::deleteValue(const QString& name) {
    StoreStatus status = checkWritable(name);
    if (!status.ok())
        return status;
    // Existence is checked here, so remove only ever sees a value that is there, and a missing one
    // reports ValueNotFound.
    StoreResult<QVariant> found = fetch(name);
    if (!found.ok())
        return found.status();
    if (!found.value().isValid())
        return {StoreFailure::ValueNotFound, name + QStringLiteral(": no such value")};
    return remove(name);
}

StoreStatus VariantSettingsKey::close() {
    if (closed_)
        return {};
    // The flag is set before finish runs, so finish is called at most once even if it fails, and a
    // later close returns success.
    closed_ = true;
    return finish();
}

} // namespace quillo
