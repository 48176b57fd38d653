// The bulk dialog on its own: who it sends to, what it shows while a worker reports, and how it
// opens and closes. Sending itself is in tests/social and tests/app/ui.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "contacts/ui/buddy_tree.h"
#include "prefs/language_strings.h"
#include "social/ui/bulk_dialog.h"
#include "social/ui/bulk_dialog_names.h"
#include "social/ui/bulk_recipients.h"
#include "support/shipped_languages.h"

using namespace quillo;

namespace {

// Three recipients with ids 1 to 3. The tests rely on their order and on Ann being first.
const QList<BulkRecipient> kThree = {
    {ContactId(1), QStringLiteral("Ann")},
    {ContactId(2), QStringLiteral("Bo")},
    {ContactId(3), QStringLiteral("Cy")},
};

// The fixture never shows a real question box. setConfirm records each question and answers with
// answer_, and each job the dialog emits through sendRequested is collected in jobs_.
class BulkDialogTest : public ::testing::Test {
protected:
    BulkDialogTest()
        : dialog_(strings_) {
        dialog_.setConfirm([this](QWidget*, const QString& question) {
            questions_.append(question);
            return answer_;
        });
        QObject::connect(&dialog_, &BulkDialog::sendRequested,
                         [this](const BulkJob& job) { jobs_.append(job); });
    }

    LanguageStrings strings_;
    BulkDialog dialog_;
    QStringList questions_;
    bool answer_ = true;
    QList<BulkJob> jobs_;
};

} // namespace

// 30 contacts are loaded, the first 15 online, so the offline group holds ids 16 to 30. 25 entries
// are selected: 5 online friends, the online group, 5 more online friends, the offline group, then
// 13 offline friends. The first twenty are 5+1+5+1+8; the two groups drop out, leaving 18 friends,
// the last being the 8th offline one, id 23.
TEST(BulkRecipients, OnlyFriendsAmongTheFirstTwentySelectedEntries) {
    LanguageStrings strings;
    Roster roster;
    BuddyTree tree(roster, strings);
    QList<BuddyEntry> contacts;
    for (int i = 1; i <= 30; ++i)
        contacts.append({ContactId(i), QStringLiteral("Friend %1").arg(i), i <= 15});
    roster.load(contacts);
    // 25 entries selected, the two groups among the first twenty.
    const auto child = [&tree](const QModelIndex& group, int row) {
        return tree.model()->index(row, 0, group);
    };
    for (int i = 0; i < 5; ++i)
        tree.selectNode(child(tree.onlineGroup(), i));
    tree.selectNode(tree.onlineGroup());
    for (int i = 5; i < 10; ++i)
        tree.selectNode(child(tree.onlineGroup(), i));
    tree.selectNode(tree.offlineGroup());
    for (int i = 0; i < 13; ++i)
        tree.selectNode(child(tree.offlineGroup(), i));

    const QList<BulkRecipient> recipients = TakeSelectedRecipients(tree);
    ASSERT_EQ(recipients.size(), 18);
    EXPECT_EQ(recipients.first().id, ContactId(1));
    EXPECT_EQ(recipients.first().name, QStringLiteral("Friend 1"));
    EXPECT_EQ(recipients.last().id, ContactId(23)) << "the 20th entry is the 8th offline friend";
    EXPECT_FALSE(tree.selectionModel()->isSelected(tree.onlineGroup()));
    EXPECT_FALSE(tree.selectionModel()->isSelected(tree.offlineGroup()));

    // A selection of only a group yields no recipients, but the group is still deselected.
    tree.clearSelection();
    tree.selectNode(tree.onlineGroup());
    EXPECT_TRUE(TakeSelectedRecipients(tree).isEmpty());
    EXPECT_FALSE(tree.selectionModel()->isSelected(tree.onlineGroup()));
}

// An empty recipient list leaves the dialog hidden with no mode.
TEST_F(BulkDialogTest, OpensOnlyWithRecipientsAndKeepsWhatIsTypedInTheSameMode) {
    dialog_.openBulkDialog(BulkKind::WallPost, {}, false, QStringLiteral("Al"));
    EXPECT_TRUE(dialog_.isHidden());
    EXPECT_EQ(dialog_.mode(), std::nullopt);

    dialog_.openBulkDialog(BulkKind::WallPost, kThree, false, QStringLiteral("Al"));
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(dialog_.windowTitle(), strings_.text(LanguageKey::wallDlgCaption));
    EXPECT_TRUE(dialog_.subjectEdit()->isHidden());
    EXPECT_EQ(
        dialog_.findChild<QPlainTextEdit*>(QString::fromLatin1(bulk_dialog_names::kRecipientList))
            ->toPlainText(),
        QStringLiteral("Ann,\nBo,\nCy,"));
    dialog_.textEdit()->setPlainText(QStringLiteral("typed"));

    // Reopening in the same mode with the append flag keeps the typed text. Adding Ann, who is
    // already listed, leaves three recipients, so a duplicate is not added twice.
    dialog_.openBulkDialog(BulkKind::WallPost, {kThree[0]}, true, QStringLiteral("Al"));
    EXPECT_EQ(dialog_.textEdit()->toPlainText(), QStringLiteral("typed"));
    EXPECT_EQ(dialog_.recipients().size(), 3);

    // A change of mode replaces the recipients and fills both subject and text with language
    // defaults built from the user's name "Al".
    dialog_.openBulkDialog(BulkKind::PrivateMessage, {kThree[0]}, true, QStringLiteral("Al"));
    EXPECT_EQ(dialog_.recipients().size(), 1);
    EXPECT_EQ(dialog_.windowTitle(), strings_.text(LanguageKey::msgDlgCaption));
    EXPECT_FALSE(dialog_.subjectEdit()->isHidden());
    EXPECT_EQ(dialog_.subjectEdit()->text(), QStringLiteral("Al Recommends Quillo for Facebook"));
    EXPECT_TRUE(dialog_.textEdit()->toPlainText().contains(QStringLiteral("Al is using")));
    // The language text's LF CR breaks are single line breaks, as shown and as sent.
    const QString text = dialog_.textEdit()->toPlainText();
    // A blank line would mean the LF CR pair had become two breaks.
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\r'));
    EXPECT_GT(text.count(u'\n'), 0);
}

// Empty or whitespace-only text sends nothing and leaves the progress panel hidden. A real send
// hands over a copy trimmed at both ends, for example "  hello  \n" becomes "hello" and " news "
// becomes "news".
TEST_F(BulkDialogTest, SendHandsOverTrimmedCopiesAndShowsEachReport) {
    dialog_.openBulkDialog(BulkKind::PrivateMessage, kThree, false, QString());
    dialog_.sendButton()->click();
    EXPECT_TRUE(jobs_.isEmpty()) << "no text, nothing to send";
    dialog_.textEdit()->setPlainText(QStringLiteral(" \n\t "));
    dialog_.sendButton()->click();
    EXPECT_TRUE(jobs_.isEmpty()) << "only spaces, nothing to send";
    EXPECT_TRUE(dialog_.progressPanel()->isHidden());

    dialog_.textEdit()->setPlainText(QStringLiteral("  hello  \n"));
    dialog_.subjectEdit()->setText(QStringLiteral(" news "));
    dialog_.sendButton()->click();
    ASSERT_EQ(jobs_.size(), 1);
    EXPECT_EQ(jobs_[0].kind, BulkKind::PrivateMessage);
    EXPECT_EQ(jobs_[0].text, QStringLiteral("hello"));
    EXPECT_EQ(jobs_[0].subject, QStringLiteral("news"));
    EXPECT_EQ(jobs_[0].recipients.size(), 3);
    EXPECT_FALSE(dialog_.progressPanel()->isHidden());
    EXPECT_EQ(dialog_.statusLabel()->text(), QStringLiteral("Please wait..."));

    const struct {
        int done;
        const char* status;
        bool ok;
    } reports[] = {{1, "Progress 1/3", false}, {2, "Progress 2/3", false}, {3, "Done", true}};
    for (const auto& report : reports) {
        // Each report names the recipient, then counts. The OK button appears only at 3/3, when
        // the status reads "Done".
        dialog_.showRecipient(kThree[report.done - 1].name);
        EXPECT_EQ(dialog_.recipientLabel()->text(),
                  QStringLiteral("Sending to ") + kThree[report.done - 1].name);
        dialog_.sendProgress(report.done, 3);
        EXPECT_EQ(dialog_.statusLabel()->text(), QLatin1String(report.status));
        EXPECT_EQ(!dialog_.okButton()->isHidden(), report.ok);
    }
    EXPECT_EQ(dialog_.progressBar()->value(), dialog_.progressBar()->maximum());
    dialog_.runEnded(true);
    EXPECT_EQ(dialog_.statusLabel()->text(), QStringLiteral("Done"));

    // The dialog does not block a second Send while a run is going. If that run ends early after
    // 1/3, the status must not read "Done", and OK is still offered.
    dialog_.sendButton()->click();
    EXPECT_EQ(jobs_.size(), 2) << "a second Send while the first runs starts another";
    dialog_.sendProgress(1, 3);
    dialog_.runEnded(false);
    EXPECT_NE(dialog_.statusLabel()->text(), QStringLiteral("Done")) << "not everyone got it";
    EXPECT_FALSE(dialog_.okButton()->isHidden());
}

// The end of a run that did not reach everyone is told in the language of that moment.
TEST_F(BulkDialogTest, ASessionEndedRunIsToldInTheLanguageInUse) {
    // strings_ is reassigned on each pass, and the dialog is expected to show the new language,
    // which means it reads the object it was built with. Languages whose translatesLaterKeys is
    // false are expected to show the default wording for this key.
    dialog_.openBulkDialog(BulkKind::WallPost, kThree, false, QString());
    dialog_.textEdit()->setPlainText(QStringLiteral("hello"));
    for (const test::LanguageCase& language : test::kLanguageCases) {
        SCOPED_TRACE(language.name);
        strings_ = language.strings();
        dialog_.sendButton()->click();
        dialog_.sendProgress(1, 3);
        dialog_.runEnded(false);
        EXPECT_EQ(dialog_.statusLabel()->text(), strings_.text(LanguageKey::msgBulkSessionEnded));
        EXPECT_EQ(dialog_.statusLabel()->text() ==
                      DefaultLanguageText(LanguageKey::msgBulkSessionEnded),
                  !language.translatesLaterKeys);
    }
}

// With nothing typed, Cancel closes at once without asking. A subject alone counts as typed: a
// "no" answer keeps the dialog open, and a "yes" closes it.
TEST_F(BulkDialogTest, CancelAsksOnlyWhenSomethingWasTyped) {
    dialog_.openBulkDialog(BulkKind::PrivateMessage, kThree, false, QString());
    dialog_.cancelButton()->click();
    EXPECT_TRUE(questions_.isEmpty());
    EXPECT_TRUE(dialog_.isHidden());
    EXPECT_EQ(dialog_.mode(), std::nullopt);

    dialog_.openBulkDialog(BulkKind::PrivateMessage, kThree, false, QString());
    dialog_.subjectEdit()->setText(QStringLiteral("s"));
    answer_ = false;
    dialog_.cancelButton()->click();
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_TRUE(dialog_.isVisible());
    answer_ = true;
    dialog_.cancelButton()->click();
    EXPECT_TRUE(dialog_.isHidden());
}

// 500 characters are inserted, but only kMaxTextLength (419) remain.
TEST_F(BulkDialogTest, TheTextHoldsAtMost419Characters) {
    dialog_.openBulkDialog(BulkKind::WallPost, kThree, false, QString());
    dialog_.textEdit()->insertPlainText(QString(500, u'x'));
    EXPECT_EQ(dialog_.textEdit()->toPlainText().size(), BulkDialog::kMaxTextLength);
}
