/*
 * Builds the modal preferences dialog from the kBoxes table: one check box per row, then OK and
 * Cancel. load copies the Settings flags into the boxes and store copies them back, both finding
 * each box by the objectName the constructor gave it. So the constructor must run before either
 * call, and each row's name must stay unique.
 */
#include "prefs/ui/option_dialog.h"

#include "prefs/ui/option_dialog_names.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>

#include "prefs/language_strings.h"
#include "prefs/settings.h"

namespace quillo {

namespace {

// One row ties a box's objectName, its English caption and the Settings flag it shows. The
// constructor, load and store all walk the same table, so a new row gets its box and its load and
// store together.
struct FlagBox {
    const char* name;
    const char* caption;
    // A pointer to a member of Settings: settings.*flag picks that atomic out of any given
    // Settings object.
    std::atomic<bool> Settings::*flag;
};

// Top to bottom, as the dialog shows them.
constexpr FlagBox kBoxes[] = {
    // What it does here: an autostart entry of the desktop session (platform/autorun.h).
    {option_dialog_names::kAutorunBox, "Start Quillo for Facebook when I log in.",
     &Settings::Autorun},
    {option_dialog_names::kAutoUpdateBox, "Automatically check for updates on sign in.",
     &Settings::AutoUpdate},
    {option_dialog_names::kShowLastMessagesBox, "Show last messages.", &Settings::ShowLastMsg},
    {option_dialog_names::kAutoClearHistoryBox, "Clear chat history on close.",
     &Settings::AutoClearHistory},
    {option_dialog_names::kTurnOffNotifyBox, "Turn off online/offline notification",
     &Settings::TurnOffNotify},
    {option_dialog_names::kDesktopNotifyBox, "Use the desktop's notifications",
     &Settings::DesktopNotify},
    {option_dialog_names::kHideOfflineBox, "Hide offline buddy list", &Settings::HideOffline},
    {option_dialog_names::kRememberMainSizeBox, "Remember main window size",
     &Settings::RememberMainWindowSize},
    {option_dialog_names::kRememberChatSizeBox, "Remember chat window size",
     &Settings::RememberWindowSize},
    {option_dialog_names::kDisableChatLogBox, "Disable chat log", &Settings::DisableChatLog},
    {option_dialog_names::kShowStatusBox,
     "Update status of using Quillo for Facebook on your wall.", &Settings::ShowStatus},
};

} // namespace

OptionDialog::OptionDialog(const LanguageStrings& strings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QString::fromLatin1(option_dialog_names::kWindow));
    setWindowTitle(strings.text(LanguageKey::OptionCaption));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    for (const FlagBox& flag : kBoxes) {
        // The English caption is only the default. A language file can replace it by the name set
        // on the next line.
        auto* check = new QCheckBox(QString::fromLatin1(flag.caption), this);
        check->setObjectName(QString::fromLatin1(flag.name));
        column->addWidget(check);
    }
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::fromLatin1(option_dialog_names::kOkButton));
    // Makes Enter press OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::fromLatin1(option_dialog_names::kCancelButton));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The classic 451 x 317, one box's height taller for the desktop-notices box.
    setFixedSize(451, 317 + 26);
    // Accept and reject only close the dialog with its result. No Settings flag changes until
    // store is called.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns null when no check box has that name. load and store use the result without a check, so
// each kBoxes name must be one the constructor created.
QCheckBox* OptionDialog::box(const char* name) const {
    return findChild<QCheckBox*>(QString::fromLatin1(name));
}

void OptionDialog::load(const Settings& settings) {
    for (const FlagBox& flag : kBoxes)
        box(flag.name)->setChecked((settings.*flag.flag).load());
}

void OptionDialog::store(Settings& settings) const {
    for (const FlagBox& flag : kBoxes)
        (settings.*flag.flag) = box(flag.name)->isChecked();
}

} // namespace quillo
