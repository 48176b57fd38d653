#pragma once
// quillo-console run as a script runs it, for the tests that drive the console front end: its
// own home and data folders, the stand-in reached through an endpoints file, and its JSON events
// read line by line.

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "harness/standin_process.h"

namespace quillo::test {

// The console program of this build.
QString ConsoleProgramPath();

// quillo-console with its own home, talking to the stand-in through an endpoints file.
class ConsoleProcess {
public:
    explicit ConsoleProcess(const StandInProcess& standin) {
        const QString ini = home_.filePath(QStringLiteral("endpoints.ini"));
        QFile file(ini);
        // Every connection to the stand-in; the login form over TLS when it serves TLS.
        const Endpoints endpoints = standin.endpoints();
        if (file.open(QIODevice::WriteOnly)) {
            file.write("connect_to=" + endpoints.connectTo.toUtf8() + '\n');
            if (!endpoints.connectToTls.isEmpty())
                file.write("connect_to_tls=" + endpoints.connectToTls.toUtf8() +
                           "\nca_file=" + endpoints.caFile.toUtf8() + '\n');
            file.write(endpoints.plainSignIn ? "plain_sign_in=true\n" : "plain_sign_in=false\n");
        }
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        process_.setProcessEnvironment(env);
        process_.start(ConsoleProgramPath(),
                       {QStringLiteral("alice@quillo.test"), QStringLiteral("--json"),
                        QStringLiteral("--endpoints"), ini});
        process_.waitForStarted(5000);
    }
    ~ConsoleProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    void type(const QString& line) {
        process_.write(line.toUtf8() + '\n');
        process_.waitForBytesWritten(1000);
    }

    // The first event that satisfies match and was not returned before, in the order printed,
    // whether it came already or comes within timeoutMs (events that work on other threads
    // print, such as a typing notice and a send outcome, may come in either order); an empty
    // object when none comes in time.
    QJsonObject next(const std::function<bool(const QJsonObject&)>& match, int timeoutMs = 10000) {
        for (qsizetype i = 0; i < seen_.size(); ++i) {
            if (!returned_.contains(i) && match(seen_[i])) {
                returned_.insert(i);
                return seen_[i];
            }
        }
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine();
                const QJsonObject event = QJsonDocument::fromJson(line).object();
                EXPECT_FALSE(event.isEmpty()) << "every line is one JSON object: " << line.data();
                seen_.append(event);
                if (match(event)) {
                    returned_.insert(seen_.size() - 1);
                    return event;
                }
            }
            if (clock.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
                return {};
            process_.waitForReadyRead(100);
        }
    }
    QJsonObject next(const QString& eventName, int timeoutMs = 10000) {
        return next([&](const QJsonObject& e) { return e[u"event"].toString() == eventName; },
                    timeoutMs);
    }

    QProcess& process() { return process_; }
    // Its own home: configuration under config/, data (the chat logs) under data/.
    QString home() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QProcess process_;
    QList<QJsonObject> seen_;
    QSet<qsizetype> returned_;
};

} // namespace quillo::test
