// Loading and saving the preferences, the per-account values and the window sizes, against the
// in-memory store (values of any type can be planted, single reads and writes made to fail) and,
// where the file matters, the settings file. The remembered password with a vault is tested here
// against one in memory; tests/platform/keychain/ does it against a real keyring.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/autorun.h"
#include "platform/file_settings_store.h"
#include "platform/folders.h"
#include "platform/memory_settings_store.h"
#include "prefs/language_detect.h"
#include "prefs/settings.h"
#include "support/memory_password_vault.h"
#include "support/temp_home.h"

namespace quillo {
namespace {

const QString kAlice = QStringLiteral("alice@quillo.test");

// A stored value: exactly one of the three types.
struct Planted {
    QString name;
    QVariant value; // uint: 32-bit integer, QString: text, QByteArray: binary
};

// Opens the key with ReadWriteCreate, so planting into an empty store creates it. Values are
// written in list order, so a later entry with a name already planted overwrites the earlier one;
// the tests use this to replace a single FullStore value. A failed ASSERT here ends only this
// helper, but the test is still marked failed.
void Plant(SettingsStore& store, const QList<Planted>& values) {
    auto key = std::move(store.openKey(KeyAccess::ReadWriteCreate)).value();
    ASSERT_NE(key, nullptr);
    for (const Planted& planted : values) {
        StoreStatus written;
        // The value's type picks the write: uint becomes a 32-bit value and QString becomes text.
        // Anything else, QByteArray included, is written as binary.
        if (planted.value.typeId() == QMetaType::UInt)
            written = key->writeDword(planted.name, planted.value.toUInt());
        else if (planted.value.typeId() == QMetaType::QString)
            written = key->writeText(planted.name, planted.value.toString());
        else
            written = key->writeBinary(planted.name, planted.value.toByteArray());
        ASSERT_TRUE(written.ok()) << planted.name.toStdString();
    }
}

// fromValue<quint32> gives a QVariant of type UInt. Plant writes that as a 32-bit value, and it
// compares equal to what Stored returns for a dword.
QVariant Dword(quint32 value) {
    return QVariant::fromValue(value);
}

// The stored value of name in any spelling, as a QVariant of its type; invalid when missing.
QVariant Stored(SettingsStore& store, const QString& name) {
    // Opens read-only. If the store cannot be opened or has no key, the key is null and an invalid
    // QVariant comes back.
    auto key = std::move(store.openKey(KeyAccess::ReadOnly)).value();
    if (!key || !key->valueExists(name))
        return {};
    // The reads are tried as dword, then text, then binary. This relies on a read of the wrong
    // type failing, so the first read that succeeds tells the stored type.
    if (StoreResult<quint32> dword = key->readDword(name); dword.ok())
        return Dword(dword.value());
    if (StoreResult<QString> text = key->readText(name); text.ok())
        return text.value();
    return key->readBinary(name).value();
}

// Each test gets a fresh temp home, an empty in-memory store and default-constructed settings.
// load() and Save() always pass these same members.
class SettingsTest : public ::testing::Test {
protected:
    // This overload takes no vault, so the password goes only through the store.
    void load() { LoadSettings(store_, settings_, demographic_, session_); }
    StoreStatus Save() { return SaveSettings(store_, settings_, demographic_, session_); }

    // Declared first, so it is constructed before the store and settings and destroyed after them.
    test::TempHome home_; // the autostart entry is looked up in it
    MemorySettingsStore store_;
    Settings settings_;
    Demographics demographic_;
    SessionState session_;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaults) {
    // Loads from a store that has never been written.
    load();
    EXPECT_FALSE(store_.keyExists()); // loading creates nothing
    for (const std::atomic<bool>* on :
         {&settings_.AutoUpdate, &settings_.ShowLastMsg, &settings_.RememberWindowSize,
          &settings_.RememberMainWindowSize, &settings_.ShowDemoGraphics})
        EXPECT_TRUE(*on);
    for (const std::atomic<bool>* off :
         {&settings_.AutoDetectLanguage, &settings_.AutoSignin, &settings_.Autorun,
          &settings_.HideOffline, &settings_.TurnOffNotify, &settings_.RememberSignin,
          &settings_.ShowStatus, &settings_.AutoClearHistory, &settings_.DisableChatLog,
          &settings_.DesktopNotify})
        EXPECT_FALSE(*off);
    for (const SharedText* empty :
         {&settings_.CurrentLang, &session_.Email, &session_.Password, &demographic_.Gender,
          &demographic_.Age, &demographic_.Education, &demographic_.AnnualHouseHold})
        EXPECT_TRUE(empty->get().isEmpty());
    // Language and country are not among the stored values. Loading fills them from detection.
    EXPECT_EQ(demographic_.Language.get(), DetectLanguage());
    EXPECT_EQ(demographic_.Country.get(), DetectCountry());
}

// Every stored value set away from its default, so a field that falls back shows.
QList<Planted> FullStore() {
    // AutoDetectLanguage is stored as 0 so that CurrentLang is loaded rather than skipped. The
    // password holds '=' and a newline so the file format's escaping is exercised. Autorun is 1
    // but has no effect without an autostart entry.
    return {
        {QStringLiteral("Auto signin"), Dword(1)},
        {QStringLiteral("Remember signin"), Dword(1)},
        {QStringLiteral("Email"), QStringLiteral("alice@quillo.test")},
        {QStringLiteral("Password"), QStringLiteral("pa=ss\nword")},
        {QStringLiteral("AutoDetectLanguage"), Dword(0)},
        {QStringLiteral("CurrentLang"), QStringLiteral("Deutsch.lang")},
        {QStringLiteral("Autorun"), Dword(1)},
        {QStringLiteral("AutoUpdate"), Dword(0)},
        {QStringLiteral("ShowDemoGraphics"), Dword(1)},
        {QStringLiteral("ShowLastMsg"), Dword(0)},
        {QStringLiteral("Gender"), QStringLiteral("F")},
        {QStringLiteral("Age"), QStringLiteral("25-34")},
        {QStringLiteral("Education"), QStringLiteral("College")},
        {QStringLiteral("AnnualHouseHold"), QStringLiteral("50k")},
        {QStringLiteral("AutoClearHistory"), Dword(1)},
        {QStringLiteral("hideoffline"), Dword(1)},
        {QStringLiteral("Turnoffnotify"), Dword(1)},
        {QStringLiteral("RememberWindowSize"), Dword(0)},
        {QStringLiteral("RememberMainWindowSize"), Dword(0)},
        {QStringLiteral("DisableChatLog"), Dword(1)},
        {QStringLiteral("DesktopNotify"), Dword(1)},
    };
}

// What LoadSettings gives for FullStore(), the one field skippedName leaves at its default.
void ExpectFullStoreLoaded(const Settings& s, const Demographics& d, const SessionState& session,
                           const QString& skippedName) {
    // A field named by skippedName must hold its default. For example, AutoUpdate is stored as 0
    // and would load false. Skipped, it falls back to its default true, so the expected value
    // equals is("AutoUpdate"). Fields whose default is false compare with the negation instead.
    const auto is = [&](const char* name) { return skippedName == QLatin1String(name); };
    EXPECT_EQ(s.AutoSignin, !is("Auto signin"));
    EXPECT_EQ(s.RememberSignin, !is("Remember signin"));
    EXPECT_EQ(session.Email.get(), is("Email") ? QString() : kAlice);
    EXPECT_EQ(session.Password.get(), is("Password") ? QString() : QStringLiteral("pa=ss\nword"));
    EXPECT_FALSE(s.AutoDetectLanguage);
    EXPECT_EQ(s.CurrentLang.get(), is("CurrentLang") ? QString() : QStringLiteral("Deutsch.lang"));
    EXPECT_FALSE(s.Autorun); // no autostart entry, whatever was stored
    EXPECT_EQ(s.AutoUpdate, is("AutoUpdate"));
    EXPECT_TRUE(s.ShowDemoGraphics);
    EXPECT_EQ(s.ShowLastMsg, is("ShowLastMsg"));
    EXPECT_EQ(d.Gender.get(), is("Gender") ? QString() : QStringLiteral("F"));
    EXPECT_EQ(d.Age.get(), is("Age") ? QString() : QStringLiteral("25-34"));
    EXPECT_EQ(d.Education.get(), is("Education") ? QString() : QStringLiteral("College"));
    EXPECT_EQ(d.AnnualHouseHold.get(), is("AnnualHouseHold") ? QString() : QStringLiteral("50k"));
    EXPECT_EQ(s.AutoClearHistory, !is("AutoClearHistory"));
    EXPECT_EQ(s.HideOffline, !is("hideoffline"));
    EXPECT_EQ(s.TurnOffNotify, !is("Turnoffnotify"));
    EXPECT_EQ(s.RememberWindowSize, is("RememberWindowSize"));
    EXPECT_EQ(s.RememberMainWindowSize, is("RememberMainWindowSize"));
    EXPECT_EQ(s.DisableChatLog, !is("DisableChatLog"));
    EXPECT_EQ(s.DesktopNotify, !is("DesktopNotify"));
    EXPECT_EQ(d.Language.get(), DetectLanguage());
    EXPECT_EQ(d.Country.get(), DetectCountry());
}

TEST_F(SettingsTest, LoadsEveryStoredValue) {
    Plant(store_, FullStore());
    load();
    ExpectFullStoreLoaded(settings_, demographic_, session_, QString());
}

// Each case spoils one value and expects only that field at its default. This shows that loading
// reads every value on its own instead of stopping at the first failure. The cases mix text for a
// dword, a dword for text, binary for text and a read that fails outright.
TEST(SettingsLoad, UnreadableValueIsSkippedAndTheRestLoads) {
    const struct {
        const char* name;
        QVariant wrong; // planted over the good value; invalid: the read fails instead
    } cases[] = {
        {"Auto signin", QStringLiteral("1")}, // the first value read
        {"Email", Dword(7)},
        {"CurrentLang", QByteArray("x")},
        {"ShowLastMsg", QStringLiteral("0")},
        {"Gender", Dword(1)},
        {"hideoffline", QVariant()},
        {"DisableChatLog", QByteArray(4, '\1')}, // the last value read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home, store and settings for each case, so a planted value or a failReadsOf from
        // one case cannot carry into the next.
        test::TempHome home;
        MemorySettingsStore store;
        Plant(store, FullStore());
        // Because Plant overwrites by name, this replaces the good FullStore value of the same
        // name.
        if (c.wrong.isValid())
            Plant(store, {{QString::fromLatin1(c.name), c.wrong}});
        else
            store.failReadsOf(QString::fromLatin1(c.name));
        Settings settings;
        Demographics demographic;
        SessionState session;
        LoadSettings(store, settings, demographic, session);
        ExpectFullStoreLoaded(settings, demographic, session, QString::fromLatin1(c.name));
    }
}

TEST_F(SettingsTest, StoreThatCannotBeOpenedLoadsDefaults) {
    Plant(store_, FullStore());
    // Every open now fails, so none of the planted values can be read.
    store_.failOpens();
    load();
    EXPECT_TRUE(settings_.AutoUpdate);
    // FullStore holds 1 here, so false shows that the default was kept.
    EXPECT_FALSE(settings_.AutoSignin);
    EXPECT_TRUE(settings_.ShowDemoGraphics);
    EXPECT_EQ(demographic_.Language.get(), DetectLanguage());
}

TEST_F(SettingsTest, AutorunComesFromTheAutostartEntry) {
    const struct {
        quint32 stored;
        bool registered;
    } cases[] = {{1, false}, {0, true}, {1, true}};
    for (const auto& c : cases) {
        // The loop reuses the fixture's store, and each pass overwrites Autorun.
        Plant(store_, {{QStringLiteral("Autorun"), Dword(c.stored)}});
        // The entry goes under the fixture's temp home, which is where loading looks it up.
        SetAutorun(c.registered, QStringLiteral("/usr/bin/quillo"));
        load();
        EXPECT_EQ(settings_.Autorun, c.registered) << "stored " << c.stored;
    }
}

TEST_F(SettingsTest, DetectedLanguageSkipsTheStoredOne) {
    Plant(store_, {{QStringLiteral("AutoDetectLanguage"), Dword(1)},
                   {QStringLiteral("CurrentLang"), QStringLiteral("Deutsch.lang")}});
    load();
    EXPECT_TRUE(settings_.AutoDetectLanguage);
    // With detection on, the stored language is not loaded, even though it exists.
    EXPECT_TRUE(settings_.CurrentLang.get().isEmpty());
}

TEST_F(SettingsTest, MissingDemographicValueAsksForThem) {
    // Stored empty strings still count as present.
    Plant(store_, {{QStringLiteral("ShowDemoGraphics"), Dword(0)},
                   {QStringLiteral("Gender"), QString()},
                   {QStringLiteral("Age"), QString()},
                   {QStringLiteral("Education"), QString()},
                   {QStringLiteral("AnnualHouseHold"), QString()}});
    load();
    EXPECT_FALSE(settings_.ShowDemoGraphics); // all four exist, empty or not

    {
        // The block ends the key handle's lifetime before the next load opens the store again.
        auto key = std::move(store_.openKey(KeyAccess::ReadWrite)).value();
        // With one of the four demographic values gone, loading sets ShowDemoGraphics back on,
        // although the stored value is still 0.
        ASSERT_TRUE(key->deleteValue(QStringLiteral("Education")).ok());
    }
    load();
    EXPECT_TRUE(settings_.ShowDemoGraphics);
}

TEST_F(SettingsTest, SaveWritesEveryValueInOrder) {
    session_.Email.set(kAlice);
    settings_.RememberSignin = true;
    // Everything else is saved from its default.
    ASSERT_TRUE(Save().ok());
    // names() gives the order of writing. The save order differs from FullStore's: DisableChatLog
    // and DesktopNotify come before the window flags, and the chat window flag is written as
    // "RememberwindowSize" with a lower-case w.
    EXPECT_EQ(store_.names(), QStringList({"Auto signin",
                                           "Remember signin",
                                           "Email",
                                           "Password",
                                           "AutoDetectLanguage",
                                           "CurrentLang",
                                           "Autorun",
                                           "AutoUpdate",
                                           "ShowDemoGraphics",
                                           "ShowLastMsg",
                                           "Gender",
                                           "Age",
                                           "Education",
                                           "AnnualHouseHold",
                                           "AutoClearHistory",
                                           "hideoffline",
                                           "Turnoffnotify",
                                           "DisableChatLog",
                                           "DesktopNotify",
                                           "RememberwindowSize",
                                           "RememberMainWindowSize"}));
    // With RememberSignin on, the session's address is stored as it is.
    EXPECT_EQ(Stored(store_, QStringLiteral("Email")), QVariant(kAlice));
    EXPECT_EQ(Stored(store_, QStringLiteral("Remember signin")), Dword(1));
}

TEST_F(SettingsTest, ForgottenCredentialsAreSavedEmpty) {
    Plant(store_, {{QStringLiteral("Email"), kAlice},
                   {QStringLiteral("Password"), QStringLiteral("secret")}});
    session_.Email.set(kAlice);
    session_.Password.set(QStringLiteral("secret"));
    // Not remembered, so the save must overwrite the stored address and password.
    settings_.RememberSignin = false;
    ASSERT_TRUE(Save().ok());
    // Both are kept as empty text values rather than deleted. Stored returns an invalid QVariant
    // for a deleted value, which would not compare equal.
    EXPECT_EQ(Stored(store_, QStringLiteral("Email")), QVariant(QString()));
    EXPECT_EQ(Stored(store_, QStringLiteral("Password")), QVariant(QString()));
    EXPECT_EQ(session_.Password.get(), QStringLiteral("secret")); // only the store forgets
}

TEST_F(SettingsTest, SaveStopsAtTheFirstFailingWrite) {
    // The failure is registered in lower case, yet it stops the write of "AutoDetectLanguage". So
    // the memory store matches value names without regard to case.
    store_.failWritesOf(QStringLiteral("autodetectlanguage"));
    const StoreStatus saved = Save();
    EXPECT_EQ(saved.failure(), StoreFailure::IoError);
    // AutoDetectLanguage is the fifth value written, so only the four before it reach the store,
    // and nothing after it is attempted.
    EXPECT_EQ(store_.names(), QStringList({"Auto signin", "Remember signin", "Email", "Password"}));
}

// Planted as "RememberWindowSize" but saved as "RememberwindowSize". Since the file store matches
// names regardless of case, the save must replace the one entry instead of adding a second.
TEST(SettingsFileRoundTrip, WindowSizeFlagKeepsOneValueUnderBothSpellings) {
    test::TempHome home;
    // The path is taken from the callback, so it resolves inside the temp home set up on the line
    // above.
    FileSettingsStore store([] { return SettingsFilePath(); });
    Plant(store, {{QStringLiteral("RememberWindowSize"), Dword(0)}});
    Settings settings;
    Demographics demographic;
    SessionState session;
    LoadSettings(store, settings, demographic, session);
    EXPECT_FALSE(settings.RememberWindowSize);

    ASSERT_TRUE(SaveSettings(store, settings, demographic, session).ok());
    QFile file(SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lowercasing makes the count cover both spellings of the name.
    const QByteArray contents = file.readAll().toLower();
    EXPECT_EQ(contents.count("rememberwindowsize="), 1) << contents.constData();
    // Checks the exact line: its own line, with the dword written as eight hex digits.
    EXPECT_TRUE(contents.contains("\nrememberwindowsize=dword:00000000\n"));

    Settings reloaded;
    // Reloading reads the entry that was written under the other spelling.
    LoadSettings(store, reloaded, demographic, session);
    EXPECT_FALSE(reloaded.RememberWindowSize);
}

const QString kBob = QStringLiteral("bob@quillo.test");

TEST(SettingsPasswordVault, SavePutsThePasswordInTheVaultOrElseInTheFile) {
    using Entries = QMap<QString, QString>;
    // Each case gives the session and flag to save, the address the file held before, the vault
    // before and after, and whether the vault answers. The last two fields are the expected file
    // password and the expected noKeyring result.
    const struct {
        const char* what;
        bool remember;
        QString email; // session's
        QString password;
        QString storedEmail; // the account the file remembered before
        Entries before;      // in the vault
        // false makes the vault behave as if there were no keyring.
        bool answering;
        QString filePassword; // expected
        Entries after;
        bool noKeyring;
    } cases[] = {
        {"remembered: into the vault, not the file",
         true,
         kAlice,
         "n3w",
         kAlice,
         {{kAlice, "old"}, {kBob, "bobs"}},
         true,
         "",
         {{kAlice, "n3w"}, {kBob, "bobs"}},
         false},
        {"no keyring: the file keeps it", true, kAlice, "n3w", kAlice, {}, false, "n3w", {}, true},
        {"empty password: the vault keeps what it has",
         true,
         kAlice,
         "",
         kAlice,
         {{kAlice, "old"}},
         true,
         "",
         {{kAlice, "old"}},
         false},
        {"no address: remembered nowhere", true, "", "n3w", "", {}, true, "", {}, false},
        {"another account: the one before is forgotten",
         true,
         kBob,
         "bobs",
         kAlice,
         {{kAlice, "old"}},
         true,
         "",
         {{kBob, "bobs"}},
         false},
        // The window empties the session's address when the box is cleared.
        {"not remembered: the file's account goes",
         false,
         "",
         "",
         kAlice,
         {{kAlice, "old"}, {kBob, "bobs"}},
         true,
         "",
         {{kBob, "bobs"}},
         false},
        {"not remembered: the session's account goes too",
         false,
         kBob,
         "bobs",
         kAlice,
         {{kAlice, "old"}, {kBob, "bobs"}},
         true,
         "",
         {},
         false},
        {"not remembered, no keyring: nothing in the file",
         false,
         kAlice,
         "n3w",
         kAlice,
         {{kAlice, "old"}},
         false,
         "",
         {{kAlice, "old"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        MemorySettingsStore store;
        // The account the file named before. The cases show a save dropping that account's vault
        // entry when it changes accounts or forgets the sign-in.
        Plant(store, {{QStringLiteral("Email"), c.storedEmail}});
        test::MemoryPasswordVault vault;
        vault.entries = c.before;
        vault.answering = c.answering;
        Settings settings;
        settings.RememberSignin = c.remember;
        Demographics demographic;
        SessionState session;
        session.Email.set(c.email);
        session.Password.set(c.password);
        PasswordKeeping keeping{.noKeyring = !c.noKeyring}; // set anew by every save

        ASSERT_TRUE(SaveSettings(store, settings, demographic, session, &vault, &keeping).ok());
        EXPECT_EQ(Stored(store, QStringLiteral("Password")), QVariant(c.filePassword));
        // When not remembered, the address is stored empty whatever the session holds.
        EXPECT_EQ(Stored(store, QStringLiteral("Email")), QVariant(c.remember ? c.email : ""));
        EXPECT_EQ(vault.entries, c.after);
        EXPECT_EQ(keeping.noKeyring, c.noKeyring);
    }
}

TEST(SettingsPasswordVault, LoadTakesTheFilesPasswordBeforeTheVaults) {
    // Each case sets the stored remember flag and the file's password, and whether the vault
    // answers. It gives the expected password, the expected number of vault reads and the expected
    // noKeyring.
    const struct {
        const char* what;
        quint32 remember;
        QString filePassword;
        bool answering;
        QString password; // expected
        // How many times the vault was asked for a password.
        int reads;
        bool noKeyring;
    } cases[] = {
        {"a password in the file wins", 1, "plain", true, "plain", 0, false},
        {"none in the file: the vault's", 1, "", true, "vaulted", 1, false},
        {"no keyring: none", 1, "", false, "", 1, true},
        {"not remembered: the vault is not asked", 0, "", true, "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempHome home;
        MemorySettingsStore store;
        Plant(store, {{QStringLiteral("Remember signin"), Dword(c.remember)},
                      {QStringLiteral("Email"), kAlice},
                      {QStringLiteral("Password"), c.filePassword}});
        test::MemoryPasswordVault vault;
        vault.entries = {{kAlice, QStringLiteral("vaulted")}};
        vault.answering = c.answering;
        Settings settings;
        Demographics demographic;
        SessionState session;
        // As in the save test, started at the opposite of the expected value.
        PasswordKeeping keeping{.noKeyring = !c.noKeyring};

        LoadSettings(store, settings, demographic, session, &vault, &keeping);
        // The address is loaded in every case, including when the sign-in is not remembered.
        EXPECT_EQ(session.Email.get(), kAlice);
        EXPECT_EQ(session.Password.get(), c.password);
        EXPECT_EQ(vault.reads, c.reads);
        EXPECT_EQ(keeping.noKeyring, c.noKeyring);
    }

    // Without the password of the account the file names, the vault has none to give.
    test::TempHome home;
    // The file names bob, but the vault holds only alice's password.
    MemorySettingsStore store;
    Plant(store, {{QStringLiteral("Remember signin"), Dword(1)}, {QStringLiteral("Email"), kBob}});
    test::MemoryPasswordVault vault;
    vault.entries = {{kAlice, QStringLiteral("vaulted")}};
    Settings settings;
    Demographics demographic;
    SessionState session;
    PasswordKeeping keeping;
    LoadSettings(store, settings, demographic, session, &vault, &keeping);
    EXPECT_TRUE(session.Password.get().isEmpty());
    // The vault was reached and simply had no entry, so no missing keyring is reported.
    EXPECT_FALSE(keeping.noKeyring);
}

// An older file's plain password, through a keyring that is missing at first and then back.
TEST(SettingsPasswordVault, PlainPasswordLeavesTheFileOnceAKeyringAnswers) {
    test::TempHome home;
    // A file-backed store, so the plain password really sits in the settings file.
    FileSettingsStore store([] { return SettingsFilePath(); });
    Plant(store, {{QStringLiteral("Remember signin"), Dword(1)},
                  {QStringLiteral("Email"), kAlice},
                  {QStringLiteral("Password"), QStringLiteral("pa=ss\nword")}});
    // Looks only for the part before the newline, so the check does not depend on how the file
    // writes the newline.
    const auto fileHolds = [](const QByteArray& text) {
        QFile file(SettingsFilePath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
    };
    test::MemoryPasswordVault vault;
    vault.answering = false;
    // Each round loads into fresh settings but shares the store and vault with the others, so it
    // sees what the previous save left. Each round must still yield the same password.
    const auto loadAndSave = [&] {
        Settings settings;
        Demographics demographic;
        SessionState session;
        PasswordKeeping keeping;
        LoadSettings(store, settings, demographic, session, &vault, &keeping);
        EXPECT_EQ(session.Password.get(), QStringLiteral("pa=ss\nword"));
        EXPECT_TRUE(SaveSettings(store, settings, demographic, session, &vault, &keeping).ok());
        return keeping;
    };

    // First round: the vault does not answer, so the password stays in the file and the vault
    // stays empty.
    EXPECT_TRUE(loadAndSave().noKeyring);
    EXPECT_TRUE(fileHolds("pa=ss"));
    EXPECT_TRUE(vault.entries.isEmpty());

    vault.answering = true;
    // Second round: the password read from the file is moved into the vault and taken out of the
    // file.
    EXPECT_FALSE(loadAndSave().noKeyring);
    EXPECT_FALSE(fileHolds("pa=ss"));
    EXPECT_EQ(vault.entries, (QMap<QString, QString>{{kAlice, QStringLiteral("pa=ss\nword")}}));
    // Third round: the file has no password now, so loading takes it from the vault and saving
    // puts it back there.
    EXPECT_FALSE(loadAndSave().noKeyring); // now read from the vault, and stored again
    EXPECT_FALSE(fileHolds("pa=ss"));
}

TEST_F(SettingsTest, ConsentIsPerAccount) {
    settings_.ShowStatus = true;
    // Asks for an account never seen before.
    StoreResult<bool> first = ReadAccountConsent(store_, kAlice, settings_);
    ASSERT_TRUE(first.ok());
    // An unseen account reads as consent.
    EXPECT_TRUE(first.value());
    EXPECT_TRUE(settings_.ShowStatus); // never seen: left as it was
    EXPECT_TRUE(store_.keyExists());   // the key is created for the answer to come

    ASSERT_TRUE(WriteAccountConsent(store_, kAlice, false).ok());
    // The upper-case local part still finds alice's answer.
    StoreResult<bool> again =
        ReadAccountConsent(store_, QStringLiteral("ALICE@quillo.test"), settings_);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value());
    // A stored answer is copied into ShowStatus, unlike the unseen case above.
    EXPECT_FALSE(settings_.ShowStatus);

    // Bob has never been seen, so his answer reads as true even though alice's is false.
    EXPECT_TRUE(ReadAccountConsent(store_, QStringLiteral("bob@quillo.test"), settings_).value());

    // A value that cannot be read is an error for the caller; ShowStatus stays.
    Plant(store_, {{kAlice, QStringLiteral("yes")}});
    settings_.ShowStatus = true;
    StoreResult<bool> broken = ReadAccountConsent(store_, kAlice, settings_);
    EXPECT_EQ(broken.status().failure(), StoreFailure::wrongType);
    // On error the value is false, and ShowStatus keeps the true set just before.
    EXPECT_FALSE(broken.value());
    EXPECT_TRUE(settings_.ShowStatus);
}

TEST_F(SettingsTest, StatusPostedTodayLastsOneCalendarDay) {
    const QDate day(2009, 6, 15);
    EXPECT_FALSE(WasStatusPostedToday(store_, kAlice, day).value());
    // Unlike ReadAccountConsent, this read does not create the key.
    EXPECT_FALSE(store_.keyExists()); // asking creates nothing
    ASSERT_TRUE(MarkStatusPostedToday(store_, kAlice, day).ok());

    // The day is stored as binary under "Lastday" followed by the address.
    EXPECT_EQ(Stored(store_, QStringLiteral("Lastday") + kAlice),
              QVariant(QByteArray::fromHex("000000006085e340")));
    EXPECT_TRUE(WasStatusPostedToday(store_, kAlice, day).value());
    // The mark holds only for the day it was made.
    EXPECT_FALSE(WasStatusPostedToday(store_, kAlice, day.addDays(1)).value());
    // The mark belongs to one account only.
    EXPECT_FALSE(WasStatusPostedToday(store_, QStringLiteral("bob@quillo.test"), day).value());

    // The same name planted as a dword makes the read fail.
    Plant(store_, {{QStringLiteral("Lastday") + kAlice, Dword(1)}});
    StoreResult<bool> broken = WasStatusPostedToday(store_, kAlice, day);
    EXPECT_EQ(broken.status().failure(), StoreFailure::wrongType);
    EXPECT_FALSE(broken.value());
}

TEST_F(SettingsTest, WindowSizesAreStoredAndRead) {
    // With no key, both sides read as 0.
    EXPECT_EQ(LoadChatWindowSize(store_).value(), WindowSize{}); // no key
    ASSERT_TRUE(SaveChatWindowSize(store_, 640, 480).ok());
    // A zero height is stored and read back as it is; the rules below treat it as no height.
    ASSERT_TRUE(SaveMainWindowSize(store_, 300, 0).ok());
    EXPECT_EQ(LoadChatWindowSize(store_).value(), (WindowSize{640, 480}));
    EXPECT_EQ(LoadMainWindowSize(store_).value(), (WindowSize{300, 0}));
    // The chat window uses the i-prefixed names, and the main window the m-prefixed ones.
    EXPECT_EQ(Stored(store_, QStringLiteral("iHeight")), Dword(480));
    EXPECT_EQ(Stored(store_, QStringLiteral("mwidth")), Dword(300));

    // Only the width is spoiled.
    Plant(store_, {{QStringLiteral("iwidth"), QStringLiteral("640")}});
    StoreResult<WindowSize> broken = LoadChatWindowSize(store_);
    EXPECT_EQ(broken.status().failure(), StoreFailure::wrongType);
    // The height is still read after the width fails, and the width is reported as 0.
    EXPECT_EQ(broken.value(), (WindowSize{0, 480}));
    // The window then falls back to the default width.
    settings_.RememberWindowSize = true;
    // A width of 0 falls back to 620 for a 1280 screen, while the stored height of 480 is kept.
    EXPECT_EQ(ChatWindowSizeFor(store_, settings_, QSize(1280, 1024)), QSize(620, 480));
}

// A side stored as 0 or less is replaced from the screen. The expected values fit half the width
// less 20 and half the height plus 10, with integer halves. So 1280x1024 gives 620x522, and
// 1025x769 gives 512−20=492 and 384+10=394. A positive stored side is kept as it is.
TEST(WindowSizeRules, ChatWindow) {
    const struct {
        WindowSize stored;
        QSize screen;
        QSize expected;
    } cases[] = {
        {{640, 480}, {1280, 1024}, {640, 480}},
        {{0, 0}, {1280, 1024}, {620, 522}},
        {{0, 300}, {1025, 769}, {492, 300}}, // integer halves
        {{700, 0}, {1025, 769}, {700, 394}},
        {{-640, -1}, {1280, 1024}, {620, 522}}, // a damaged entry is no size
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatWindowSizeRule(c.stored, c.screen), c.expected);
}

// A stored width of 0 or less becomes 350. A stored height of 0 or less docks the window: it gets
// the screen height less 100, its left edge is the screen's right edge less the width, and its top
// is 70. For example, 1280−400=880. On the second screen the left edge is 1280+1920−350=2850 and
// the height is 1080−100=980. With a stored height the window is not moved.
TEST(WindowSizeRules, MainWindowDocksRightWithoutAStoredHeight) {
    const struct {
        WindowSize stored;
        QRect screen;
        MainWindowPlacement expected;
    } cases[] = {
        {{400, 700}, {0, 0, 1280, 1024}, {{400, 700}, false, {}}},
        {{0, 700}, {0, 0, 1280, 1024}, {{350, 700}, false, {}}},
        {{0, 0}, {0, 0, 1280, 1024}, {{350, 924}, true, {930, 70}}},
        {{400, 0}, {0, 0, 1280, 1024}, {{400, 924}, true, {880, 70}}},
        {{0, 0}, {1280, 0, 1920, 1080}, {{350, 980}, true, {2850, 70}}}, // a second screen
        {{-5, -700}, {0, 0, 1280, 1024}, {{350, 924}, true, {930, 70}}}, // a damaged entry
    };
    for (const auto& c : cases) {
        const MainWindowPlacement got = MainWindowPlacementRule(c.stored, c.screen);
        EXPECT_EQ(got.size, c.expected.size);
        EXPECT_EQ(got.move, c.expected.move);
        // The top left is compared only when a move is expected, since it is not used otherwise.
        if (c.expected.move) {
            EXPECT_EQ(got.topLeft, c.expected.topLeft);
        }
    }
}

TEST_F(SettingsTest, StoredSizesCountOnlyWhenRemembered) {
    // Sizes are stored first, so only the remember flags differ between the two halves.
    ASSERT_TRUE(SaveChatWindowSize(store_, 640, 480).ok());
    ASSERT_TRUE(SaveMainWindowSize(store_, 400, 700).ok());
    const QRect screen(0, 0, 1280, 1024);

    settings_.RememberWindowSize = true;
    settings_.RememberMainWindowSize = true;
    EXPECT_EQ(ChatWindowSizeFor(store_, settings_, screen.size()), QSize(640, 480));
    EXPECT_FALSE(MainWindowPlacementFor(store_, settings_, screen).move);

    settings_.RememberWindowSize = false;
    settings_.RememberMainWindowSize = false;
    // With the flag off, the stored 640x480 is ignored and the screen-based size for a 1280x1024
    // screen is used.
    EXPECT_EQ(ChatWindowSizeFor(store_, settings_, screen.size()), QSize(620, 522));
    const MainWindowPlacement docked = MainWindowPlacementFor(store_, settings_, screen);
    // Not remembered, the main window docks just as it does with no stored height.
    EXPECT_TRUE(docked.move);
    EXPECT_EQ(docked.size, QSize(350, 924));
}

} // namespace
} // namespace quillo
