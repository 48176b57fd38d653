/*
 * An in-memory settings store for tests: the store holds one shared Contents, and every MemoryKey
 * it opens works on that same Contents, so a write through one key is seen by other keys and by
 * keyExists and names. Names are compared through FoldValueName, so one value keeps a single entry
 * whatever its spelling. Test hooks in Contents make opens, reads or writes fail: the typed reads
 * check failingReads, and put and remove check failingWrites.
 */
#include "platform/memory_settings_store.h"

#include <algorithm>

#include "platform/variant_settings_key.h"

namespace quillo {

namespace {

bool SameName(const QString& a, const QString& b) {
    return FoldValueName(a) == FoldValueName(b);
}

bool ListsName(const QStringList& names, const QString& name) {
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& listed) { return SameName(listed, name); });
}

StoreStatus InjectedFailure(const QString& name) {
    return {StoreFailure::IoError, name + QStringLiteral(": failure injected by the test")};
}

class MemoryKey final : public VariantSettingsKey {
public:
    MemoryKey(std::shared_ptr<MemorySettingsStore::Contents> contents, bool writable)
        : VariantSettingsKey(writable)
        , contents_(std::move(contents)) {}
    ~MemoryKey() override { (void)close(); }

    // An injected read failure leaves the value visible to valueExists, as a value that exists
    // but cannot be read.
    StoreResult<quint32> readDword(const QString& name) const override {
        if (ListsName(contents_->failingReads, name))
            return {InjectedFailure(name), 0U};
        return VariantSettingsKey::readDword(name);
    }
    StoreResult<QString> readText(const QString& name) const override {
        if (ListsName(contents_->failingReads, name))
            return {InjectedFailure(name), QString()};
        return VariantSettingsKey::readText(name);
    }
    StoreResult<QByteArray> readBinary(const QString& name) const override {
        if (ListsName(contents_->failingReads, name))
            return {InjectedFailure(name), QByteArray()};
        return VariantSettingsKey::readBinary(name);
    }

protected:
    // Linear search for the first entry whose folded name matches; a missing name gives an empty
    // QVariant.
    StoreResult<QVariant> fetch(const QString& name) const override {
        for (const auto& [stored, value] : contents_->values) {
            if (SameName(stored, name))
                return value;
        }
        return QVariant();
    }

    StoreStatus put(const QString& name, const QVariant& value) override {
        if (ListsName(contents_->failingWrites, name))
            return InjectedFailure(name);
        // Updating in place keeps the first spelling and position: writing "Email" after "email"
        // changes the value, and names() still lists "email". Only a new name is appended, so
        // names() stays oldest first.
        for (auto& [stored, old] : contents_->values) {
            if (SameName(stored, name)) {
                old = value;
                return {};
            }
        }
        contents_->values.append({name, value});
        return {};
    }

    StoreStatus remove(const QString& name) override {
        if (ListsName(contents_->failingWrites, name))
            return InjectedFailure(name);
        // Drops every matching entry; removing a name that is not stored still succeeds and
        // changes nothing.
        contents_->values.removeIf([&](const auto& entry) { return SameName(entry.first, name); });
        return {};
    }

    // Nothing to flush: put and remove have already changed the shared contents.
    StoreStatus finish() override { return {}; }

private:
    std::shared_ptr<MemorySettingsStore::Contents> contents_;
};

} // namespace

MemorySettingsStore::MemorySettingsStore()
    : contents_(std::make_shared<Contents>()) {}

StoreResult<std::unique_ptr<SettingsKey>> MemorySettingsStore::openKey(KeyAccess access) {
    // Checked before the existence test, so an injected failure also stops the open that would
    // create the key.
    if (contents_->failOpens)
        return StoreStatus(StoreFailure::AccessDenied, QStringLiteral("opening injected to fail"));
    if (!contents_->keyExists) {
        if (access != KeyAccess::ReadWriteCreate)
            return StoreStatus(StoreFailure::KeyNotFound, QStringLiteral("no such key"));
        contents_->keyExists = true;
    }
    return std::unique_ptr<SettingsKey>(
        std::make_unique<MemoryKey>(contents_, access != KeyAccess::ReadOnly));
}

bool MemorySettingsStore::keyExists() const {
    return contents_->keyExists;
}

QStringList MemorySettingsStore::names() const {
    QStringList names;
    for (const auto& entry : contents_->values)
        names.append(entry.first);
    return names;
}

// The failing lists are only appended to and never cleared, so a name added once fails for the
// rest of the test.
void MemorySettingsStore::failReadsOf(const QString& name) {
    contents_->failingReads.append(name);
}

void MemorySettingsStore::failWritesOf(const QString& name) {
    contents_->failingWrites.append(name);
}

void MemorySettingsStore::failOpens() {
    contents_->failOpens = true;
}

} // namespace quillo
