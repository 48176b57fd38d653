// The settings store's registry rules, held by both the in-memory store and the settings file,
// and what only the file must get right: odd names and texts on disk, damaged lines, privacy.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/file_settings_store.h"
#include "platform/folders.h"
#include "platform/memory_settings_store.h"
#include "platform/settings_file_format.h"
#include "support/temp_home.h"

namespace quillo {
namespace {

// Opens the store's key with the given access and records a test failure, without stopping the
// test, when the open fails, printing the status detail. The value is moved out either way, so a
// failed open hands back a null key, as KeyMustExistUnlessCreated shows.
std::unique_ptr<SettingsKey> Open(SettingsStore& store, KeyAccess access) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(access);
    EXPECT_TRUE(opened.ok()) << opened.status().detail().toStdString();
    return std::move(opened).value();
}

// An unopenable file gives an empty array, so to callers a missing file and an empty one look the
// same.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT only returns from this helper: a failed open is recorded, but the calling test
// carries on. Truncate drops any earlier contents, so the file holds exactly the given bytes.
void WriteAll(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// QSettings keeps a parsed copy of each file for the process and re-reads the file only when
// its size or time changed; moving the time makes the next open read what is on disk.
void ForceReread(const QString& path) {
    // QFileDevice::setFileTime works only on an open file, hence the ReadWrite open. An hour back
    // differs from any time a write during the test could have left, so the size-or-time check
    // always sees a change.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
}

// Picks which SettingsStore implementation each rule test runs against.
enum class Backend { Memory, File };

// Each test gets a fresh fixture per backend. The file backend therefore starts with no settings
// file under a new temporary home.
class SettingsStoreRules : public ::testing::TestWithParam<Backend> {
protected:
    // Members are built before this body runs, so home_ is already in place when the file store is
    // given a callable that returns SettingsFilePath() under that home.
    SettingsStoreRules() {
        if (GetParam() == Backend::Memory)
            store_ = std::make_unique<MemorySettingsStore>();
        else
            store_ = std::make_unique<FileSettingsStore>([] { return SettingsFilePath(); });
    }

    // Closes and opens again; for the file, from what is on disk.
    std::unique_ptr<SettingsKey> Reopen(std::unique_ptr<SettingsKey>& key, KeyAccess access) {
        // The key is closed and destroyed before the store is opened again. Each test then checks
        // what survived closing, not what the open key still holds in memory.
        EXPECT_TRUE(key->close().ok());
        key.reset();
        // Only the file backend needs this. Without it the cached parse would return the same
        // values without reading the disk, and round-trip tests would pass even if the file were
        // written wrongly.
        if (GetParam() == Backend::File)
            ForceReread(SettingsFilePath());
        return Open(*store_, access);
    }

    // Declared before store_, so it is built first and destroyed last; the file store's settings
    // live under it.
    test::TempHome home_;
    std::unique_ptr<SettingsStore> store_;
};

// Before any ReadWriteCreate open, ReadOnly and ReadWrite opens both fail with KeyNotFound and a
// null key. After one create, whose key is dropped at the end of its statement, a ReadOnly open
// succeeds.
TEST_P(SettingsStoreRules, KeyMustExistUnlessCreated) {
    for (const KeyAccess access : {KeyAccess::ReadOnly, KeyAccess::ReadWrite}) {
        StoreResult<std::unique_ptr<SettingsKey>> opened = store_->openKey(access);
        EXPECT_EQ(opened.status().failure(), StoreFailure::KeyNotFound);
        EXPECT_EQ(opened.value(), nullptr);
    }
    Open(*store_, KeyAccess::ReadWriteCreate);
    EXPECT_NE(Open(*store_, KeyAccess::ReadOnly), nullptr);
}

// The two writes differ only in case, so they land on one value and the second one, false, wins.
// After reopening, an upper-case and a lower-case spelling both find it.
TEST_P(SettingsStoreRules, NamesMatchWithoutRegardToCase) {
    auto key = Open(*store_, KeyAccess::ReadWriteCreate);
    ASSERT_TRUE(key->writeFlag(QStringLiteral("RememberWindowSize"), true).ok());
    ASSERT_TRUE(key->writeFlag(QStringLiteral("RememberwindowSize"), false).ok());
    key = Reopen(key, KeyAccess::ReadWrite);

    EXPECT_TRUE(key->valueExists(QStringLiteral("REMEMBERWINDOWSIZE")));
    EXPECT_FALSE(key->readFlag(QStringLiteral("rememberwindowsize")).value());
    // One value, not two: deleting it under a third spelling leaves none.
    ASSERT_TRUE(key->deleteValue(QStringLiteral("rememberWindowSize")).ok());
    EXPECT_FALSE(key->valueExists(QStringLiteral("RememberWindowSize")));
}

// Each value is read back by a reader of another type. The four-byte binary fails readDate too,
// since a date decodes only from eight bytes (see DayCount below).
TEST_P(SettingsStoreRules, ReadOfAnotherTypeFails) {
    auto key = Open(*store_, KeyAccess::ReadWriteCreate);
    ASSERT_TRUE(key->writeText(QStringLiteral("text"), QStringLiteral("1")).ok());
    ASSERT_TRUE(key->writeDword(QStringLiteral("dword"), 1).ok());
    ASSERT_TRUE(key->writeBinary(QStringLiteral("short binary"), QByteArray(4, '\1')).ok());

    EXPECT_EQ(key->readFlag(QStringLiteral("text")).status().failure(), StoreFailure::wrongType);
    EXPECT_EQ(key->readInteger(QStringLiteral("text")).status().failure(), StoreFailure::wrongType);
    EXPECT_EQ(key->readText(QStringLiteral("dword")).status().failure(), StoreFailure::wrongType);
    EXPECT_EQ(key->readDate(QStringLiteral("dword")).status().failure(), StoreFailure::wrongType);
    EXPECT_EQ(key->readDate(QStringLiteral("short binary")).status().failure(),
              StoreFailure::wrongType);
    EXPECT_EQ(key->readText(QStringLiteral("missing")).status().failure(),
              StoreFailure::ValueNotFound);
    // A failed read still answers with the type's zero.
    EXPECT_EQ(key->readText(QStringLiteral("dword")).value(), QString());
}

// Dword, flag and integer share one 32-bit form. A dword of 7 reads as a true flag, a true flag
// reads as dword 1, and -5 comes back through the signed reader.
TEST_P(SettingsStoreRules, FlagsAndIntegersKeepTheir32Bits) {
    auto key = Open(*store_, KeyAccess::ReadWriteCreate);
    ASSERT_TRUE(key->writeDword(QStringLiteral("seven"), 7).ok());
    ASSERT_TRUE(key->writeFlag(QStringLiteral("on"), true).ok());
    ASSERT_TRUE(key->writeInteger(QStringLiteral("negative"), -5).ok());
    key = Reopen(key, KeyAccess::ReadOnly);

    EXPECT_TRUE(key->readFlag(QStringLiteral("seven")).value()); // any non-zero is true
    EXPECT_EQ(key->readDword(QStringLiteral("on")).value(), 1U);
    EXPECT_EQ(key->readInteger(QStringLiteral("negative")).value(), -5);
}

// A date is stored as binary, so readBinary sees its raw eight bytes. readDate, given the name in
// another case, decodes them back to the day.
TEST_P(SettingsStoreRules, DateIsTheDayCountDouble) {
    auto key = Open(*store_, KeyAccess::ReadWriteCreate);
    ASSERT_TRUE(key->writeDate(QStringLiteral("Lastday"), QDate(2009, 6, 15)).ok());
    key = Reopen(key, KeyAccess::ReadOnly);

    // 39979.0, little-endian.
    EXPECT_EQ(key->readBinary(QStringLiteral("Lastday")).value(),
              QByteArray::fromHex("000000006085e340"));
    EXPECT_EQ(key->readDate(QStringLiteral("LASTDAY")).value(), QDate(2009, 6, 15));
}

TEST_P(SettingsStoreRules, ReadOnlyKeyRefusesChanges) {
    // The created key is a temporary, destroyed at the end of this statement; the result of this
    // writeFlag is not checked.
    Open(*store_, KeyAccess::ReadWriteCreate)->writeFlag(QStringLiteral("kept"), true);
    auto key = Open(*store_, KeyAccess::ReadOnly);
    EXPECT_EQ(key->writeFlag(QStringLiteral("kept"), false).failure(), StoreFailure::AccessDenied);
    EXPECT_EQ(key->deleteValue(QStringLiteral("kept")).failure(), StoreFailure::AccessDenied);
    EXPECT_TRUE(key->readFlag(QStringLiteral("kept")).value());

    key = Open(*store_, KeyAccess::ReadWrite);
    // Deleting a name that was never written reports ValueNotFound even with write access.
    EXPECT_EQ(key->deleteValue(QStringLiteral("missing")).failure(), StoreFailure::ValueNotFound);
    // Once closed, the key answers that no value exists and refuses writes, even though "kept" is
    // still in the store.
    ASSERT_TRUE(key->close().ok());
    EXPECT_FALSE(key->valueExists(QStringLiteral("kept")));
    EXPECT_FALSE(key->writeFlag(QStringLiteral("kept"), false).ok());
}

// The names hold path separators, a backslash, INI-special characters, padding, control
// characters, the empty name, a non-BMP character and a lone high surrogate. The texts hold line
// breaks, quotes, escape-like sequences, an embedded nul, a lone low surrogate and DEL.
TEST_P(SettingsStoreRules, OddNamesAndTextsRoundTrip) {
    const QString names[] = {
        QStringLiteral("Auto signin"),
        QStringLiteral("alice@quillo.test"),
        QStringLiteral("Lastdayalice@quillo.test"),
        QStringLiteral("a/b"),
        QStringLiteral("a//b"),
        QStringLiteral("/a"),
        QStringLiteral("a\\b"),
        QStringLiteral("=50% #1;"),
        QStringLiteral(" padded "),
        QStringLiteral("tab\tand\nnewline"),
        QString(),
        QStringLiteral("Ünïcödé 😀"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
    };
    const QString texts[] = {
        QStringLiteral("line one\nline two\r\n"),
        QStringLiteral("a=b; c=\"d\" 'e' [f] #g"),
        QStringLiteral("back\\slash \\u0041 \\n"),
        QStringLiteral("Ünïcödé 😀 пароль"),
        QStringLiteral(" padded "),
        QString(),
        QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("inside"),
        QStringLiteral("lone ") + QChar(0xDC00) + QChar(0x7F),
    };
    auto key = Open(*store_, KeyAccess::ReadWriteCreate);
    // There are 13 names and 8 texts, so i % 8 makes names 8 to 12 reuse texts 0 to 4. For
    // example, name 10, the empty name, gets texts[2].
    for (std::size_t i = 0; i < std::size(names); ++i)
        ASSERT_TRUE(key->writeText(names[i], texts[i % std::size(texts)]).ok());
    key = Reopen(key, KeyAccess::ReadOnly);

    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        StoreResult<QString> read = key->readText(names[i]);
        ASSERT_TRUE(read.ok()) << read.status().detail().toStdString();
        EXPECT_EQ(read.value(), texts[i % std::size(texts)]);
    }
    // "a/b" and "a//b" stay two values.
    EXPECT_NE(key->readText(QStringLiteral("a//b")).value(),
              key->readText(QStringLiteral("a/b")).value());
}

// Gives each parameter a readable name, so tests show up as Memory and File.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreRules,
                         ::testing::Values(Backend::Memory, Backend::File),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return backend.param == Backend::Memory ? "Memory" : "File";
                         });

// A row whose expected date is invalid must fail to decode. An empty optional is compared through
// value_or as an invalid QDate.
TEST(DayCount, DecodesOnlyEightBytesOfAFiniteNumber) {
    const struct {
        const char* hex;
        QDate expected;
    } cases[] = {
        {"000000006085e340", QDate(2009, 6, 15)},  // 39979.0
        {"000000007885e340", QDate(2009, 6, 15)},  // 39979.75: the day part only
        {"0000000000000000", QDate(1899, 12, 30)}, // day 0
        {"000000000000f4bf", QDate(1899, 12, 29)}, // -1.25 counts toward zero
        {"000000006085e3", QDate()},               // seven bytes
        {"000000006085e34000", QDate()},           // nine bytes
        {"000000000000f87f", QDate()},             // NaN
        {"000000000000f07f", QDate()},             // infinity
        {"ffffffffffffef7f", QDate()},             // the largest double
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        const std::optional<QDate> date = DecodeDayCount(QByteArray::fromHex(c.hex));
        EXPECT_EQ(date.value_or(QDate()), c.expected);
        // Only valid dates are re-encoded. They are compared as dates, not bytes, because encoding
        // a day drops any fraction such as the .75 row's.
        if (c.expected.isValid()) {
            EXPECT_EQ(DecodeDayCount(EncodeDayCount(c.expected)), c.expected);
        }
    }
}

// Behaviour that only the file backend has: where the file lives, its permissions, and how it
// treats lines it cannot read.
class SettingsFile : public ::testing::Test {
protected:
    // QFile::permissions also reports the current user's access through the User flags. Masking
    // them out leaves only the owner, group and other bits for comparison.
    QFileDevice::Permissions PermissionsOfFile() const {
        return QFile::permissions(SettingsFilePath()) &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    test::TempHome home_;
    // Declared after home_, so the path callable always resolves inside the temporary home.
    FileSettingsStore store_{[] { return SettingsFilePath(); }};
};

// The file appears only when a key is opened with ReadWriteCreate, and under the temporary home's
// configuration path.
TEST_F(SettingsFile, LivesInTheConfigurationFolder) {
    EXPECT_EQ(SettingsFilePath(),
              home_.configPath() + QStringLiteral("/Rezidezo Zori Ruziva/settings.conf"));
    EXPECT_FALSE(QFile::exists(SettingsFilePath()));
    Open(store_, KeyAccess::ReadWriteCreate);
    EXPECT_TRUE(QFile::exists(SettingsFilePath()));
}

TEST_F(SettingsFile, StaysPrivateToItsOwner) {
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    auto key = Open(store_, KeyAccess::ReadWriteCreate);
    // Checked right after creation, so the file is already owner-only before any secret is written
    // into it.
    EXPECT_EQ(PermissionsOfFile(), ownerOnly); // before anything is written
    ASSERT_TRUE(key->writeText(QStringLiteral("Password"), QStringLiteral("secret")).ok());
    ASSERT_TRUE(key->close().ok());
    EXPECT_EQ(PermissionsOfFile(), ownerOnly);

    // Two saves in a row check that every save, not only the first, leaves the mode at owner read
    // and write.
    for (int save = 0; save < 2; ++save) {
        key = Open(store_, KeyAccess::ReadWrite);
        ASSERT_TRUE(key->writeText(QStringLiteral("Password"), QStringLiteral("other")).ok());
        ASSERT_TRUE(key->close().ok());
        EXPECT_EQ(PermissionsOfFile(), ownerOnly);
    }

    // A file opened up by hand is narrowed before the next write goes into it.
    ASSERT_TRUE(QFile::setPermissions(SettingsFilePath(),
                                      ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    // Only an open has happened, no write, yet the group and other read bits set by hand must
    // already be gone.
    key = Open(store_, KeyAccess::ReadWrite);
    EXPECT_EQ(PermissionsOfFile(), ownerOnly);
}

TEST_F(SettingsFile, DamagedLinesCostOnlyTheirOwnValue) {
    // No store has run yet, so the configuration folder is made by hand before writing the file.
    QDir().mkpath(QFileInfo(SettingsFilePath()).absolutePath());
    // One readable text, a bad escape, an unknown type tag with a CRLF ending, a line without "=",
    // the same name twice in different case, and a dword with trailing junk.
    WriteAll(SettingsFilePath(), "Gender=sz:male\n"
                                 "Age=sz:bad escape \\q\n"
                                 "Education=number:12\r\n"
                                 "no equals sign\n"
                                 "hideoffline=dword:1\n"
                                 "HIDEOFFLINE=dword:0\n"
                                 "iwidth=dword:12345678 9\n");
    auto key = Open(store_, KeyAccess::ReadWrite);
    EXPECT_EQ(key->readText(QStringLiteral("Gender")).value(), QStringLiteral("male"));
    EXPECT_EQ(key->readText(QStringLiteral("Age")).status().failure(), StoreFailure::wrongType);
    EXPECT_EQ(key->readText(QStringLiteral("Education")).status().failure(),
              StoreFailure::wrongType);
    EXPECT_EQ(key->readDword(QStringLiteral("iwidth")).status().failure(), StoreFailure::wrongType);
    EXPECT_FALSE(key->readFlag(QStringLiteral("hideoffline")).value()); // the later line wins

    // Writing something else keeps the unreadable lines as they were.
    ASSERT_TRUE(key->writeFlag(QStringLiteral("AutoUpdate"), true).ok());
    ASSERT_TRUE(key->close().ok());
    const QByteArray contents = ReadAll(SettingsFilePath());
    // The damaged lines come back byte for byte except for the line ending: Education's CRLF is
    // written back as LF.
    EXPECT_TRUE(contents.contains("\nAge=sz:bad escape \\q\n")) << contents.constData();
    EXPECT_TRUE(contents.contains("\nEducation=number:12\n")) << contents.constData();
    // The count is case-sensitive: the lower-case line is gone and one upper-case line remains, so
    // the duplicate keeps the later line's spelling.
    EXPECT_EQ(contents.count("hideoffline="), 0) << contents.constData();
    EXPECT_EQ(contents.count("HIDEOFFLINE="), 1) << contents.constData();
}

// Formatting and parsing must be inverses for a name full of INI-special characters, the empty
// name, the largest dword, binary with a nul and 0xff, and empty binary.
TEST(SettingsFileFormat, EveryLineParsesBackToItsValue) {
    QSettings::SettingsMap values;
    values.insert(EscapeValueName(QStringLiteral("a=b\n#c/d\\e%")), QStringLiteral("x\ny"));
    values.insert(EscapeValueName(QString()), QVariant::fromValue(quint32{0xFFFFFFFF}));
    values.insert(EscapeValueName(QStringLiteral("bin")), QByteArray("\0\xff", 2));
    values.insert(EscapeValueName(QStringLiteral("empty bin")), QByteArray());
    const QByteArray contents = FormatSettingsFile(values);
    // Four values give 2 + 4 = 6 line feeds. The line breaks inside the name and inside "x\ny"
    // must therefore be escaped rather than written raw.
    EXPECT_EQ(contents.count('\n'), 2 + values.size()) << contents.constData(); // 2: header
    EXPECT_EQ(ParseSettingsFile(contents), values);
}

} // namespace
} // namespace quillo
