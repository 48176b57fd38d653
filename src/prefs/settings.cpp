/*
 * Loads and saves the program's preferences in a SettingsStore key, along with window sizes,
 * per-account consent flags and the date a status was last posted. Each function that touches the
 * store opens a key of its own and finishes through CloseAfter, so the first failure is the one
 * reported and a close failure counts only when nothing else failed. LoadSettings sets defaults,
 * lays stored values over them through ValueLoader, then fills a missing password from the vault
 * and detects language and country. SaveSettings first settles the password with the vault
 * (KeepPassword), then writes every value through ValueSaver. The placement rules turn stored
 * sizes, where zero or less means none, into window geometry derived from the screen.
 */
#include "prefs/settings.h"

#include "platform/autorun.h"
#include "prefs/language_detect.h"

namespace quillo {

namespace {

// Reads single values for LoadSettings. Without a key (none stored yet) nothing exists; a value
// that exists but cannot be read leaves its field alone.
class ValueLoader {
public:
    // key may be null when the store had no key to open; Exists is then false for every name, so
    // each field keeps the value it had.
    explicit ValueLoader(const SettingsKey* key)
        : key_(key) {}

    bool Exists(const QString& name) const { return key_ != nullptr && key_->valueExists(name); }

    // A flag is read only when present, and a failed read leaves the field untouched, so it keeps
    // the default LoadSettings gave it.
    void Flag(const QString& name, std::atomic<bool>& field) const {
        if (!Exists(name))
            return;
        if (StoreResult<bool> value = key_->readFlag(name); value.ok())
            field = value.value();
    }

    // Returns whether the value exists, read or not.
    bool Text(const QString& name, SharedText& field) const {
        if (!Exists(name))
            return false;
        // An unreadable value still reports true below, so it does not count as missing to
        // LoadSettings' demographic check.
        if (StoreResult<QString> value = key_->readText(name); value.ok())
            field.set(value.value());
        return true;
    }

private:
    const SettingsKey* key_;
};

// Writes values one after another for SaveSettings until one fails; the later ones are skipped.
class ValueSaver {
public:
    // The first failing status sticks: later Flag and Text calls write nothing, and status()
    // reports that first failure.
    explicit ValueSaver(SettingsKey& key)
        : key_(key) {}

    void Flag(const QString& name, bool value) {
        if (status_.ok())
            status_ = key_.writeFlag(name, value);
    }
    void Text(const QString& name, const QString& value) {
        if (status_.ok())
            status_ = key_.writeText(name, value);
    }
    const StoreStatus& status() const { return status_; }

private:
    SettingsKey& key_;
    StoreStatus status_;
};

// For email "a@b" the read and write name is "Lastdaya@b", and the existence test uses
// "LastDaya@b".
QString LastPostName(const QString& email, bool testSpelling) {
    // One value: the existence test and the read and write spell it differently.
    return (testSpelling ? QStringLiteral("LastDay") : QStringLiteral("Lastday")) + email;
}

// The close result matters when nothing else failed (a file written at close).
StoreStatus CloseAfter(SettingsKey& key, StoreStatus status) {
    // The key is closed even when status already failed. If a write fails and the close fails too,
    // the write's failure is returned.
    StoreStatus closed = key.close();
    return status.ok() ? closed : status;
}

// Width is written before height; if the width write fails, height is skipped but the key is still
// closed.
StoreStatus SaveWindowSize(SettingsStore& store, const QString& widthName,
                           const QString& heightName, int width, int height) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadWriteCreate);
    if (!opened.ok())
        return opened.status();
    SettingsKey& key = *opened.value();
    StoreStatus status = key.writeInteger(widthName, width);
    if (status.ok())
        status = key.writeInteger(heightName, height);
    return CloseAfter(key, status);
}

// A store with no key yet is not an error: the result is an empty WindowSize. Any other open
// failure returns its status with an empty size.
StoreResult<WindowSize> LoadWindowSize(SettingsStore& store, const QString& widthName,
                                       const QString& heightName) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadOnly);
    if (!opened.ok()) {
        if (opened.status().failure() == StoreFailure::KeyNotFound)
            return WindowSize{};
        return {opened.status(), WindowSize{}};
    }
    SettingsKey& key = *opened.value();
    WindowSize size;
    StoreStatus status;
    // A value that is absent leaves its field unchanged. A failing read keeps only the first error
    // but still tries the other value, so an unreadable width with a height of 600 returns the
    // width's error alongside Height 600.
    const auto read = [&](const QString& name, int& field) {
        if (!key.valueExists(name))
            return;
        StoreResult<qint32> value = key.readInteger(name);
        if (value.ok())
            field = value.value();
        else if (status.ok())
            status = value.status();
    };
    read(widthName, size.Width);
    read(heightName, size.Height);
    // A close failure replaces the status only when both reads succeeded.
    status = CloseAfter(key, status);
    if (!status.ok())
        return {status, size};
    return size;
}

// The account whose credentials the store remembers now; empty when none or unreadable.
QString StoredEmail(SettingsStore& store) {
    // Any failure to open gives empty text, the same as no account stored.
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadOnly);
    if (!opened.ok())
        return {};
    const SettingsKey& key = *opened.value();
    const QString name = QStringLiteral("Email");
    return key.valueExists(name) ? key.readText(name).value() : QString();
}

// Puts the password where SaveSettings keeps it; returns the text of the file's "Password".
QString KeepPassword(SettingsStore& store, PasswordVault& vault, const Settings& settings,
                     const SessionState& session, PasswordKeeping& keeping) {
    // The returned text becomes the file's "Password". It is empty whenever the vault holds the
    // password, or when the password is not to be kept at all.
    const QString email = session.Email.get();
    const QString password = session.Password.get();
    const QString stored = StoredEmail(store);
    if (!settings.RememberSignin) {
        // The caller may have emptied session's address already (the window does when the box
        // is cleared), so the account the file remembers is forgotten as well.
        if (!stored.isEmpty())
            (void)vault.remove(stored);
        // When the session's address equals the stored one, its entry was already removed above.
        if (!email.isEmpty() && email != stored)
            (void)vault.remove(email);
        return {};
    }
    // A password without its address can neither be filed under it nor used to sign in.
    if (password.isEmpty() || email.isEmpty())
        return {};
    // When the vault cannot take the password, noKeyring is set and the password goes back to
    // SaveSettings to be written into the file instead.
    if (vault.write(email, password) != VaultAnswer::Done) {
        keeping.noKeyring = true;
        return password;
    }
    // The file remembers one account: the password of the one before goes with it.
    if (!stored.isEmpty() && stored != email)
        (void)vault.remove(stored);
    return {};
}

} // namespace

// Only these four flags are reset to true here; every other field keeps whatever the caller passed
// in until a stored value replaces it.
void LoadSettings(SettingsStore& store, Settings& settings, Demographics& demographic,
                  SessionState& session, PasswordVault* vault, PasswordKeeping* keeping) {
    if (keeping)
        *keeping = {};
    settings.AutoUpdate = true;
    settings.ShowLastMsg = true;
    settings.RememberWindowSize = true;
    settings.RememberMainWindowSize = true;

    // A key that cannot be opened holds nothing: every value keeps its default.
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadOnly);
    // opened owns the key and lives until the function returns, so this raw pointer is valid for
    // every load below.
    const SettingsKey* key = opened.ok() ? opened.value().get() : nullptr;
    const ValueLoader load(key);

    load.Flag(QStringLiteral("Auto signin"), settings.AutoSignin);
    load.Flag(QStringLiteral("Remember signin"), settings.RememberSignin);
    load.Text(QStringLiteral("Email"), session.Email);
    load.Text(QStringLiteral("Password"), session.Password);
    load.Flag(QStringLiteral("AutoDetectLanguage"), settings.AutoDetectLanguage);
    // With detection on, CurrentLang is not read and keeps its prior value.
    if (!settings.AutoDetectLanguage)
        load.Text(QStringLiteral("CurrentLang"), settings.CurrentLang);
    // The stored flag only records the last choice; the desktop's own entry is the truth.
    load.Flag(QStringLiteral("Autorun"), settings.Autorun);
    settings.Autorun = IsAutorunRegistered();

    load.Flag(QStringLiteral("AutoUpdate"), settings.AutoUpdate);
    load.Flag(QStringLiteral("ShowDemoGraphics"), settings.ShowDemoGraphics);
    load.Flag(QStringLiteral("ShowLastMsg"), settings.ShowLastMsg);

    const std::pair<QString, SharedText*> stored[] = {
        {QStringLiteral("Gender"), &demographic.Gender},
        {QStringLiteral("Age"), &demographic.Age},
        {QStringLiteral("Education"), &demographic.Education},
        {QStringLiteral("AnnualHouseHold"), &demographic.AnnualHouseHold},
    };
    // This runs after ShowDemoGraphics was loaded, so any demographic value missing from the store
    // turns the flag on, whatever was stored for it.
    for (const auto& [name, field] : stored) {
        if (!load.Text(name, *field))
            settings.ShowDemoGraphics = true;
    }

    load.Flag(QStringLiteral("AutoClearHistory"), settings.AutoClearHistory);
    load.Flag(QStringLiteral("hideoffline"), settings.HideOffline);
    load.Flag(QStringLiteral("Turnoffnotify"), settings.TurnOffNotify);
    load.Flag(QStringLiteral("RememberWindowSize"), settings.RememberWindowSize);
    load.Flag(QStringLiteral("RememberMainWindowSize"), settings.RememberMainWindowSize);
    load.Flag(QStringLiteral("DisableChatLog"), settings.DisableChatLog);
    load.Flag(QStringLiteral("DesktopNotify"), settings.DesktopNotify);

    const QString email = session.Email.get();
    // The vault is asked only when signin is remembered, an address is known and the file gave no
    // password. A missing keyring is reported only when keeping was supplied.
    if (vault && settings.RememberSignin && !email.isEmpty() && session.Password.get().isEmpty()) {
        const VaultRead read = vault->read(email);
        if (read.answer == VaultAnswer::Done)
            session.Password.set(read.password);
        else if (read.answer == VaultAnswer::NoKeyring && keeping)
            keeping->noKeyring = true;
    }

    // Language and country are detected afresh on every load and never read from the store.
    demographic.Language.set(DetectLanguage());
    demographic.Country.set(DetectCountry());
}

StoreStatus SaveSettings(SettingsStore& store, const Settings& settings,
                         const Demographics& demographic, const SessionState& session,
                         PasswordVault* vault, PasswordKeeping* keeping) {
    // kept is filled before the key is opened, so the caller learns about a missing keyring even
    // when the open below fails. Without a vault, the session's password goes into the file as it
    // is.
    PasswordKeeping kept;
    // The vault is asked before the key is opened: a keyring that takes its time keeps no key
    // open meanwhile.
    const QString filePassword =
        vault ? KeepPassword(store, *vault, settings, session, kept) : session.Password.get();
    if (keeping)
        *keeping = kept;

    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadWriteCreate);
    if (!opened.ok())
        return opened.status();
    SettingsKey& key = *opened.value();
    ValueSaver save(key);

    save.Flag(QStringLiteral("Auto signin"), settings.AutoSignin);
    save.Flag(QStringLiteral("Remember signin"), settings.RememberSignin);
    // Forgetting the credentials overwrites them with empty texts; the values stay.
    const bool remember = settings.RememberSignin;
    // With remember off, the address and password are both written as empty texts.
    save.Text(QStringLiteral("Email"), remember ? session.Email.get() : QString());
    save.Text(QStringLiteral("Password"), remember ? filePassword : QString());
    save.Flag(QStringLiteral("AutoDetectLanguage"), settings.AutoDetectLanguage);
    // CurrentLang is written even while detection is on, and LoadSettings then ignores it.
    save.Text(QStringLiteral("CurrentLang"), settings.CurrentLang.get());
    save.Flag(QStringLiteral("Autorun"), settings.Autorun);
    save.Flag(QStringLiteral("AutoUpdate"), settings.AutoUpdate);
    save.Flag(QStringLiteral("ShowDemoGraphics"), settings.ShowDemoGraphics);
    save.Flag(QStringLiteral("ShowLastMsg"), settings.ShowLastMsg);
    save.Text(QStringLiteral("Gender"), demographic.Gender.get());
    save.Text(QStringLiteral("Age"), demographic.Age.get());
    save.Text(QStringLiteral("Education"), demographic.Education.get());
    save.Text(QStringLiteral("AnnualHouseHold"), demographic.AnnualHouseHold.get());
    save.Flag(QStringLiteral("AutoClearHistory"), settings.AutoClearHistory);
    save.Flag(QStringLiteral("hideoffline"), settings.HideOffline);
    save.Flag(QStringLiteral("Turnoffnotify"), settings.TurnOffNotify);
    save.Flag(QStringLiteral("DisableChatLog"), settings.DisableChatLog);
    save.Flag(QStringLiteral("DesktopNotify"), settings.DesktopNotify);
    // The same value as "RememberWindowSize": names match without regard to case.
    save.Flag(QStringLiteral("RememberwindowSize"), settings.RememberWindowSize);
    save.Flag(QStringLiteral("RememberMainWindowSize"), settings.RememberMainWindowSize);

    // Reports the first failed write or, if every write succeeded, the close result.
    return CloseAfter(key, save.status());
}

// The consent value is named by the address itself. The result is true when no value exists for
// email and false when one does; only then does ShowStatus take the stored flag. A failed read
// leaves ShowStatus alone and returns its error with false.
StoreResult<bool> ReadAccountConsent(SettingsStore& store, const QString& email,
                                     Settings& settings) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadWriteCreate);
    if (!opened.ok())
        return {opened.status(), false};
    SettingsKey& key = *opened.value();
    if (!key.valueExists(email)) {
        StoreStatus closed = key.close();
        return closed.ok() ? StoreResult<bool>(true) : StoreResult<bool>(closed, true);
    }
    StoreResult<bool> consent = key.readFlag(email);
    if (consent.ok())
        settings.ShowStatus = consent.value();
    StoreStatus status = CloseAfter(key, consent.status());
    return status.ok() ? StoreResult<bool>(false) : StoreResult<bool>(status, false);
}

// The write status wins over the close status; the key is closed either way.
StoreStatus WriteAccountConsent(SettingsStore& store, const QString& email, bool on) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadWriteCreate);
    if (!opened.ok())
        return opened.status();
    SettingsKey& key = *opened.value();
    return CloseAfter(key, key.writeFlag(email, on));
}

// A missing key or missing value is not an error and gives false. Otherwise the stored date must
// equal today exactly, so a post stored yesterday gives false.
StoreResult<bool> WasStatusPostedToday(SettingsStore& store, const QString& email, QDate today) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadOnly);
    if (!opened.ok()) {
        if (opened.status().failure() == StoreFailure::KeyNotFound)
            return false;
        return {opened.status(), false};
    }
    SettingsKey& key = *opened.value();
    if (!key.valueExists(LastPostName(email, true)))
        return false;
    StoreResult<QDate> posted = key.readDate(LastPostName(email, false));
    StoreStatus status = CloseAfter(key, posted.status());
    if (!status.ok())
        return {status, false};
    return posted.value() == today;
}

// Overwrites any earlier date for this account with today, under the same name that
// WasStatusPostedToday reads.
StoreStatus MarkStatusPostedToday(SettingsStore& store, const QString& email, QDate today) {
    StoreResult<std::unique_ptr<SettingsKey>> opened = store.openKey(KeyAccess::ReadWriteCreate);
    if (!opened.ok())
        return opened.status();
    SettingsKey& key = *opened.value();
    return CloseAfter(key, key.writeDate(LastPostName(email, false), today));
}

// The chat window's size lives under "iwidth"/"iHeight", apart from the main window's
// "mwidth"/"mHeight".
StoreStatus SaveChatWindowSize(SettingsStore& store, int width, int height) {
    return SaveWindowSize(store, QStringLiteral("iwidth"), QStringLiteral("iHeight"), width,
                          height);
}

StoreStatus SaveMainWindowSize(SettingsStore& store, int width, int height) {
    return SaveWindowSize(store, QStringLiteral("mwidth"), QStringLiteral("mHeight"), width,
                          height);
}

StoreResult<WindowSize> LoadChatWindowSize(SettingsStore& store) {
    return LoadWindowSize(store, QStringLiteral("iwidth"), QStringLiteral("iHeight"));
}

StoreResult<WindowSize> LoadMainWindowSize(SettingsStore& store) {
    return LoadWindowSize(store, QStringLiteral("mwidth"), QStringLiteral("mHeight"));
}

// Each dimension falls back on its own. For a 1920x1080 screen with nothing stored the result is
// 940x550 (1920/2-20, 1080/2+10); a stored width of 800 with no height gives 800x550.
QSize ChatWindowSizeRule(WindowSize stored, QSize screen) {
    // A size of zero or less (a damaged or hand-edited entry) counts as not stored.
    return {stored.Width > 0 ? stored.Width : screen.width() / 2 - 20,
            stored.Height > 0 ? stored.Height : screen.height() / 2 + 10};
}

// A stored height means the stored size is used and the window is not moved. Without one, the
// window spans the screen height less 100 and is docked. For screen (0,0,1920,1080) with nothing
// stored this gives 350x980 at (1570,70).
MainWindowPlacement MainWindowPlacementRule(WindowSize stored, QRect screen) {
    MainWindowPlacement placement;
    const int width = stored.Width > 0 ? stored.Width : 350;
    if (stored.Height > 0) {
        placement.size = {width, stored.Height};
        return placement;
    }
    const int height = screen.height() - 100;
    placement.size = {width, height};
    placement.move = true;
    placement.topLeft = DockedTopLeft({width, height}, screen);
    return placement;
}

// The frame's right edge sits on the screen's left plus width, and its bottom sits 30 above the
// screen's bottom. For a 350x980 frame on (0,0,1920,1080) that is (1570,70).
QPoint DockedTopLeft(QSize frame, QRect screen) {
    return {screen.left() + screen.width() - frame.width(),
            screen.top() + screen.height() - frame.height() - 30};
}

// With remembering off, no stored size is read and the rule supplies its screen-based defaults.
// Only the value of the load is used; its status is not reported here.
QSize ChatWindowSizeFor(SettingsStore& store, const Settings& settings, QSize screen) {
    const WindowSize stored =
        settings.RememberWindowSize ? LoadChatWindowSize(store).value() : WindowSize{};
    return ChatWindowSizeRule(stored, screen);
}

MainWindowPlacement MainWindowPlacementFor(SettingsStore& store, const Settings& settings,
                                           QRect screen) {
    const WindowSize stored =
        settings.RememberMainWindowSize ? LoadMainWindowSize(store).value() : WindowSize{};
    return MainWindowPlacementRule(stored, screen);
}

} // namespace quillo
