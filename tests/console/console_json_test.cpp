// The whole path through the console front end: quillo-console --json against the local
// stand-in, read line by line as a script would.
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "harness/console_process.h"
#include "harness/demo_accounts.h"
#include "harness/standin_process.h"
#include "harness/tricky_name.h"
#include "support/qt_printers.h"

using namespace quillo::test;

TEST(ConsoleJson, SignInContactsHistoryChatAndSignOut) {
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    ConsoleProcess console(standin);
    console.type(QStringLiteral("alice")); // the password

    const QJsonObject contacts = console.next(QStringLiteral("contacts"));
    ASSERT_FALSE(contacts.isEmpty()) << "no contact list";
    const QJsonArray online = contacts[u"online"].toArray();
    EXPECT_EQ(online.size() + contacts[u"offline"].toArray().size(), 40);
    EXPECT_TRUE(online.contains(QJsonObject{{"id", kEcho}, {"name", "Echo Bot"}}));
    EXPECT_TRUE(online.contains(QJsonObject{{"id", kZoe}, {"name", "Zoë Ångström"}}))
        << "names arrive decoded";

    const QJsonObject replayed = console.next([](const QJsonObject& e) {
        return e[u"event"].toString() == u"message" && e[u"replayed"].toBool() &&
               e[u"from"].toString() == kBob;
    });
    EXPECT_EQ(replayed[u"text"].toString(), u"Are you coming on Friday?");

    console.type(QStringLiteral("Echo: Grüße from the console 🌸"));
    EXPECT_EQ(console.next(QStringLiteral("send"))[u"outcome"].toString(), u"sent");
    EXPECT_EQ(console.next(QStringLiteral("typing"))[u"from"].toString(), kEcho);
    const QJsonObject echoed = console.next([](const QJsonObject& e) {
        return e[u"event"].toString() == u"message" && e[u"from"].toString() == kEcho &&
               !e[u"replayed"].toBool();
    });
    EXPECT_TRUE(echoed[u"text"].toString().contains(u"Grüße from the console 🌸"))
        << echoed[u"text"].toString().toStdString();

    standin.control(QStringLiteral("act"),
                    {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "<b>hej</b>"}}}});
    const QJsonObject fromZoe = console.next([](const QJsonObject& e) {
        return e[u"event"].toString() == u"message" && e[u"from"].toString() == kZoe &&
               !e[u"replayed"].toBool();
    });
    EXPECT_EQ(fromZoe[u"name"].toString(), u"Zoë Ångström");
    EXPECT_EQ(fromZoe[u"text"].toString(), u"<b>hej</b>") << "shown as typed, not as markup";

    console.type(QStringLiteral("/quit"));
    EXPECT_FALSE(console.next(QStringLiteral("signed_out")).isEmpty());
    ASSERT_TRUE(console.process().waitForFinished(5000));
    EXPECT_EQ(console.process().exitCode(), 0);
    EXPECT_TRUE(standin.controlGet(QStringLiteral("state"))[u"sessions"].toArray().isEmpty())
        << "the session was ended on the service";
}

TEST(ConsoleJson, WrongPasswordIsReportedAndEnds) {
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    ConsoleProcess console(standin);
    console.type(QStringLiteral("not the password"));
    EXPECT_FALSE(console.next(QStringLiteral("login_failed")).isEmpty());
    ASSERT_TRUE(console.process().waitForFinished(5000));
    EXPECT_NE(console.process().exitCode(), 0);
}

// The name the windows read one way (tests/app/ui/tricky_name_test.cpp) reads the same here: in
// the contact list, on her line, and when a send to her finds her gone.
TEST(ConsoleJson, ATrickyNameReadsAsTheWindowsReadIt) {
    QTemporaryDir data;
    StandInProcess::Options options;
    options.dataFile = DemoDataWithTrickyZoe(data.path());
    StandInProcess standin(options);
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    ConsoleProcess console(standin);
    console.type(QStringLiteral("alice"));

    const QJsonObject contacts = console.next(QStringLiteral("contacts"));
    EXPECT_TRUE(contacts[u"online"].toArray().contains(
        QJsonObject{{"id", kZoe}, {"name", kTrickyNameShown}}))
        << QJsonDocument(contacts).toJson().constData();

    standin.control(QStringLiteral("act"),
                    {{"as", kZoe}, {"send", QJsonObject{{"to", kAlice}, {"text", "hi"}}}});
    // Live, or in the history's replay if that is still under way: under the same name.
    const QJsonObject line = console.next([](const QJsonObject& e) {
        return e[u"event"].toString() == u"message" && e[u"from"].toString() == kZoe &&
               e[u"text"].toString() == u"hi";
    });
    EXPECT_EQ(line[u"name"].toString(), kTrickyNameShown);

    standin.control(QStringLiteral("act"), {{"as", kZoe}, {"online", false}});
    console.type(kZoe + QStringLiteral(": still there?"));
    EXPECT_EQ(console.next(QStringLiteral("send"))[u"outcome"].toString(), u"offline");
    const QJsonObject left = console.next(QStringLiteral("presence"));
    EXPECT_EQ(left[u"name"].toString(), kTrickyNameShown);
    EXPECT_FALSE(left[u"online"].toBool());
    console.type(QStringLiteral("/quit"));
    EXPECT_FALSE(console.next(QStringLiteral("signed_out")).isEmpty());
}

// Input that ends at once ends the program while its first requests (over TLS) are still under
// way. Every thread has freed what it held by then (the console runs without any leak
// suppression), in every run, however the threads' ends fall against the program's.
TEST(ConsoleJson, InputEndingAtOnceLeavesNothingBehind) {
    StandInProcess::Options options;
    options.tls = true;
    StandInProcess standin(options);
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    for (int run = 1; run <= 16; ++run) {
        ConsoleProcess console(standin);
        console.type(QStringLiteral("alice"));
        console.process().closeWriteChannel();
        ASSERT_TRUE(console.process().waitForFinished(30000)) << "run " << run;
        const QByteArray errors = console.process().readAllStandardError();
        EXPECT_EQ(console.process().exitCode(), 0) << "run " << run << ": " << errors.constData();
        EXPECT_FALSE(errors.contains("Sanitizer")) << "run " << run << ": " << errors.constData();
    }
}
