/*
 * Implements SettingsKey's typed helpers on top of its raw value kinds, plus the day-count date
 * encoding, name folding and the choice of the platform store. Flags and signed integers are kept
 * as 32-bit dwords and dates as 8-byte binary values; a failed raw read passes its status on with
 * a fallback value.
 */
#include "platform/settings_store.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

#include "platform/file_settings_store.h"
#include "platform/folders.h"
#ifdef Q_OS_WIN
#include "platform/registry_settings_store.h"
#endif

namespace quillo {

namespace {

// 30 December 1899, day 0 of the stored dates.
constexpr qint64 kDayCountEpochJulianDay = 2415019;
// Far beyond any date the program writes; keeps the conversion to whole days defined.
constexpr double kLargestDayCount = 1.0e7;

} // namespace

// Any non-zero dword reads as true, so a stored 2 also counts as set.
StoreResult<bool> SettingsKey::readFlag(const QString& name) const {
    StoreResult<quint32> raw = readDword(name);
    if (!raw.ok())
        return {raw.status(), false};
    return raw.value() != 0;
}

StoreStatus SettingsKey::writeFlag(const QString& name, bool value) {
    return writeDword(name, value ? 1U : 0U);
}

StoreResult<qint32> SettingsKey::readInteger(const QString& name) const {
    StoreResult<quint32> raw = readDword(name);
    if (!raw.ok())
        return {raw.status(), 0};
    // The cast keeps the bits: 0xFFFFFFFF reads as -1.
    return static_cast<qint32>(raw.value());
}

StoreStatus SettingsKey::writeInteger(const QString& name, qint32 value) {
    return writeDword(name, static_cast<quint32>(value));
}

StoreResult<QDate> SettingsKey::readDate(const QString& name) const {
    StoreResult<QByteArray> raw = readBinary(name);
    if (!raw.ok())
        return {raw.status(), QDate()};
    std::optional<QDate> date = DecodeDayCount(raw.value());
    // Binary of the wrong length, or not a finite and bounded day count, is reported as wrongType.
    if (!date)
        return {StoreStatus(StoreFailure::wrongType, name + QStringLiteral(": not a date")),
                QDate()};
    return *date;
}

StoreStatus SettingsKey::writeDate(const QString& name, QDate value) {
    // An invalid date is refused before anything is written.
    if (!value.isValid())
        return {StoreFailure::wrongType, name + QStringLiteral(": not a valid date")};
    return writeBinary(name, EncodeDayCount(value));
}

QString FoldValueName(const QString& name) {
    return name.toCaseFolded();
}

QByteArray EncodeDayCount(QDate date) {
    // Example: 31 December 1899 is Julian day 2415020, stored as the double 1.0.
    const double days = static_cast<double>(date.toJulianDay() - kDayCountEpochJulianDay);
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof days);
    std::memcpy(&bits, &days, sizeof bits);
    QByteArray bytes(8, '\0');
    // The double's bits are stored little-endian, whatever the host's byte order.
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

std::optional<QDate> DecodeDayCount(const QByteArray& bytes) {
    if (bytes.size() != 8)
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    // The bound keeps the qint64 conversion and the addition in range; NaN and infinities fail
    // here too.
    if (!std::isfinite(days) || std::fabs(days) > kLargestDayCount)
        return std::nullopt;
    // The whole-day part counts toward zero, as the date-time format this mirrors defines it
    // for days before the epoch.
    const auto whole = static_cast<qint64>(std::trunc(days));
    // Example: a stored -1.5 truncates to -1, giving 29 December 1899.
    return QDate::fromJulianDay(kDayCountEpochJulianDay + whole);
}

std::unique_ptr<SettingsStore> CreateUserSettingsStore() {
#ifdef Q_OS_WIN
    return std::make_unique<RegistrySettingsStore>(
        RegistrySettingsStore::Root::CurrentUser, QStringLiteral("Software\\Rezidezo Zori Ruziva"));
#else
    // The file store is given a function that yields the path, not a fixed path.
    return std::make_unique<FileSettingsStore>([] { return SettingsFilePath(); });
#endif
}

} // namespace quillo
